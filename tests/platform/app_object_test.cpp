// The application object: its name from the string table, the registry key, the current
// application, the module handle and the start and end of the module.
#include <gtest/gtest.h>

#include "platform/app/string_table.h"
#include "platform/app/win_app.h"
#include "tests/support/temp_home.h"

namespace {

// Counts the calls the module start and end make. The 7 is a value a test can recognise when
// AfxModuleTerm passes it on.
class CountingApp : public CWinApp {
public:
    BOOL InitInstance() override {
        ++initCount;
        SetRegistryKey("zelto\\npzelto");
        return CWinApp::InitInstance();
    }
    int ExitInstance() override {
        ++exitCount;
        return 7;
    }
    int initCount = 0;
    int exitCount = 0;
};

TEST(AppObject, NameComesFromStringTableWhenFirstNeeded) {
    CWinApp app{nullptr};
    // No string is registered yet, so the name must stay open. GetAppName looks it up later and
    // keeps it in m_pszAppName, as the checks below show.
    EXPECT_EQ(app.m_pszAppName, nullptr);
    // the module registers its strings after the application object exists
    const StringEntry title[] = {{AFX_IDS_APP_TITLE, "zelto Netscape Plugin"}};
    RegisterStringTable(title, 1);
    EXPECT_STREQ(app.GetAppName(), "zelto Netscape Plugin");
    EXPECT_STREQ(app.m_pszAppName, "zelto Netscape Plugin");
    EXPECT_STREQ(AfxGetAppName(), "zelto Netscape Plugin");
}

TEST(AppObject, GivenNameIsKept) {
    CWinApp app{"Given Name"};
    EXPECT_STREQ(app.GetAppName(), "Given Name");
    EXPECT_EQ(app.m_pszRegistryKey, nullptr);
}

TEST(AppObject, RegistryKeyMakesProfileNameTheAppName) {
    // The temporary home is set up before the application, and the profile path is expected inside
    // its config directory.
    TempHome home;
    CWinApp app{"Plug"};
    app.SetRegistryKey("zelto\\npzelto");
    EXPECT_STREQ(app.m_pszRegistryKey, "zelto\\npzelto");
    EXPECT_STREQ(app.m_pszProfileName, "Plug");
    // The path joins the config directory, the key with its backslash turned into a slash, and the
    // profile name with ".ini".
    EXPECT_EQ(app.GetProfilePath(), (home.configHome() + "/zelto/npzelto/Plug.ini").toStdString());
}

TEST(AppObject, LatestApplicationIsCurrentUntilDestroyed) {
    CWinApp outer{"outer"};
    EXPECT_EQ(AfxGetApp(), &outer);
    {
        CWinApp inner{"inner"};
        EXPECT_EQ(AfxGetApp(), &inner);
    }
    // Destroying the inner application makes the outer one current again, not none.
    EXPECT_EQ(AfxGetApp(), &outer);
}

TEST(AppObject, InstanceHandleIsStableAndNotNull) {
    CWinApp app{"handle"};
    HINSTANCE handle = AfxGetInstanceHandle();
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(AfxGetInstanceHandle(), handle);
    EXPECT_EQ(AfxGetResourceHandle(), handle);
    EXPECT_EQ(app.m_hInstance, handle);
}

TEST(AppObject, ModuleStartAndEndRunOnce) {
    TempHome home;
    CountingApp app;
    EXPECT_EQ(AfxModuleInit(), TRUE);
    // A repeated start still reports success but does not run InitInstance again.
    EXPECT_EQ(AfxModuleInit(), TRUE);
    EXPECT_EQ(app.initCount, 1);
    EXPECT_STREQ(app.m_pszRegistryKey, "zelto\\npzelto");
    EXPECT_EQ(AfxModuleTerm(), 7);
    // After the first end there is nothing left to end, so the result is 0 and ExitInstance is not
    // called again.
    EXPECT_EQ(AfxModuleTerm(), 0);
    EXPECT_EQ(app.exitCount, 1);
}

}  // namespace
