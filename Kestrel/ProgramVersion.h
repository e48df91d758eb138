// The program's version, one text for the About box and the information page.
// A macro, as the resource compiler reads it too.
#pragma once

#define KESTREL_VERSION_TEXT "4.16"
