// Window lifetime: destruction order, subclassing a foreign widget and giving it back, a widget
// deleted from outside, destruction from inside a window's own message.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTest>

#include "tests/support/wnd_recorder.h"

namespace {

// Values from WM_USER upwards are private to a window class, so this one cannot be mistaken for a
// system message in the counts below.
constexpr UINT kTestMessage = WM_USER + 11;

/// Records, across windows, which window saw which of the destruction messages.
struct Journal {
    // Kept in order of arrival. A second value of 0 marks the PostNcDestroy call, which is a
    // virtual call and has no message number of its own.
    std::vector<std::pair<std::string, UINT>> entries;
};

// All windows of a test write to one journal, which is what makes their relative order visible.
// The journal is held by plain pointer, so it must be declared before the windows and thus outlive
// them.
class JournalWnd : public RecorderWnd {
public:
    JournalWnd(Journal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {
        // The hook captures this, so an object must stay where it was constructed; a copy would
        // carry a hook that still writes through the first one.
        onMessage = [this](UINT message, WPARAM, LPARAM) {
            if (message == WM_DESTROY || message == WM_NCDESTROY)
                m_journal->entries.emplace_back(m_name, message);
        };
    }

protected:
    void PostNcDestroy() override {
        // The entry is written after the base call and reads members, so the object must still
        // exist when the base call returns.
        RecorderWnd::PostNcDestroy();
        m_journal->entries.emplace_back(m_name, 0);
    }

private:
    Journal* m_journal;
    std::string m_name;
};

// WM_DESTROY travels from the parent down, while WM_NCDESTROY comes back from the innermost window
// up. Each window's PostNcDestroy follows directly on its own WM_NCDESTROY, before the window
// above it gets its last message.
TEST(WndLifecycle, DestroyRunsParentThenChildrenThenParentEnd) {
    Journal journal;
    JournalWnd parent(&journal, "parent"), child(&journal, "child"), grandchild(&journal, "grandchild");
    ASSERT_TRUE(parent.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, TestRect(0, 0, 100, 50), &parent, 1));
    ASSERT_TRUE(grandchild.Create(nullptr, "", WS_CHILD | WS_VISIBLE, TestRect(0, 0, 10, 10), &child, 2));
    // A QPointer turns null when its widget is deleted, so the checks below never touch a dangling
    // pointer. They are taken now because the objects lose their windows in the next step.
    QPointer<QWidget> parentWidget = parent.widget(), childWidget = child.widget();

    EXPECT_TRUE(parent.DestroyWindow());

    const std::vector<std::pair<std::string, UINT>> expected = {
        {"parent", WM_DESTROY},
        {"child", WM_DESTROY},
        {"grandchild", WM_DESTROY},
        {"grandchild", WM_NCDESTROY},
        {"grandchild", 0},
        {"child", WM_NCDESTROY},
        {"child", 0},
        {"parent", WM_NCDESTROY},
        {"parent", 0},
    };
    // Three windows with three entries each. Comparing the whole vector also catches a message
    // that arrives twice.
    EXPECT_EQ(journal.entries, expected);
    EXPECT_EQ(parent.m_hWnd, nullptr);
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_TRUE(parentWidget.isNull());
    EXPECT_TRUE(childWidget.isNull());
    // With no handle left, a second call reports failure and does not run the sequence again.
    EXPECT_FALSE(parent.DestroyWindow());
}

TEST(WndLifecycle, DestructorDestroysTheWindowItCreated) {
    QPointer<QWidget> widget;
    // Both the handle and the widget pointer live outside the block, since the object that
    // supplied them is gone when they are checked.
    HWND hWnd = nullptr;
    {
        RecorderWnd wnd;
        ASSERT_TRUE(wnd.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 50, 50), nullptr, 0));
        widget = wnd.widget();
        hWnd = wnd.m_hWnd;
    }
    EXPECT_TRUE(widget.isNull());
    EXPECT_FALSE(IsWindow(hWnd));
}

