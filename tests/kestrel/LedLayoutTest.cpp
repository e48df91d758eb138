// Which mode items and parameter controls the lighting page shows, by the
// selected card's controller and the chosen mode button.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Kestrel/LedLayout.h"
#include "gpuaccess/LedControllerValues.h"

namespace {

// Packs the board id into the high 16 bits and the vendor into the low 16, so Board(0x0001,
// 0x1111) gives 0x11110001.
constexpr uint32_t Board(uint16_t vendor, uint16_t id) { return static_cast<uint32_t>(id) << 16 | vendor; }

// Builds a table in which only slot 0 is filled, so tests that plan for card 0 see exactly this
// controller code and subsystem.
LedControllerTable OneCard(int code, uint32_t subsystem = Board(MakerSubsystemVendor, 0x1111)) {
    LedControllerTable page;
    page.cards[0] = LedControllerInfo{code, 0x2F0410DE, subsystem};
    return page;
}

// The mode buttons 12447..12461 that a plan leaves visible.
std::set<UINT> VisibleModeButtons(const LedLayoutPlan& plan) {
    std::set<UINT> out;
    // The fifteen mode buttons are scanned by id, and only a visibility of exactly 1 counts as
    // shown.
    for (UINT id = 12447; id <= 12461; ++id) {
        if (plan.visibility(id) == 1) out.insert(id);
    }
    return out;
}

// One row per controller family: the mode buttons it should show, and whether the ARGB icon and
// the automatic ARGB label appear.
struct FamilyCase {
    const char* what;
    int code;
    uint32_t subsystem;
    std::set<UINT> buttons;
    bool argbIcon;
    bool autoArgbLabel;
};

// kPlain is a board on no special list, kWingBoard the first board of the wing and dual list, and
// kMonoZones the first mono-zone board under the NVIDIA vendor.
const uint32_t kPlain = Board(MakerSubsystemVendor, 0x1111);
const uint32_t kWingBoard = Board(MakerSubsystemVendor, WingDualBoardsFrom2300[0]);
const uint32_t kMonoZones = Board(NvidiaSubsystemVendor, MonoZoneBoards[0]);

const FamilyCase kFamilies[] = {
    {"legacy 2.1 offers NVIDIA control", 2, kPlain, {12447, 12448, 12449, 12450, 12451}, false, false},
    {"legacy 1.", 0, kPlain, {12447, 12448, 12449, 12450}, false, false},
    {"legacy 2.0", 1, kPlain, {12447, 12448, 12449, 12450}, false, false},
    {"driver zones", 11, kPlain, {12447, 12448, 12449, 12450}, false, false},
    {"white driver zones", 10, kMonoZones, {12447, 12448, 12449}, false, false},
    {"rgb microcontroller", 1000, kPlain, {12447, 12448, 12449, 12450, 12452}, false, false},
    {"mono microcontroller", 1001, kPlain, {12447, 12448, 12449, 12452}, false, false},
    {"argb gen 1", 1202, kPlain, {12447, 12448, 12449, 12450, 12452, 12453, 12454}, false, false},
    {"argb 1702 with block effects", 1702, kPlain,
     {12447, 12448, 12449, 12450, 12452, 12453, 12454, 12456, 12457, 12458}, false, false},
    {"gen 2", 2003, kPlain, {12447, 12448, 12449, 12450, 12452, 12453, 12454}, false, false},
    {"gen 2 v7 shows ARGB Sync", 2007, kPlain, {12447, 12448, 12449, 12450, 12452, 12453, 12454, 12455}, true,
     false},
    {"auto ARGB", 2406, kPlain,
     {12447, 12448, 12449, 12450, 12452, 12453, 12454, 12456, 12457, 12458, 12461}, true, true},
    {"wing and dual on a listed board", 2302, kWingBoard,
     {12447, 12448, 12449, 12450, 12452, 12453, 12454, 12456, 12457, 12458, 12459, 12460}, false, false},
    {"no controller", -1, kPlain, {12447}, false, false},
    {"invalid code", 5, kPlain, {12447}, false, false},
};

class LedLayoutFamilies : public testing::TestWithParam<FamilyCase> {};

TEST_P(LedLayoutFamilies, ShowTheModesTheControllerOffers) {
    const FamilyCase& c = GetParam();
    // Every case plans for card 0 with the on/off button chosen, so only the controller decides
    // which modes are shown.
    LedControllerTable page = OneCard(c.code, c.subsystem);
    LedLayoutPlan plan = PlanLedLayout(page, 0, IdButtonOnOff);
    EXPECT_EQ(VisibleModeButtons(plan), c.buttons);
    EXPECT_EQ(plan.visibility(IdIconARGB), c.argbIcon ? 1 : 0);
    EXPECT_EQ(plan.visibility(IdTextStaticAutoARGB), c.autoArgbLabel ? 1 : 0);
    EXPECT_EQ(plan.visibility(IdTextStaticLedOff), 0);
    EXPECT_EQ(plan.visibility(IdTextStaticARGB), 0);
    // Labels and icons follow their buttons.
    EXPECT_EQ(plan.visibility(IdTextStaticRainbow), plan.visibility(IdButtonRainbow));
    EXPECT_EQ(plan.visibility(IdIconBreath), plan.visibility(IdButtonBreath));
    // toggleOnOff is expected exactly when the controller offers nothing but the first button, as
    // with -1 or the invalid code 5.
    EXPECT_EQ(plan.toggleOnOff, c.buttons.size() == 1);
}

// Gtest needs unique names made of letters and digits; "legacy 1." becomes "legacy1".
INSTANTIATE_TEST_SUITE_P(Codes, LedLayoutFamilies, testing::ValuesIn(kFamilies),
                         [](const testing::TestParamInfo<FamilyCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 // The cast to unsigned char keeps isalnum defined for bytes above
                                 // 127.
                                 if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// The parameter controls that a plan leaves visible.
std::set<UINT> VisibleParameters(const LedLayoutPlan& plan) {
    std::set<UINT> out;
    for (UINT id = 12468; id <= 12517; ++id) {
        // From 12468..12517 this skips 12487 and 12505, and from 12488..12501 it keeps only 12491,
        // 12494, 12495, 12497 and 12498, so the other controls in that range never count.
        if (id != 12487 && id != 12505 && plan.visibility(id) == 1 && !(id >= 12488 && id <= 12501 && id != 12491 && id != 12494 &&
                                                           id != 12495 && id != 12497 && id != 12498)) {
            out.insert(id);
        }
    }
    // The second block, 12548..12569, is counted without exclusions.
    for (UINT id = 12548; id <= 12569; ++id) {
        if (plan.visibility(id) == 1) out.insert(id);
    }
    // The sync button lies outside both ranges and is added by id.
    if (plan.visibility(IdButtonSyncOnOff) == 1) out.insert(IdButtonSyncOnOff);
    return out;
}

struct ParameterCase {
    const char* what;
    int code;
    uint32_t subsystem;
    UINT button;
    std::set<UINT> shown;
};

// Each row pairs a controller and board with one chosen mode button; an empty set means that mode
// shows no parameter control.
const ParameterCase kParameters[] = {
    {"off", 2402, kPlain, 12447, {}},
    {"gpu temperature", 2402, kPlain, 12448, {12548, 12549, 12550, 12551, 12552, 12553, 12554}},
    {"gpu temperature mono", 1001, kPlain, 12448, {}},
    {"gpu temperature white zones", 10, kMonoZones, 12448, {}},
    {"still", 2402, kPlain, 12449, {12555}},
    {"still mono", 1001, kPlain, 12449, {12468}},
    {"rainbow", 2402, kPlain, 12450, {12485, 12486, 12516, 12517}},
    {"nvidia control", 2, kPlain, 12451, {12556}},
    {"breath", 2402, kPlain, 12452, {12470, 12495, 12557, 12558}},
    {"breath mono", 1001, kPlain, 12452, {12469, 12470, 12494, 12495}},
    {"cycle", 2402, kPlain, 12453, {12471, 12472, 12497, 12498}},
    {"strobe", 2402, kPlain, 12454, {12473, 12474, 12502, 12503, 12559}},
    {"argb sync", 2007, kPlain, 12455, {}},
    {"color blocking", 2402, kPlain, 12456, {12476, 12477, 12478, 12507, 12508, 12509, 12560, 12561, 12562, 12563}},
    {"twinkle", 2402, kPlain, 12457, {12479, 12510, 12564, 12565}},
    {"wave", 2402, kPlain, 12458, {12480, 12481, 12511, 12512}},
    {"wing spread", 2302, kWingBoard, 12459, {12482, 12483, 12513, 12514, 12566}},
    {"dual color", 2302, kWingBoard, 12460, {12568, 12569}},
};

class LedLayoutParameters : public testing::TestWithParam<ParameterCase> {};

TEST_P(LedLayoutParameters, ShowOnlyTheModesOwnControls) {
    const ParameterCase& c = GetParam();
    LedControllerTable page = OneCard(c.code, c.subsystem);
    LedLayoutPlan plan = PlanLedLayout(page, 0, c.button);
    EXPECT_EQ(VisibleParameters(plan), c.shown);
    // Never shown by the layout.
    for (UINT id : {12491u, 12504u, 12462u, 12475u, 12506u, 12567u}) EXPECT_EQ(plan.visibility(id), 0) << id;
    // For every ordinary mode button, the plan sets the mode toggles, records the button and hides
    // the colour editor.
    EXPECT_TRUE(plan.setModeToggles);
    EXPECT_EQ(plan.modeButton, c.button);
    EXPECT_TRUE(plan.hideColorEditor);
}

INSTANTIATE_TEST_SUITE_P(Buttons, LedLayoutParameters, testing::ValuesIn(kParameters),
                         [](const testing::TestParamInfo<ParameterCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

TEST(LedLayoutPowerOnDefault, ShownInCycleAndHiddenInRainbow) {
    // Code 2402 shows the power-on default in Cycle, while GPU temperature, Rainbow and NVIDIA
    // control hide it on the same card.
    LedControllerTable page = OneCard(2402);
    EXPECT_EQ(PlanLedLayout(page, 0, IdButtonCycle).visibility(IdButtonSaveToFlash), 1);
    EXPECT_EQ(PlanLedLayout(page, 0, IdButtonCycle).visibility(IdTextStaticPowerOnDefault), 1);
    for (UINT b : {IdButtonGpuTemp, IdButtonRainbow, IdButtonNvCtrl}) {
        EXPECT_EQ(PlanLedLayout(page, 0, b).visibility(IdButtonSaveToFlash), 0) << b;
        EXPECT_EQ(PlanLedLayout(page, 0, b).visibility(IdTextStaticPowerOnDefault), 0) << b;
    }
    // Code 1202 hides the save button even in Cycle, so the control depends on the family as well
    // as the mode.
    LedControllerTable early = OneCard(1202);
    EXPECT_EQ(PlanLedLayout(early, 0, IdButtonCycle).visibility(IdButtonSaveToFlash), 0);
}

TEST(LedLayoutAutoArgb, ChangesOnlyTheModeAreaAndPowerOnDefault) {
    LedControllerTable page = OneCard(2406);
    // Both the automatic ARGB button and the sync button take this path, and neither sets the
    // toggles nor hides the colour editor.
    for (UINT b : {IdButtonAutoARGB, IdButtonSyncOnOff}) {
        LedLayoutPlan plan = PlanLedLayout(page, 0, b);
        EXPECT_FALSE(plan.setModeToggles);
        EXPECT_FALSE(plan.hideColorEditor);
        // These controls get -1 rather than the 0 or 1 of the mode area, in line with the test's
        // claim that only the mode area changes.
        EXPECT_EQ(plan.visibility(IdSliderCycleSpeed), -1);
        EXPECT_EQ(plan.visibility(IdSoildCircleStillColor), -1);
        EXPECT_EQ(plan.visibility(IdButtonAutoARGB), 1);
        // The save button stays shown here, unlike under Rainbow on 2402.
        EXPECT_EQ(plan.visibility(IdButtonSaveToFlash), 1);
    }
}

TEST(LedLayoutSelectedCard, UsesTheSelectedCardsController) {
    // Card 0 has no controller (-1) and card 1 is automatic ARGB, so the result depends on which
    // index is passed.
    LedControllerTable page;
    page.cards[0] = LedControllerInfo{-1, 0, 0};
    page.cards[1] = LedControllerInfo{2406, 0, kPlain};
    // For card 0 only one mode button shows, even though card 1 in the same table offers automatic
    // ARGB.
    EXPECT_EQ(VisibleModeButtons(PlanLedLayout(page, 0, IdButtonOnOff)).size(), 1u);
    EXPECT_EQ(PlanLedLayout(page, 1, IdButtonOnOff).visibility(IdButtonAutoARGB), 1);
    // LedFamilyOf reads the same per-card slot as PlanLedLayout, so the family and the layout
    // agree for each index.
    EXPECT_EQ(LedFamilyOf(page, 1), LedFamilyAutoArgb);
    EXPECT_EQ(LedFamilyOf(page, 0), LedFamilyNone);
}

}  // namespace
