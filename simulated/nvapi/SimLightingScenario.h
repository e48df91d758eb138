// Scenario statements for a card's lighting, and the default card's lighting.
//
//   mcu card=0 present=1 argb=1 variant=6 version="240" text="KOVRA" argb_input=1 auto_off=0
//   legacy card=0 present=1 version="2.1" fresh=1 read_only=0
//   zones card=0 supported=1 count=2 reported=40
//   zone card=0 index=1 config=default type=4 mode=0 data[0]=0x64
//
// "card" names a card already described (default: the last one). "zone" sets
// the current and the default settings alike unless config says which.
#pragma once

#include <string>
#include <vector>

#include "simulated/nvapi/SimFields.h"
#include "simulated/nvapi/SimModel.h"

namespace nvsim {

bool IsLightingStatement(const std::string& word);
bool ApplyLightingStatement(SimMachine& m, const std::string& word, const std::vector<KeyValue>& pairs);
void FillDefaultLighting(SimCard& c);

}  // namespace nvsim