// A host's widget handed to the module: subclassed, then given back as it was.
TEST(WndLifecycle, SubclassAndUnsubclassAForeignWidget) {
    QLabel host(QStringLiteral("host"));
    host.resize(120, 80);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Saved so that the state after the release can be compared with what the host had, whatever
    // its default is.
    const bool tracking = host.hasMouseTracking();

    {
        RecorderWnd wnd;
        ASSERT_TRUE(wnd.SubclassWindow(HwndFromWidget(&host)));
        // Turns on drops for the host's widget. The acceptDrops check at the end shows that
        // releasing the widget takes this back too.
        wnd.DragAcceptFiles();
        EXPECT_TRUE(IsWindow(HwndFromWidget(&host)));
        RecorderWnd second;
        // A widget already tied to one object is refused to another, and the first object keeps
        // it.
        EXPECT_FALSE(second.SubclassWindow(HwndFromWidget(&host)));

        host.resize(140, 90);
        // Polling accepts a WM_SIZE that arrives during resize as well as one that comes from the
        // event loop.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return wnd.Count(WM_SIZE) > 0; }));
        EXPECT_EQ(LOWORD(wnd.Last(WM_SIZE)->lParam), 140);
        EXPECT_EQ(wnd.GetWindowText(), "host");

        EXPECT_EQ(wnd.UnsubclassWindow(), HwndFromWidget(&host));
        EXPECT_EQ(wnd.m_hWnd, nullptr);
        // Baseline after the release: the next resize and a run of the event loop must add nothing
        // to it.
        const size_t seen = wnd.messages.size();
        host.resize(150, 95);
        ASSERT_TRUE(testsupport::RunPendingEvents());
        EXPECT_EQ(wnd.messages.size(), seen);
    }
    EXPECT_EQ(host.text(), QStringLiteral("host"));
    EXPECT_EQ(host.hasMouseTracking(), tracking);
    EXPECT_FALSE(host.acceptDrops());
    // The helper object of this name, a child of the widget while it is a window, must not be left
    // behind in the host.
    EXPECT_EQ(host.findChild<QObject*>(QStringLiteral("zeltoWnd")), nullptr);
    // The widget is alive but no longer counts as a window, so IsWindow tells whether a handle is
    // registered, not whether a widget exists.
    EXPECT_FALSE(IsWindow(HwndFromWidget(&host)));
    // The object's destruction left the host's widget alive.
    EXPECT_TRUE(host.isVisible());
}

// The object goes through the full destruction messages, yet the widget is not deleted. Here the
// host is on the stack, so deleting it would be fatal.
TEST(WndLifecycle, DestroyingASubclassedForeignWidgetOnlyLetsItGo) {
    QWidget host;
    RecorderWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(HwndFromWidget(&host)));
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.Count(WM_DESTROY), 1);
    EXPECT_EQ(wnd.postNcDestroyCount, 1);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    host.resize(10, 10);  // still a live widget
}

TEST(WndLifecycle, WidgetDeletedFromOutsideDetachesTheObjects) {
    auto* host = new QWidget;
    RecorderWnd hostWnd, child;
    ASSERT_TRUE(hostWnd.SubclassWindow(HwndFromWidget(host)));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, TestRect(0, 0, 10, 10), &hostWnd, 5));
    HWND childHandle = child.m_hWnd;
    // The timer and the posted message are both outstanding when the host is deleted; neither may
    // reach the object afterwards.
    child.SetTimer(1, 10);
    ASSERT_TRUE(child.PostMessage(kTestMessage));

    delete host;

    EXPECT_EQ(hostWnd.m_hWnd, nullptr);
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(childHandle));
    // Counted after the deletion, because the deletion may itself add messages to the record.
    const size_t seen = child.messages.size();
    ASSERT_TRUE(testsupport::RunPendingEvents(10));  // the 10 ms timer would have fired by then
    EXPECT_EQ(child.messages.size(), seen);
    EXPECT_FALSE(child.DestroyWindow());
}

// A window destroyed by one of its own handlers: the handler returns safely and the widget
// goes once the event is over.
TEST(WndLifecycle, DestroyFromInsideOwnMessage) {
    RecorderWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 80, 60), nullptr, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.widget()));
    QPointer<QWidget> widget = wnd.widget();
    // The hook runs while Qt is still delivering the mouse press to the widget. Deleting the
    // widget at that point would pull it away from under the event code, so only the object is
    // detached at once.
    wnd.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_LBUTTONDOWN) wnd.DestroyWindow();
    };
    // The click is a press and a release sent to the same raw pointer, so the widget has to
    // survive both. The object is detached by the press and therefore sees no WM_LBUTTONUP.
    QTest::mouseClick(widget.data(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(wnd.Count(WM_DESTROY), 1);
    EXPECT_EQ(wnd.Count(WM_LBUTTONUP), 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        // An ordinary pass of the event loop can leave deferred deletions queued, so they are sent
        // explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return widget.isNull();
    }));
}

