// The plug-in window on a real host widget: taking over the browser's window, creating the chat
// window once, resizing, routing streams, and giving the window back untouched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/wnd/wnd.h"
#include "res/chat_resources.h"
#include "shell/chat_dlg.h"
#include "shell/chat_state.h"
#include "shell/np_entry.h"
#include "shell/plugin_functions.h"
#include "shell/plugin_instance.h"
#include "shell/plugin_wnd.h"
#include "tests/support/temp_home.h"

namespace {

// Bounds the polling for a modal box. A box that appears is answered at once, so the ten seconds
// are spent only when none comes.
constexpr int kAnswerDeadlineMs = 10000;

// In this platform layer a window handle is the widget pointer itself, so the cast needs no lookup
// and creates no CWnd.
HWND HandleOf(QWidget* widget) {
    return reinterpret_cast<HWND>(widget);
}

// Client coordinates start at the origin, so the rectangle compares a size, not a place: a window
// of 480 by 320 gives (0, 0, 480, 320) wherever it stands in its parent.
CRect ClientRectOf(const CWnd* wnd) {
    CRect rect;
    wnd->GetClientRect(&rect);
    return rect;
}

// What a modal box showed before the test answered it.
struct AnsweredBox {
    // Stays false when no box appears before the deadline, which is how a test tells a missing box
    // from one with empty texts.
    bool seen = false;
    QString title;
    QString text;
};

// Answers the next modal box from inside its own loop: a zero-delay timer looks for it until a
// deadline and presses its accepting button.
void AnswerNextBox(AnsweredBox* answer, QDeadlineTimer deadline = QDeadlineTimer(kAnswerDeadlineMs)) {
    QTimer::singleShot(0, [answer, deadline] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            // Passes the same deadline on, so the limit covers the whole search and does not start
            // afresh with every try.
            if (!deadline.hasExpired()) AnswerNextBox(answer, deadline);
            return;
        }
        // The texts are copied before the box is accepted, because accepting ends its loop and its
        // owner may then destroy it.
        answer->seen = true;
        answer->title = box->windowTitle();
        answer->text = box->text();
        box->accept();
    });
}

struct SizeCall {
    UINT type;
    int cx;
    int cy;
    // Lets EXPECT_EQ compare a recorded call with an expected one, field by field.
    bool operator==(const SizeCall&) const = default;
};

// A plug-in window that only records what the plug-in functions hand it.
class RecordingPluginWnd : public CPluginWnd {
public:
    // None of the overrides calls the base class, so a recorder can stand in a record without a
    // real window or chat window behind it.
    void OnSize(UINT type, int cx, int cy) override { sizes.push_back({type, cx, cy}); }
    void OpenChatFile(const char* path) override { opened.emplace_back(path); }
    void StoreDownloadedFile(const char* path, const char* url) override { stored.emplace_back(path, url); }

    std::vector<std::string> opened;
    std::vector<std::pair<std::string, std::string>> stored;
    std::vector<SizeCall> sizes;
};

// The chat windows these tests make read and write settings and create their cache directory:
// both go to a temporary home.
class PluginWindow : public TempHomeTest {
protected:
    // TMPDIR is set before the instance exists, so whatever copies it makes land in a directory
    // the test can list.
    void SetUp() override {
        RegisterChatResources();
        ASSERT_TRUE(tempDir_.isValid());
        // private copies of early chat documents go here
        setenv("TMPDIR", QFile::encodeName(tempDir_.path()).constData(), 1);
        // Fills the table through which the tests call the plug-in, as a browser would. The
        // following newp leaves the instance's record in pdata.
        ASSERT_EQ(NP_GetEntryPoints(&funcs_), NPERR_NO_ERROR);
        ASSERT_EQ(funcs_.newp(nullptr, &instance_, NP_EMBED, 0, nullptr, nullptr, nullptr), NPERR_NO_ERROR);
        // the browser's window is a child of its own top-level window, as in a browser
        top_ = new QWidget;
        top_->resize(800, 600);
        host_ = new QWidget(top_);
        host_->setGeometry(0, 0, 480, 320);
        top_->show();
    }
    void TearDown() override {
        // The instance goes first, while the host widget it may have taken over is still alive;
        // deleting the top-level widget then deletes the host as its child. Tests that destroy the
        // instance themselves leave pdata null, and the call is skipped.
        if (instance_.pdata != nullptr) funcs_.destroy(&instance_, nullptr);
        delete top_;
        unsetenv("TMPDIR");
    }

    // Null once the instance is destroyed, so a test that calls destroy must not go through it
    // afterwards.
    PluginInstance* Record() const { return static_cast<PluginInstance*>(instance_.pdata); }

