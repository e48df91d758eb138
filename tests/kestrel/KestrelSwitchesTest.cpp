/*
 * Checks ParseKestrelSwitches against a table of command lines, each giving the expected logon,
 * restart, install and uninstall flags and a zero-based GPU index, and also checks a null line.
 * Then it checks FormProgramPaths, which fills the global UiFolder, SkinFilePath and TextFilePath
 * from a program folder and leaves the two file paths empty when the folder is too long for them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Kestrel/KestrelSwitches.h"
#include "Kestrel/ProgramPaths.h"
#include "progwide/ProgramValues.h"

namespace {

struct SwitchCase {
    const wchar_t* line;
    bool logon, restart, install, uninstall;
    // Expected GPU index is zero-based: "/g3" gives 2, "/G1" gives 0, and the table expects 9, not
    // 99, for "/G100".
    int gpu;
};

TEST(KestrelSwitches, Table) {
    // The 300 filler characters push "/install" past the 259 that are read, so the expected
    // install flag stays false.
    const std::wstring longLine = std::wstring(300, L'x') + L" /install";
    const SwitchCase cases[] = {
        {L"", false, false, false, false, 0},
        {L"/g3", false, false, false, false, 2},
        {L"/G1", false, false, false, false, 0},
        {L"/G25", false, false, false, false, 24},
        {L"/G100", false, false, false, false, 9},
        {L"/A /R", true, false, false, false, 0},
        {L"/r", false, true, false, false, 0},
        {L"/a", true, false, false, false, 0},
        {L"/install /G2", false, false, true, false, 1},
        {L"/UNINSTALL", false, false, false, true, 0},
        {L"/uninstall /install", false, false, true, false, 0},  // install is looked for first
        {L"/A /G4", true, false, false, false, 3},
        // Only the first 259 characters count; a longer line must not hurt.
        {longLine.c_str(), false, false, false, false, 0},
    };
    for (const SwitchCase& c : cases) {
        KestrelSwitches s = ParseKestrelSwitches(c.line);
        // The trace keeps only the first 40 characters and narrows each wide character by plain
        // truncation, which is enough for these ASCII lines.
        std::wstring line = std::wstring(c.line).substr(0, 40);
        SCOPED_TRACE(std::string(line.begin(), line.end()));
        EXPECT_EQ(s.startedAtLogon, c.logon);
        EXPECT_EQ(s.restartRequested, c.restart);
        EXPECT_EQ(s.install, c.install);
        EXPECT_EQ(s.uninstall, c.uninstall);
        EXPECT_EQ(s.selectedGpu, c.gpu);
    }
    // A null line must set no flag; its GPU index is not checked.
    KestrelSwitches none = ParseKestrelSwitches(nullptr);
    EXPECT_FALSE(none.install || none.uninstall || none.startedAtLogon || none.restartRequested);
}

TEST(ProgramPaths, SkinFolderBesideProgram) {
    ASSERT_TRUE(FormProgramPaths(L"C:\\Program Files\\Kovra\\"));
    EXPECT_STREQ(UiFolder, L"C:\\Program Files\\Kovra\\UI\\");
    EXPECT_STREQ(SkinFilePath, L"C:\\Program Files\\Kovra\\UI\\Kestrel.cfg");
    EXPECT_STREQ(TextFilePath, L"C:\\Program Files\\Kovra\\UI\\Kestrel.loc");

    // A folder so long that the file names would be cut: no paths at all.
    std::wstring deep = L"C:\\" + std::wstring(250, L'd') + L"\\";
    // A 254-character folder fails, and the failure must also empty the two file paths that the
    // call above had set.
    EXPECT_FALSE(FormProgramPaths(deep.c_str()));
    EXPECT_STREQ(SkinFilePath, L"");
    EXPECT_STREQ(TextFilePath, L"");
}

}  // namespace
