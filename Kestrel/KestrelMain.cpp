// The one application object; the class layer's entry point runs it.
#include "Kestrel/CKsApp.h"

CKsApp theApp;
