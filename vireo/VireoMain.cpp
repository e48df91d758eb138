// The one application object; the class layer's entry point runs it.
#include "vireo/CVireoApp.h"

CVireoApp theApp;
