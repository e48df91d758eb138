// The lighting tick: the software effects of every card every 200 ms, and
// with the apply flag every card's stored mode in full. CKsDlg::LedTick
// lives in LedTick.cpp.
#pragma once
