// The module's call into the browser goes through the kept browser table with the current
// instance.
#include "shell/browser_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/np_entry.h"
#include "shell/plugin_functions.h"

namespace {

// One recorded request. The texts are copied, so they outlast the call, and hasTarget keeps a null
// target apart from an empty one.
struct GetUrlCall {
    NPP instance;
    std::string url;
    bool hasTarget;
    std::string target;
};

// Global because the browser table holds a plain function pointer, which can't carry a fixture.
std::vector<GetUrlCall> g_calls;

NPError RecordGetUrl(NPP instance, const char* url, const char* target) {
    // A std::string can't be built from null, so a null target is stored as empty text with
    // hasTarget false.
    g_calls.push_back({instance, url, target != nullptr, target != nullptr ? target : ""});
    return NPERR_NO_ERROR;
}

class BrowserServices : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        // The other entries stay null from the member's initializer.
        browser_.geturl = RecordGetUrl;
        ASSERT_EQ(NP_PluginInit(&browser_), NPERR_NO_ERROR);
    }
    void TearDown() override {
        NP_PluginShutdown();
        // The table is a member of the fixture and ends with it, so it is withdrawn here.
        SetBrowserFunctions(nullptr);
    }

    NPNetscapeFuncs browser_{};
};

TEST_F(BrowserServices, UsesTheLatestInstanceAndTheKeptTable) {
    NPP_t first{}, second{};
    ASSERT_EQ(NPP_New(nullptr, &first, NP_EMBED, 0, nullptr, nullptr, nullptr), NPERR_NO_ERROR);
    ASSERT_EQ(NPP_New(nullptr, &second, NP_EMBED, 0, nullptr, nullptr, nullptr), NPERR_NO_ERROR);

    NPN_GetURL("http://example.invalid/help", "zeltohelp");
    NPN_GetURL("http://example.invalid/a.gif", nullptr);
    NPN_GetURL("http://example.invalid/", "");

    ASSERT_EQ(g_calls.size(), 3u);
    // The first instance is still alive, yet the requests go to the one created last.
    for (const GetUrlCall& call : g_calls) EXPECT_EQ(call.instance, &second);
    EXPECT_EQ(g_calls[0].url, "http://example.invalid/help");
    EXPECT_TRUE(g_calls[0].hasTarget);
    EXPECT_EQ(g_calls[0].target, "zeltohelp");
    EXPECT_FALSE(g_calls[1].hasTarget) << "a download has no target";
    EXPECT_TRUE(g_calls[2].hasTarget);
    EXPECT_EQ(g_calls[2].target, "");

    NPP_Destroy(&first, nullptr);
    NPP_Destroy(&second, nullptr);
}

TEST_F(BrowserServices, AsksNothingWithoutABrowserTable) {
    // Takes away the table that SetUp installed. The request must then return quietly, without
    // reaching the recorder.
    SetBrowserFunctions(nullptr);
    NPN_GetURL("http://example.invalid/", "zeltodisplay");
    EXPECT_TRUE(g_calls.empty());
}

}  // namespace
