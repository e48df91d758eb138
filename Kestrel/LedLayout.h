// Which controls the lighting page shows, from the controller's capability
// answers and the selected mode. LedDlg's layout members live in
// LedLayout.cpp.
#pragma once
