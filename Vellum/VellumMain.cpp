// The one application object; the class layer's entry point runs it.
#include "Vellum/Cq7r_App.h"

Cq7r_App theApp;
