// The one application object; the class layer's entry point runs it.
#include "Lumatch/CLumatchApp.h"

CLumatchApp theApp;
