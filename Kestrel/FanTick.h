// The fan tick: the software fan curves of every card on each call, the
// other fan modes with the apply flag. CKsDlg::FanTick lives in FanTick.cpp.
#pragma once
