#pragma once
// A chat window inside a real plug-in window over a host widget, as the host gives it, in a
// temporary home; helpers to read the children's places and to answer the boxes the window shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/app/win_app.h"
#include "platform/wnd/dialog.h"
#include "platform/wnd/dialog_template.h"
#include "platform/wnd/wnd.h"
#include "res/chat_resources.h"
#include "res/resource_ids.h"
#include "shell/chat_app.h"
#include "shell/chat_dlg.h"
#include "shell/chat_state.h"
#include "shell/plugin_wnd.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_home.h"
#include "views/ticker_wnd.h"

namespace chat_dlg_test {

using testsupport::kWaitMs;
using testsupport::WaitUntil;

inline HWND HandleOf(QWidget* widget) {
    return reinterpret_cast<HWND>(widget);
}

inline QWidget* WidgetOf(const CWnd& wnd) {
    return reinterpret_cast<QWidget*>(wnd.GetSafeHwnd());
}

/// The rectangles of template 129 in pixels, converted the way dialogs convert them.
struct TemplateRects {
    CRect dialog, frame, input, nameList, emotionList, versionLabel;

    static TemplateRects Load() {
        const DialogTemplate* dialogTemplate = FindDialogTemplate(IDD_CHAT);
        TemplateRects rects;
        if (dialogTemplate == nullptr) return rects;
        const CSize base = CDialog::BaseUnitsOf(dialogTemplate->fontName, dialogTemplate->fontSize);
        rects.dialog =
            CDialog::DialogUnitsToPixels(CRect(0, 0, dialogTemplate->cx, dialogTemplate->cy), base);
        for (std::size_t i = 0; i < dialogTemplate->itemCount; ++i) {
            const DialogItem& item = dialogTemplate->items[i];
            const CRect pixels =
                CDialog::DialogUnitsToPixels(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy), base);
            // the conversion of a control rounds its size, not its right edge
            const CRect sized(
                pixels.left, pixels.top,
                pixels.left + CDialog::DialogUnitsToPixels(CRect(0, 0, item.cx, 0), base).right,
                pixels.top + CDialog::DialogUnitsToPixels(CRect(0, 0, 0, item.cy), base).bottom);
            switch (item.id) {
                case IDC_DISPLAY_FRAME:
                    rects.frame = sized;
                    break;
                case IDC_INPUT_PLACEHOLDER:
                    rects.input = sized;
                    break;
                case IDC_NAMELIST:
                    rects.nameList = sized;
                    break;
                case IDC_EMOTIONLIST:
                    rects.emotionList = sized;
                    break;
                case IDC_VERSION_LABEL:
                    rects.versionLabel = sized;
                    break;
                default:
                    break;
            }
        }
        return rects;
    }
};

/// What a modal box showed before it was answered.
struct AnsweredBox {
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

/// Answers the next modal window from inside its own loop: a zero-delay timer looks for it until
/// a deadline, notes what it showed and closes it (accepting a box, cancelling a dialog).
inline void AnswerNextModal(AnsweredBox* answer, QDeadlineTimer deadline = QDeadlineTimer(10000)) {
    QTimer::singleShot(0, [answer, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            if (!deadline.hasExpired()) AnswerNextModal(answer, deadline);
            return;
        }
        answer->seen = true;
        answer->title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            answer->text = box->text();
            answer->icon = box->icon();
            box->accept();
        } else {
            // a dialog of the module's own ends through its Cancel command
            ::PostMessage(HandleOf(modal), WM_COMMAND, IDCANCEL, 0);
        }
    });
}

class ChatWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        RegisterChatResources();
        ASSERT_NE(&theApp, nullptr);
        ASSERT_EQ(AfxGetApp(), &theApp);
        *GetChatState() = ChatState{};
        templateRects = TemplateRects::Load();
        ASSERT_FALSE(templateRects.dialog.IsRectEmpty());
    }

    void TearDown() override { CloseWindow(); }

    /// Stores a value under "Main" before the window is made.
    static void WriteMain(const char* entry, const char* value) {
        ASSERT_TRUE(AfxGetApp()->WriteProfileString("Main", entry, value));
    }
    static std::string ReadMain(const char* entry) {
        return AfxGetApp()->GetProfileString("Main", entry, "");
    }

    /// A host window of the given client size taken over by a plug-in window with its chat window.
    void OpenWindow(int width, int height) {
        host = std::make_unique<QWidget>();
        host->resize(width, height);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        plugin = new CPluginWnd;
        ASSERT_TRUE(plugin->SubclassWindow(HandleOf(host.get())));
        plugin->ShowChatWindow();
        ASSERT_NE(plugin->m_chatDlg, nullptr);
        ASSERT_TRUE(plugin->m_chatDlg->IsWindow());
        // what the browser does after the window arrives: a size message with the window's size
        plugin->OnSize(SIZE_RESTORED, width, height);
        QApplication::processEvents();
    }

    void CloseWindow() {
        delete plugin;
        plugin = nullptr;
        host.reset();
    }

    /// Resizes the host and waits until the chat window has followed.
    void ResizeHost(int width, int height) {
        host->resize(width, height);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return WindowRect(*dlg()).Width() == width; }));
    }

    CChatDlg* dlg() const { return plugin ? plugin->m_chatDlg : nullptr; }

    /// A child's rectangle in the chat window's client coordinates.
    CRect ChildRect(const CWnd& child) const {
        CRect rect;
        child.GetWindowRect(&rect);
        dlg()->ScreenToClient(&rect);
        return rect;
    }
    static CRect WindowRect(const CWnd& wnd) {
        CRect rect;
        wnd.GetWindowRect(&rect);
        return rect;
    }

    /// What the chat window shows, its children included, with the ticker out of the way.
    QImage Grab() const {
        QApplication::processEvents();
        return WidgetOf(*dlg())->grab().toImage();
    }

    TempHome home;
    TemplateRects templateRects;
    std::unique_ptr<QWidget> host;
    CPluginWnd* plugin = nullptr;
};

}  // namespace chat_dlg_test