TEST(WndLifecycle, CloseDefaultsToDestroy) {
    RecorderWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 80, 60), nullptr, 0));
    QPointer<QWidget> widget = wnd.widget();
    widget->close();
    EXPECT_EQ(wnd.Count(WM_CLOSE), 1);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return widget.isNull();
    }));

    RecorderWnd keeps;
    // Marking WM_CLOSE as handled keeps it from the default processing, which is what destroys the
    // window. The same close call then leaves it open and visible.
    keeps.handled.insert(WM_CLOSE);
    ASSERT_TRUE(keeps.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 80, 60), nullptr, 0));
    keeps.widget()->close();
    EXPECT_TRUE(keeps.IsWindowVisible());
    EXPECT_TRUE(keeps.IsWindow());
}

TEST(WndLifecycle, AttachAndDetachKeepTheWindow) {
    HWND hWnd = CreateWindowEx(0, nullptr, "", WS_OVERLAPPED, 0, 0, 30, 30, nullptr, 0);
    ASSERT_NE(hWnd, nullptr);
    RecorderWnd wnd;
    ASSERT_TRUE(wnd.Attach(hWnd));
    wnd.SendMessage(kTestMessage);
    EXPECT_EQ(wnd.Count(kTestMessage), 1);
    EXPECT_EQ(wnd.Detach(), hWnd);
    EXPECT_TRUE(IsWindow(hWnd));
    // After Detach the handle has no permanent object, but the window still exists and can be
    // destroyed through the global function.
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_TRUE(DestroyWindow(hWnd));
    EXPECT_FALSE(IsWindow(hWnd));
}

}  // namespace

namespace {

/// The plug-in pattern: an object over the host's widget owns a child window it lays out.
class PluginLikeWnd : public RecorderWnd {
public:
    RecorderWnd* chat = nullptr;
    // Runs before the base destructor, so the child goes first. It also covers a chat that was
    // never created, since deleting null does nothing.
    ~PluginLikeWnd() override { delete chat; }
    void OnSize(UINT type, int cx, int cy) override {
        RecorderWnd::OnSize(type, cx, cy);
        // A size message can come before chat is assigned, between its construction and its Create
        // call, or after its window is gone; the two tests cover these cases.
        if (chat && chat->m_hWnd) chat->MoveWindow(0, 0, cx, cy, TRUE);
    }
};

TEST(WndLifecycle, HostWindowKeepsWorkingAroundTheModule) {
    QWidget top;
    auto* area = new QWidget(&top);
    area->setGeometry(10, 10, 200, 120);
    top.resize(240, 160);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));

    auto* plugin = new PluginLikeWnd;
    ASSERT_TRUE(plugin->SubclassWindow(HwndFromWidget(area)));
    plugin->chat = new RecorderWnd;
    ASSERT_TRUE(
        plugin->chat->Create(nullptr, "", WS_CHILD | WS_VISIBLE, TestRect(0, 0, 200, 120), plugin, 129));
    QPointer<QWidget> chatWidget = plugin->chat->widget();

    // No event loop runs between this call and the check, so the chain from resize through OnSize
    // to MoveWindow must complete synchronously.
    area->resize(260, 140);
    CRect chatRect;
    plugin->chat->GetClientRect(&chatRect);
    EXPECT_EQ(chatRect, CRect(0, 0, 260, 140));

    // Shut-down: the host's window is given back, the objects go, the host's widget stays.
    plugin->UnsubclassWindow();
    // The handle was already given up by UnsubclassWindow, so there is nothing left to detach.
    EXPECT_EQ(plugin->Detach(), nullptr);
    // The plug-in has no window now, but its destructor still deletes chat, and that removes the
    // child widget from the host's area.
    delete plugin;
    EXPECT_TRUE(chatWidget.isNull());
    EXPECT_TRUE(area->isVisible());
    EXPECT_TRUE(area->children().isEmpty());
}

TEST(WndLifecycle, HostClosingFirstLeavesTheObjectsDetached) {
    auto* top = new QWidget;
    auto* area = new QWidget(top);
    top->show();
    auto* plugin = new PluginLikeWnd;
    ASSERT_TRUE(plugin->SubclassWindow(HwndFromWidget(area)));
    plugin->chat = new RecorderWnd;
    ASSERT_TRUE(
        plugin->chat->Create(nullptr, "", WS_CHILD | WS_VISIBLE, TestRect(0, 0, 50, 50), plugin, 129));
    plugin->chat->SetTimer(1, 10);
    // Qt deletes children with their parent, so area and the chat widget go along. Both objects
    // must notice, although nobody called them.
    delete top;
    EXPECT_EQ(plugin->m_hWnd, nullptr);
    EXPECT_EQ(plugin->chat->m_hWnd, nullptr);
    EXPECT_EQ(plugin->UnsubclassWindow(), nullptr);
    // Both handles are null by now, so the destructors must cope with windows that have already
    // gone.
    delete plugin;
}

}  // namespace
