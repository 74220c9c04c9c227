// The plug-in functions the browser calls: entry points, instance records, stream marking and the
// answers that take every byte.
#include "shell/plugin_functions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "shell/np_entry.h"
#include "shell/plugin_instance.h"

namespace {

// Calls the plug-in functions the way a browser does, through the table that NP_GetEntryPoints
// fills. The fixture creates one embedded instance before each test and destroys it afterwards,
// and the instance's pdata carries the module's record in between. The tests cover the table
// itself, the life of a record, refusal of missing instances, the mark that newstream leaves on a
// stream, and the calls that accept data without using it.
class PluginFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(NP_GetEntryPoints(&funcs_), NPERR_NO_ERROR);
        ASSERT_EQ(funcs_.newp(const_cast<char*>("application/x-chat"), &instance_, NP_EMBED, 0, nullptr,
                              nullptr, nullptr),
                  NPERR_NO_ERROR);
    }
    void TearDown() override { funcs_.destroy(&instance_, nullptr); }

    NPPluginFuncs funcs_{};
    NPP_t instance_{};
};

TEST(PluginEntryPoints, FillTheTableAndLeaveItsHeaderAlone) {
    NPPluginFuncs funcs{};
    // Arbitrary nonzero values in the two header fields, so that a fill which overwrites or clears
    // the whole structure is noticed.
    funcs.size = 1234;
    funcs.version = 56;
    ASSERT_EQ(NP_GetEntryPoints(&funcs), NPERR_NO_ERROR);
    EXPECT_EQ(funcs.size, 1234);
    EXPECT_EQ(funcs.version, 56);
    EXPECT_EQ(funcs.newp, &NPP_New);
    EXPECT_EQ(funcs.destroy, &NPP_Destroy);
    EXPECT_EQ(funcs.setwindow, &NPP_SetWindow);
    EXPECT_EQ(funcs.newstream, &NPP_NewStream);
    EXPECT_EQ(funcs.destroystream, &NPP_DestroyStream);
    EXPECT_EQ(funcs.asfile, &NPP_StreamAsFile);
    EXPECT_EQ(funcs.writeready, &NPP_WriteReady);
    EXPECT_EQ(funcs.write, &NPP_Write);
    EXPECT_EQ(funcs.print, &NPP_Print);

    // Initialisation succeeds even with a browser table whose entries are all null.
    NPNetscapeFuncs browser{};
    EXPECT_EQ(NP_PluginInit(&browser), NPERR_NO_ERROR);
    EXPECT_EQ(NP_PluginShutdown(), NPERR_NO_ERROR);
}

TEST_F(PluginFunctions, NewKeepsARecordWithTheMode) {
    // A second instance beside the fixture's own, created without a MIME type, shows that each NPP
    // gets its record through its own pdata.
    NPP_t other{};
    ASSERT_EQ(funcs_.newp(nullptr, &other, NP_FULL, 0, nullptr, nullptr, nullptr), NPERR_NO_ERROR);
    const auto* record = static_cast<PluginInstance*>(other.pdata);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->window, nullptr);
    EXPECT_EQ(record->mode, NP_FULL);
    EXPECT_EQ(funcs_.destroy(&other, nullptr), NPERR_NO_ERROR);
    // A cleared pdata keeps a later call from reaching the destroyed record.
    EXPECT_EQ(other.pdata, nullptr);
}

