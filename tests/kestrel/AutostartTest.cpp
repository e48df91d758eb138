// "/INSTALL", "/UNINSTALL" and the settings page's logon box as the program
// runs them, with the logon task registration replaced by a recorder; and the
// main window's skin values when no skin file can be named.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "Kestrel/Autostart.h"
#include "Kestrel/ProgramPaths.h"
#include "RegistryProbe.h"
#include "progwide/ProgramValues.h"

namespace {

// The application key under HKEY_CURRENT_USER where the Autorun value is stored.
constexpr wchar_t kAppPath[] = L"Software\\Kovra\\Kestrel";

// The arguments of the registrar's last call. remove stays -1 until a call arrives, and answer is
// what Recorder returns.
struct Recorded {
    int calls = 0;
    std::wstring task, path, arguments;
    int remove = -1;
    int answer = 0;
};
Recorded g_recorded;

int Recorder(const wchar_t* task, const wchar_t* path, const wchar_t* arguments, int remove) {
    ++g_recorded.calls;
    g_recorded.task = task;
    g_recorded.path = path;
    g_recorded.arguments = arguments;
    g_recorded.remove = remove;
    return g_recorded.answer;
}

struct AutostartCase {
    bool install;
    const wchar_t* path;
    int answer;
    int calls;
    const wchar_t* arguments;
    int remove;
    const wchar_t* autorun;
};

class AutostartTest : public testing::Test {
protected:
    // Deleting the maker's whole tree before and after each test means every case starts without
    // the application key.
    void SetUp() override { testsupport::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Kovra"); }
    void TearDown() override { testsupport::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Kovra"); }
};

class AutostartTable : public AutostartTest, public testing::WithParamInterface<AutostartCase> {};

// InstallAutostart reports true, and Autorun is always written as REG_SZ. It holds "1" only when a
// registration was asked for and the registrar answered 0.
TEST_P(AutostartTable, StoresOneOnlyForARegisteredTask) {
    const AutostartCase& c = GetParam();
    g_recorded = Recorded{};
    g_recorded.answer = c.answer;
    ASSERT_TRUE(InstallAutostart(AutostartAsker::Switch, c.install, c.path, Recorder));
    EXPECT_EQ(g_recorded.calls, c.calls);
    if (c.calls) {
        EXPECT_EQ(g_recorded.task, L"Corvane");
        // Removal passes an empty path, whatever path the caller supplied.
        EXPECT_EQ(g_recorded.path, c.install ? std::wstring(c.path) : std::wstring());
        EXPECT_EQ(g_recorded.arguments, c.arguments);
        EXPECT_EQ(g_recorded.remove, c.remove);
    }
    auto autorun = testsupport::ReadRawValue(HKEY_CURRENT_USER, kAppPath, L"Autorun");
    ASSERT_TRUE(autorun.exists);
    EXPECT_EQ(autorun.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(autorun.text(), c.autorun);
}

const wchar_t kSelf[] = L"C:\\Program Files\\Kovra\\Kestrel\\Kestrel.exe";

// A null path makes no registrar call and stores "0". A removal stores "0" even when the registrar
// reports failure.
INSTANTIATE_TEST_SUITE_P(
    Switches, AutostartTable,
    testing::Values(AutostartCase{true, kSelf, 0, 1, L"/A", 0, L"1"},    // registered
                    AutostartCase{true, kSelf, 1, 1, L"/A", 0, L"0"},    // refused: not "1"
                    AutostartCase{true, nullptr, 0, 0, L"", 0, L"0"},    // path cut: nothing registered
                    AutostartCase{false, kSelf, 0, 1, L"", 1, L"0"},     // removed
                    AutostartCase{false, kSelf, 1, 1, L"", 1, L"0"}));

// The program's own path as OwnProgramPath gives it; it is left empty if that call fails.
std::wstring OwnPath() {
    wchar_t path[MAX_PATH] = L"";
    OwnProgramPath(path, MAX_PATH);
    return path;
}

// Each caller of the task and whether it still registers or removes the task
// when the application key cannot be opened.
struct WithoutKeyCase {
    const char* caller;
    bool (*install)(bool install, LogonTaskRegistrar registrar);
    bool on;
    int calls;
};

class AutostartWithoutKey : public AutostartTest, public testing::WithParamInterface<WithoutKeyCase> {};

// A maker key that takes no lasting subkey: the application key cannot be opened.
TEST_P(AutostartWithoutKey, OnlyTheSettingsBoxTouchesTheTask) {
    const WithoutKeyCase& c = GetParam();
    HKEY maker = nullptr;
    // A volatile maker key cannot hold a non-volatile subkey, so creating the application key
    // beneath it fails. KEY_WOW64_32KEY opens the 32-bit registry view.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Kovra", 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &maker, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(maker);
    g_recorded = Recorded{};
    // Every caller reports false here, whether or not it reached the registrar.
    EXPECT_FALSE(c.install(c.on, Recorder));
    EXPECT_EQ(g_recorded.calls, c.calls);
    if (c.calls) {
        EXPECT_EQ(g_recorded.path, c.on ? OwnPath() : std::wstring());
        EXPECT_EQ(g_recorded.arguments, c.on ? L"/A" : L"");
        EXPECT_EQ(g_recorded.remove, c.on ? 0 : 1);
    }
    EXPECT_FALSE(testsupport::KeyExists(HKEY_CURRENT_USER, kAppPath));
}

// Both switch callers give up before the registrar, while the settings box registers or removes
// the task even without the key.
INSTANTIATE_TEST_SUITE_P(Callers, AutostartWithoutKey,
                         testing::Values(WithoutKeyCase{"InstallSwitch", InstallAutostartFromSwitch, true, 0},
                                         WithoutKeyCase{"UninstallSwitch", InstallAutostartFromSwitch, false, 0},
                                         WithoutKeyCase{"BoxTicked", InstallAutostartFromSettings, true, 1},
                                         WithoutKeyCase{"BoxCleared", InstallAutostartFromSettings, false, 1}),
                         [](const testing::TestParamInfo<WithoutKeyCase>& info) {
                             return std::string(info.param.caller);
                         });

// With the key both callers register the program's own path and store the answer.
TEST_F(AutostartTest, BothCallersRegisterTheProgramsOwnPath) {
    for (auto install : {InstallAutostartFromSwitch, InstallAutostartFromSettings}) {
        g_recorded = Recorded{};
        ASSERT_TRUE(install(true, Recorder));
        EXPECT_EQ(g_recorded.calls, 1);
        EXPECT_EQ(g_recorded.path, OwnPath());
        EXPECT_EQ(testsupport::ReadRawValue(HKEY_CURRENT_USER, kAppPath, L"Autorun").text(), L"1");
        // The key is removed between callers, so the second caller has to create it again.
        testsupport::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Kovra");
    }
}

TEST(OwnProgramPathTest, RefusesACutPath) {
    wchar_t whole[MAX_PATH] = L"";
    ASSERT_TRUE(OwnProgramPath(whole, MAX_PATH));
    size_t length = wcslen(whole);
    ASSERT_GT(length, 4u);
    std::wstring small(length, L'x');
    // A buffer exactly as long as the path leaves no room for the terminator. The call fails and
    // leaves an empty string rather than a cut path.
    EXPECT_FALSE(OwnProgramPath(&small[0], static_cast<unsigned>(length)));  // no room for the null
    EXPECT_EQ(small[0], L'\0');
    std::wstring exact(length + 1, L'x');
    // One extra character is enough to succeed and match the full path.
    EXPECT_TRUE(OwnProgramPath(&exact[0], static_cast<unsigned>(length + 1)));
    EXPECT_STREQ(exact.c_str(), whole);
}

TEST(MainWindowSkinTest, NoSkinFileGivesNoBackgroundAndDefaults) {
    wchar_t keepUi[kPathLength], keepSkin[kPathLength];
    wcscpy(keepUi, UiFolder);
    wcscpy(keepSkin, SkinFilePath);
    // Clearing both globals stands for a program whose skin file cannot be named; they are saved
    // first and put back at the end.
    UiFolder[0] = SkinFilePath[0] = L'\0';
    MainWindowSkinPlacement p = ReadMainWindowSkinPlacement();
    EXPECT_TRUE(p.backgroundImage.empty());
    EXPECT_EQ(p.margin, 0);
    EXPECT_EQ(p.shrink, 0);
    EXPECT_EQ(p.fontOffset, 0);
    // With the paths in place the default skin gives its own values.
    ASSERT_TRUE(FormProgramPaths(L"C:\\nowhere\\"));
    p = ReadMainWindowSkinPlacement();
    EXPECT_EQ(p.backgroundImage, L"C:\\nowhere\\UI\\bg.jpg");
    wcscpy(UiFolder, keepUi);
    wcscpy(SkinFilePath, keepSkin);
}

}  // namespace