    NPError SetWindow(QWidget* widget) {
        // Nothing but the handle is filled in. Width and height stay zero, so any size the plug-in
        // ends up with must come from the widget itself.
        window_.window = widget;
        return funcs_.setwindow(&instance_, &window_);
    }

    // A file of the test's own, delivered through a stream of the given type and URL.
    std::string WriteFile(const char* name, const QByteArray& content) const {
        QFile file(tempDir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return QFile::encodeName(file.fileName()).toStdString();
    }

    // Plays a whole stream in the browser's order: newstream, asfile, destroystream. A null path
    // stands for a download that failed. The assertion leaves just this helper, so the calling
    // test goes on and fails later at its own checks.
    void Deliver(const char* type, const char* url, const char* path) {
        NPStream stream{};
        stream.url = url;
        uint16_t stype = NP_NORMAL;
        ASSERT_EQ(funcs_.newstream(&instance_, const_cast<char*>(type), &stream, 0, &stype), NPERR_NO_ERROR);
        funcs_.asfile(&instance_, &stream, path);
        funcs_.destroystream(&instance_, &stream, NPERR_NO_ERROR);
    }

    // Files the module left in the temporary directory besides the test's own.
    QStringList LeftOverCopies() const {
        // The prefix separates the module's copies from files such as irc.chat that WriteFile puts
        // in the same directory.
        return QDir(tempDir_.path()).entryList({"npzelto-chat-*"}, QDir::Files);
    }

    QTemporaryDir tempDir_;
    NPPluginFuncs funcs_{};
    // Starts with a null pdata, so TearDown is harmless even if SetUp stopped before newp.
    NPP_t instance_{};
    NPWindow window_{};
    QWidget* top_ = nullptr;
    QWidget* host_ = nullptr;
};

TEST_F(PluginWindow, SetWindowAnswersMissingArgumentsWithTheirCodes) {
    window_.window = host_;
    EXPECT_EQ(funcs_.setwindow(&instance_, nullptr), NPERR_GENERIC_ERROR);
    EXPECT_EQ(funcs_.setwindow(nullptr, &window_), NPERR_INVALID_INSTANCE_ERROR);
    NPP_t bare{};
    // A missing record gives the generic code, unlike a null instance, which has a code of its
    // own.
    EXPECT_EQ(funcs_.setwindow(&bare, &window_), NPERR_GENERIC_ERROR) << "an instance without a record";
    EXPECT_EQ(Record()->window, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(HandleOf(host_)), nullptr);
}

TEST_F(PluginWindow, NullHandleBeforeAnyWindowChangesNothing) {
    // The chat state is shared beyond this fixture and may still hold a value from earlier, so the
    // test compares with that value instead of expecting null.
    CChatDlg* const chatDlgBefore = GetChatState()->m_chatDlg;
    EXPECT_EQ(SetWindow(nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(Record()->window, nullptr);
    EXPECT_EQ(GetChatState()->m_chatDlg, chatDlgBefore);
    EXPECT_TRUE(host_->findChildren<QWidget*>().isEmpty());
}

TEST_F(PluginWindow, FirstWindowCreatesThePluginAndChatWindowsOnce) {
    ASSERT_EQ(SetWindow(host_), NPERR_NO_ERROR);
    CPluginWnd* pluginWnd = Record()->window;
    ASSERT_NE(pluginWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(HandleOf(host_)), pluginWnd) << "the browser's window is taken over";
    EXPECT_EQ(pluginWnd->m_instance, Record());
    CChatDlg* chatDlg = pluginWnd->m_chatDlg;
    ASSERT_NE(chatDlg, nullptr);
    EXPECT_EQ(GetChatState()->m_chatDlg, chatDlg);
    EXPECT_EQ(ClientRectOf(chatDlg), CRect(0, 0, 480, 320));
    EXPECT_EQ(CRect(GetChatState()->m_clientRect), CRect(0, 0, 480, 320));
    // Direct children only: the chat window has controls of its own, which a recursive search
    // would count too.
    const int childrenAfterFirst = host_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();
    EXPECT_EQ(childrenAfterFirst, 1) << "the chat window is the one child";

    host_->resize(640, 400);
    ASSERT_EQ(SetWindow(host_), NPERR_NO_ERROR);
    EXPECT_EQ(Record()->window, pluginWnd);
    EXPECT_EQ(pluginWnd->m_chatDlg, chatDlg) << "no second chat window";
    EXPECT_EQ(host_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), childrenAfterFirst);
    EXPECT_EQ(ClientRectOf(chatDlg), CRect(0, 0, 640, 400));
    EXPECT_EQ(CRect(GetChatState()->m_clientRect), CRect(0, 0, 640, 400));
}

TEST_F(PluginWindow, ALaterHandleOnlyResizes) {
    ASSERT_EQ(SetWindow(host_), NPERR_NO_ERROR);
    CPluginWnd* pluginWnd = Record()->window;
    CChatDlg* chatDlg = pluginWnd->m_chatDlg;

    // A child of the top-level widget but on the stack: it is destroyed at the end of the test and
    // leaves its parent, before TearDown deletes that parent.
    QWidget other(top_);
    other.setGeometry(480, 0, 300, 200);
    other.show();
    ASSERT_EQ(SetWindow(&other), NPERR_NO_ERROR);
    EXPECT_EQ(Record()->window, pluginWnd);
    EXPECT_EQ(pluginWnd->m_hWnd, HandleOf(host_)) << "still on the first window";
    EXPECT_EQ(CWnd::FromHandlePermanent(HandleOf(&other)), nullptr) << "not taken over";
    EXPECT_TRUE(other.findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(pluginWnd->m_chatDlg, chatDlg);
    // the chat window's own layout keeps it on the plug-in window's client area
    EXPECT_EQ(ClientRectOf(chatDlg), CRect(0, 0, 480, 320));
}

TEST_F(PluginWindow, EverySetWindowSizesByTheGivenWindowsOuterSize) {
    // With a window already in the record, setwindow skips creation and goes straight to the size,
    // which the recorder catches as an OnSize call.
    auto* recorder = new RecordingPluginWnd;
    Record()->window = recorder;  // owned by the record now; destroyed with the instance
    QWidget other(top_);
    other.setGeometry(480, 0, 300, 200);
    other.show();
    ASSERT_EQ(SetWindow(&other), NPERR_NO_ERROR);
    ASSERT_EQ(SetWindow(host_), NPERR_NO_ERROR);
    ASSERT_EQ(recorder->sizes.size(), 2u);
    EXPECT_EQ(recorder->sizes[0], (SizeCall{SIZE_RESTORED, 300, 200}));
    EXPECT_EQ(recorder->sizes[1], (SizeCall{SIZE_RESTORED, 480, 320}));
    EXPECT_EQ(CWnd::FromHandlePermanent(HandleOf(&other)), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(HandleOf(host_)), nullptr)
        << "a record with a window never subclasses";
}

TEST_F(PluginWindow, ResizingTheBrowserWindowLaysOutAgain) {
    ASSERT_EQ(SetWindow(host_), NPERR_NO_ERROR);
    CChatDlg* chatDlg = Record()->window->m_chatDlg;
    // No second setwindow follows, so the new layout can come only from the host widget's own
    // resize reaching the plug-in window that took it over.
    host_->resize(500, 260);
    QApplication::processEvents();
    EXPECT_EQ(ClientRectOf(chatDlg), CRect(0, 0, 500, 260));
    EXPECT_EQ(CRect(GetChatState()->m_clientRect), CRect(0, 0, 500, 260));
}

TEST_F(PluginWindow, DestroyGivesTheBrowserWindowBackAlive) {
    const QRect geometry = host_->geometry();
    ASSERT_EQ(SetWindow(host_), NPERR_NO_ERROR);
    // Turns null if the widget is deleted, where the bare host_ pointer would dangle.
    QPointer<QWidget> host(host_);
    ASSERT_EQ(funcs_.destroy(&instance_, nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(instance_.pdata, nullptr);
    // Lets events posted during the destruction run before the state of the host is checked.
    QApplication::processEvents();
    ASSERT_FALSE(host.isNull()) << "the browser's window survives";
    EXPECT_EQ(CWnd::FromHandlePermanent(HandleOf(host_)), nullptr);
    EXPECT_EQ(host_->geometry(), geometry);
    EXPECT_TRUE(host_->isVisible());
    EXPECT_TRUE(host_->findChildren<QWidget*>().isEmpty()) << "the chat window is gone";
    // the window still works as the browser's own
    host_->resize(200, 100);
    QApplication::processEvents();
    EXPECT_EQ(host_->size(), QSize(200, 100));
}

// Unlike destroy, a null handle drops the window but keeps the instance and its record, so a later
// handle goes through creation again.
TEST_F(PluginWindow, NullHandleAfterAWindowRemovesIt) {
    ASSERT_EQ(SetWindow(host_), NPERR_NO_ERROR);
    ASSERT_EQ(SetWindow(nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(Record()->window, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(HandleOf(host_)), nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(host_->findChildren<QWidget*>().isEmpty());
    // and a window may come again
    ASSERT_EQ(SetWindow(host_), NPERR_NO_ERROR);
    ASSERT_NE(Record()->window, nullptr);
    EXPECT_NE(Record()->window->m_chatDlg, nullptr);
}

TEST_F(PluginWindow, SubclassingFailureIsReportedAndTheNextWindowIsTried) {
    // Occupies the handle first, so the plug-in's own attempt to subclass it must fail.
    CWnd holder;
    ASSERT_TRUE(holder.SubclassWindow(HandleOf(host_))) << "someone else holds the window";
    AnsweredBox box;
    // Queued ahead of SetWindow, which does not return until the box it opens is answered.
    AnswerNextBox(&box);
    EXPECT_EQ(SetWindow(host_), NPERR_GENERIC_ERROR);
    EXPECT_TRUE(box.seen);
    EXPECT_EQ(box.title, "Plug-in-test");
    EXPECT_EQ(box.text, "SubclassWindow Failed");
    EXPECT_EQ(Record()->window, nullptr) << "the failed object is dropped";
    EXPECT_EQ(CWnd::FromHandlePermanent(HandleOf(host_)), &holder);
    holder.UnsubclassWindow();
    // The handle has to be free before the next attempt, so it is detached here if unsubclassing
    // left it attached.
    if (holder.m_hWnd != nullptr) holder.Detach();

    ASSERT_EQ(SetWindow(host_), NPERR_NO_ERROR);
    ASSERT_NE(Record()->window, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(HandleOf(host_)), Record()->window);
    EXPECT_NE(Record()->window->m_chatDlg, nullptr);
}

TEST_F(PluginWindow, StreamsGoToTheirPlacesWithTheirUrls) {
    auto* recorder = new RecordingPluginWnd;
    Record()->window = recorder;  // owned by the record now; destroyed with the instance
    const std::string document = WriteFile("room.chat", "type zelto\r\n");
    const std::string picture = WriteFile("face.gif", "GIF89a");

    Deliver("application/x-chat", "http://example.invalid/room.chat", document.c_str());
    Deliver("image/gif", "http://example.invalid/avatars/face.gif", picture.c_str());
    // The type says chat, yet the address ends in .GIF, so the file is stored as a picture. The
    // ending therefore counts as well as the type, and in capitals too.
    Deliver("application/x-chat", "http://example.invalid/x.GIF", picture.c_str());
    Deliver("application/x-chat", "http://example.invalid/room.chat", nullptr);
    Deliver("image/gif", "http://example.invalid/failed.gif", nullptr);

    // Five deliveries give one opened document and two stored pictures; the two with a null path
    // leave no trace.
    ASSERT_EQ(recorder->opened.size(), 1u) << "a NULL file name is a failed stream and is ignored";
    EXPECT_EQ(recorder->opened[0], document);
    ASSERT_EQ(recorder->stored.size(), 2u);
    EXPECT_EQ(recorder->stored[0].first, picture);
    EXPECT_EQ(recorder->stored[0].second, "http://example.invalid/avatars/face.gif");
    EXPECT_EQ(recorder->stored[1].second, "http://example.invalid/x.GIF");
}

TEST_F(PluginWindow, AChatDocumentBeforeTheWindowIsDeliveredWhenItComes) {
    const std::string document = WriteFile("irc.chat", "type irc\r\n");
    Deliver("application/x-chat", "http://example.invalid/irc.chat", document.c_str());
    // the browser may remove its file as soon as the stream is done
    ASSERT_TRUE(QFile::remove(QFile::decodeName(document.c_str())));
    // The copy exists although the browser's file is already gone, so the document no longer
    // depends on that file.
    EXPECT_EQ(LeftOverCopies().size(), 1);

    ASSERT_EQ(SetWindow(host_), NPERR_NO_ERROR);
    ASSERT_NE(Record()->window, nullptr);
    // A chat window without a document starts in PROTOCOL_ROOM, so IRC here can come only from the
    // "type irc" line. The copy is removed once it has been read.
    EXPECT_EQ(GetChatState()->m_protocolType, PROTOCOL_IRC) << "the document was read by the new chat window";
    EXPECT_TRUE(LeftOverCopies().isEmpty());
}

TEST_F(PluginWindow, ANullFileNameBeforeTheWindowIsIgnored) {
    Deliver("application/x-chat", "http://example.invalid/irc.chat", nullptr);
    EXPECT_TRUE(LeftOverCopies().isEmpty());
    ASSERT_EQ(SetWindow(host_), NPERR_NO_ERROR);
    EXPECT_EQ(GetChatState()->m_protocolType, PROTOCOL_ROOM) << "the chat window's own default";
}

TEST_F(PluginWindow, AnEarlyDocumentIsDiscardedWithTheInstance) {
    const std::string document = WriteFile("irc.chat", "type irc\r\n");
    Deliver("application/x-chat", "http://example.invalid/irc.chat", document.c_str());
    EXPECT_EQ(LeftOverCopies().size(), 1);
    // No window ever came to read the copy, so destroying the instance has to delete it.
    ASSERT_EQ(funcs_.destroy(&instance_, nullptr), NPERR_NO_ERROR);
    EXPECT_TRUE(LeftOverCopies().isEmpty());
}

}  // namespace