TEST_F(PluginFunctions, MissingInstancesAreRefused) {
    NPStream stream{};
    uint16_t stype = NP_NORMAL;
    EXPECT_EQ(funcs_.newp(nullptr, nullptr, NP_EMBED, 0, nullptr, nullptr, nullptr),
              NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(funcs_.newstream(nullptr, const_cast<char*>("application/x-chat"), &stream, 0, &stype),
              NPERR_INVALID_INSTANCE_ERROR);
    // The refused call must leave the caller's output as it was; a successful one would have
    // changed it to NP_ASFILE.
    EXPECT_EQ(stype, NP_NORMAL);
    // a destroy of an instance without a window, and a stream for nobody, do nothing further
    NPP_t bare{};
    // An NPP that never went through newp has a null pdata, which destroy accepts as nothing to
    // do.
    EXPECT_EQ(funcs_.destroy(&bare, nullptr), NPERR_NO_ERROR);
    // There is no result to compare here; returning normally is the check.
    funcs_.asfile(&bare, &stream, "/nonexistent");
}

struct StreamCase {
    const char* type;
    const char* url;
    int mark;
};

TEST_F(PluginFunctions, MarksTheChatDocumentAndEverythingElseAsADownload) {
    // A chat document needs both the exact type, in any letter case, and a URL that does not end
    // in ".gif". So "a.gif" with five characters is a download, while ".gif" with four is still a
    // chat document, and "application/x-chatroom" does not match by its beginning.
    const StreamCase cases[] = {
        {"application/x-chat", "http://example.invalid/room.chat", STREAM_CHAT_DOCUMENT},
        {"APPLICATION/X-CHAT", "http://example.invalid/ROOM.CHAT", STREAM_CHAT_DOCUMENT},
        {"Application/X-Chat", "http://example.invalid/getchat", STREAM_CHAT_DOCUMENT},
        {"application/x-chat", "http://example.invalid/pic.gif", STREAM_DOWNLOAD},
        {"application/x-chat", "http://example.invalid/PIC.GIF", STREAM_DOWNLOAD},
        {"application/x-chat", "a.gif", STREAM_DOWNLOAD},
        // four characters or fewer never end in ".gif"
        {"application/x-chat", ".gif", STREAM_CHAT_DOCUMENT},
        {"application/x-chat", ".GIF", STREAM_CHAT_DOCUMENT},
        {"application/x-chat", "", STREAM_CHAT_DOCUMENT},
        {"application/x-chat", nullptr, STREAM_CHAT_DOCUMENT},
        {"image/gif", "http://example.invalid/pic.gif", STREAM_DOWNLOAD},
        {"image/jpeg", "http://example.invalid/room.chat", STREAM_DOWNLOAD},
        {"text/html", "http://example.invalid/", STREAM_DOWNLOAD},
        {"application/x-chatroom", "http://example.invalid/room.chat", STREAM_DOWNLOAD},
        {"", "http://example.invalid/room.chat", STREAM_DOWNLOAD},
        {nullptr, "http://example.invalid/room.chat", STREAM_DOWNLOAD},
    };
    for (const StreamCase& row : cases) {
        NPStream stream{};
        // Starts at a nonzero value, so an untouched field cannot pass for a mark of zero.
        stream.pdata = reinterpret_cast<void*>(std::intptr_t{7});
        stream.url = row.url;
        uint16_t stype = NP_NORMAL;
        // A std::string must not be built from a null pointer, so null types and URLs get a
        // printable substitute.
        const std::string label =
            std::string(row.type ? row.type : "(null)") + " " + (row.url ? row.url : "(null)");
        ASSERT_EQ(funcs_.newstream(&instance_, const_cast<char*>(row.type), &stream, 0, &stype),
                  NPERR_NO_ERROR)
            << label;
        // The mark is a small integer stored in the pointer field itself, so stream.pdata must not
        // be dereferenced or freed.
        EXPECT_EQ(reinterpret_cast<std::intptr_t>(stream.pdata), row.mark) << label;
        EXPECT_EQ(stype, NP_ASFILE) << label << ": every stream comes as a file";
    }
}

TEST_F(PluginFunctions, TakeEveryByteAndIgnoreIt) {
    NPStream stream{};
    char buffer[16] = {};
    // The same figure, 268,435,455 bytes, comes back with or without an instance and a stream.
    EXPECT_EQ(funcs_.writeready(&instance_, &stream), 0x0FFFFFFF);
    EXPECT_EQ(funcs_.writeready(nullptr, nullptr), 0x0FFFFFFF);
    // The largest length goes far beyond the 16-byte buffer. This works only because write returns
    // the length without reading the data; a write that used the buffer would need another test.
    for (int32_t len : {0, 1, 16, 0x7FFFFFFF}) {
        EXPECT_EQ(funcs_.write(&instance_, &stream, 0, len, buffer), len);
        EXPECT_EQ(funcs_.write(&instance_, &stream, 100, len, buffer), len);
    }
    EXPECT_EQ(funcs_.destroystream(&instance_, &stream, NPERR_NO_ERROR), NPERR_NO_ERROR);
    NPPrint print{};
    funcs_.print(&instance_, &print);
}

}  // namespace
