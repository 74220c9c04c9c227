// Focus and activation as the desktop's calls do them: SetFocus on a window of an inactive
// top-level window activates that window, GetFocus answers the focused window of the active
// window, a closing dialog hands the activation back to the window it was opened over, dialogs and
// boxes without an owner open centred over the active window, and Alt with a character key is a
// system character that no control types.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <functional>

#include "platform/controls/tool_tip_ctrl.h"
#include "platform/wnd/file_dialog.h"
#include "platform/wnd/font_dialog.h"
#include "platform/wnd/message_box.h"
#include "tests/platform/dialog_test_templates.h"
#include "tests/support/event_wait.h"
#include "tests/support/modal_answerer.h"
#include "tests/support/wnd_recorder.h"

using namespace dialog_test;
using modal_test::AnswerNextModal;

namespace {

constexpr UINT kEditId = 3;

/// A top-level window with an edit control, placed away from the screen's corner and centre.
struct MainWindow {
    RecorderWnd frame;
    RecorderWnd edit;

    void Create(const char* title, int x, int y) {
        ASSERT_TRUE(frame.CreateEx(0, nullptr, title, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                   TestRect(x, y, 420, 300), nullptr, 0));
        ASSERT_TRUE(edit.Create("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                TestRect(10, 10, 200, 24), &frame, kEditId));
    }
    QWidget* Top() const { return frame.widget(); }
};

/// Whether Qt, too, has the window as the active one once the event loop has run.
bool BecomesActive(QWidget* window) {
    return testsupport::WaitUntil([window] { return QApplication::activeWindow() == window; });
}

void Activate(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(BecomesActive(window));
}

class WndActivation : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTemplates();
        main.Create("main", 150, 90);
        other.Create("other", 40, 30);
    }

    MainWindow main;
    MainWindow other;
};

TEST_F(WndActivation, SetFocusInAnInactiveWindowActivatesIt) {
    Activate(other.Top());
    other.edit.SetFocus();
    ASSERT_EQ(GetFocus(), other.edit.m_hWnd);

    EXPECT_EQ(main.edit.SetFocus(), &other.edit);
    // at once, as the desktop's call does, before the desktop has answered
    EXPECT_EQ(GetActiveWindow(), main.frame.m_hWnd);
    EXPECT_EQ(GetFocus(), main.edit.m_hWnd);
    // and for Qt too once the event loop has run
    ASSERT_TRUE(BecomesActive(main.Top()));
    EXPECT_TRUE(main.edit.widget()->hasFocus());
    EXPECT_EQ(GetFocus(), main.edit.m_hWnd);
    EXPECT_GE(main.edit.Count(WM_SETFOCUS), 1);
    EXPECT_GE(other.edit.Count(WM_KILLFOCUS), 1);
}

// With no window of the application active there is no focus; a window shown again gets it back
// through SetFocus.
TEST_F(WndActivation, NoActiveWindowMeansNoFocus) {
    Activate(other.Top());
    main.frame.ShowWindow(SW_HIDE);
    other.edit.SetFocus();
    ASSERT_TRUE(BecomesActive(other.Top()));
    other.frame.ShowWindow(SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);

    main.frame.ShowWindow(SW_SHOW);
    main.edit.SetFocus();
    EXPECT_EQ(GetFocus(), main.edit.m_hWnd);
    ASSERT_TRUE(BecomesActive(main.Top()));
}

// A modal dialog without an owner opens over the active window and, when it ends, gives that
// window the activation back, with the focus where it was, so that typing goes on there.
TEST_F(WndActivation, AModalDialogThatEndsGivesTheActivationBack) {
    main.edit.SetFocus();
    ASSERT_TRUE(BecomesActive(main.Top()));

    CDialog dialog(kFormTemplate);
    HWND focusInDialog = nullptr;
    HWND editInDialog = nullptr;
    QWindow* transientParent = nullptr;
    AnswerNextModal([&](QWidget* modal) {
        focusInDialog = GetFocus();
        editInDialog = ::GetDlgItem(HwndFromWidget(modal), kEdit);
        transientParent = modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr;
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_NE(editInDialog, nullptr);
    EXPECT_EQ(focusInDialog, editInDialog);
    EXPECT_EQ(transientParent, main.Top()->windowHandle());

    EXPECT_EQ(GetActiveWindow(), main.frame.m_hWnd);
    EXPECT_EQ(GetFocus(), main.edit.m_hWnd);
    ASSERT_TRUE(BecomesActive(main.Top()));
    EXPECT_TRUE(main.edit.widget()->hasFocus());
}

// Showing or placing a top-level window activates it unless asked not to; hiding the active one
// hands the activation to the window it belongs to.
TEST_F(WndActivation, ShowingAWindowActivatesItUnlessAskedNotTo) {
    struct Row {
        const char* name;
        std::function<void(CWnd&)> show;
        bool activates;
    };
    const Row rows[] = {
        {"SW_SHOW", [](CWnd& w) { w.ShowWindow(SW_SHOW); }, true},
        {"SW_SHOWNORMAL", [](CWnd& w) { w.ShowWindow(SW_SHOWNORMAL); }, true},
        {"SW_SHOWNOACTIVATE", [](CWnd& w) { w.ShowWindow(SW_SHOWNOACTIVATE); }, false},
        {"SWP_SHOWWINDOW",
         [](CWnd& w) { w.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW); },
         true},
        {"SWP_SHOWWINDOW with SWP_NOACTIVATE",
         [](CWnd& w) {
             w.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
         },
         false},
    };
    // a tooltip shown is never the active window
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&main.frame));
    main.edit.SetFocus();
    ASSERT_TRUE(BecomesActive(main.Top()));
    tips.ShowWindow(SW_SHOW);
    tips.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_EQ(GetActiveWindow(), main.frame.m_hWnd);
    EXPECT_EQ(GetFocus(), main.edit.m_hWnd);
    tips.DestroyWindow();

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        main.edit.SetFocus();
        ASSERT_TRUE(BecomesActive(main.Top()));
        other.frame.ShowWindow(SW_HIDE);
        row.show(other.frame);
        EXPECT_TRUE(other.Top()->isVisible());
        EXPECT_EQ(GetActiveWindow(), row.activates ? other.frame.m_hWnd : main.frame.m_hWnd);
        ASSERT_TRUE(BecomesActive(row.activates ? other.Top() : main.Top()));
    }
}

// The focus given to a dialog (a posted WM_SETFOCUS, as the chat window sends its open private
// message dialog) goes on to the dialog's control and activates the dialog.
TEST_F(WndActivation, FocusGivenToADialogGoesToItsControl) {
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kFormTemplate, &main.frame));
    dialog.ShowWindow(SW_SHOW);
    CWnd* second = dialog.GetDlgItem(kLinkEdit);
    second->SetFocus();
    main.edit.SetFocus();
    ASSERT_TRUE(BecomesActive(main.Top()));

    dialog.PostMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(main.edit.m_hWnd), 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return GetFocus() == second->GetSafeHwnd(); }));
    EXPECT_EQ(GetActiveWindow(), dialog.GetSafeHwnd());
    ASSERT_TRUE(BecomesActive(WidgetFromHwnd(dialog.GetSafeHwnd())));
    dialog.DestroyWindow();
    EXPECT_EQ(GetActiveWindow(), main.frame.m_hWnd);
}

// Where a pop-up dialog opens: without an owner centred over the active window (whatever the
// template asks), with an owner centred over it (DS_CENTER) or at its template place from its
// corner; always at the template's size.
TEST_F(WndActivation, PopupDialogsOpenOverTheirWindow) {
    struct Row {
        const char* name;
        UINT templateId;
        bool owned;
        bool centred;
    };
    const Row rows[] = {
        {"unowned, centred template", kFormTemplate, false, true},
        {"unowned, placed template", kEmptyTemplate, false, true},
        {"owned, centred template", kFormTemplate, true, true},
        {"owned, placed template", kEmptyTemplate, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        main.edit.SetFocus();
        ASSERT_TRUE(BecomesActive(main.Top()));
        CDialog dialog(row.templateId, row.owned ? &main.frame : nullptr);
        QRect client;
        QRect frame;
        AnswerNextModal([&](QWidget* modal) {
            client = modal->geometry();
            frame = modal->frameGeometry();
            dialog.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
        const QSize templateSize = row.templateId == kFormTemplate ? QSize(339, 179) : QSize(150, 65);
        EXPECT_EQ(client.size(), templateSize);
        if (row.centred) {
            const QRect over = main.Top()->frameGeometry();
            EXPECT_LE(std::abs(frame.center().x() - over.center().x()), 1);
            EXPECT_LE(std::abs(frame.center().y() - over.center().y()), 1);
        } else {
            // the template place is from the owner's client corner
            EXPECT_EQ(frame.topLeft(), main.Top()->geometry().topLeft());
        }
    }
}

// A centred dialog over a window that hangs off the screen stays on the screen.
TEST_F(WndActivation, ACentredDialogStaysOnTheScreen) {
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    main.frame.MoveWindow(desk.right() - 100, desk.bottom() - 60, 420, 300);
    main.edit.SetFocus();
    ASSERT_TRUE(BecomesActive(main.Top()));
    CDialog dialog(kFormTemplate);
    QRect geometry;
    AnswerNextModal([&](QWidget* modal) {
        geometry = modal->frameGeometry();
        dialog.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_TRUE(desk.contains(geometry)) << geometry.x() << "," << geometry.y();
}

// A message box or common dialog without an owner opens over the active window, belongs to it and
// gives it the activation back when it closes.
TEST_F(WndActivation, BoxesAndCommonDialogsWithoutOwnerOpenOverTheActiveWindow) {
    struct Row {
        const char* name;
        std::function<void()> run;
    };
    const Row rows[] = {
        {"message box", [] { ::MessageBox(nullptr, "Something happened.", "Notice", MB_OK); }},
        {"file dialog",
         [] {
             CFileDialog files(TRUE);
             files.DoModal();
         }},
        {"font dialog",
         [] {
             CFontDialog fonts(nullptr, 0, nullptr, nullptr);
             fonts.DoModal();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        main.edit.SetFocus();
        ASSERT_TRUE(BecomesActive(main.Top()));
        QRect geometry;
        QWindow* transientParent = nullptr;
        AnswerNextModal([&](QWidget* modal) {
            geometry = modal->frameGeometry();
            transientParent = modal->windowHandle()->transientParent();
            static_cast<QDialog*>(modal)->reject();
        });
        row.run();
        EXPECT_EQ(transientParent, main.Top()->windowHandle());
        if (std::string(row.name) == "message box") {
            const QRect over = main.Top()->frameGeometry();
            EXPECT_LE(std::abs(geometry.center().x() - over.center().x()), 1);
            EXPECT_LE(std::abs(geometry.center().y() - over.center().y()), 1);
        }
        EXPECT_EQ(GetFocus(), main.edit.m_hWnd);
    }
}

// Alt with a character key reaches the window as WM_SYSCHAR and no control types it; Ctrl+Alt
// (a third character of the key on many keyboards) types as usual.
TEST_F(WndActivation, AltWithACharacterIsASystemCharacterThatNoControlTypes) {
    RecorderWnd rich;
    ASSERT_TRUE(rich.Create("RichEdit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                            TestRect(10, 40, 200, 24), &main.frame, 4));
    struct Row {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        UINT message;
        const char* typed;
    };
    const Row rows[] = {
        {"plain", Qt::NoModifier, "q", WM_CHAR, "q"},
        {"alt", Qt::AltModifier, "q", WM_SYSCHAR, ""},
        {"alt and shift", Qt::AltModifier | Qt::ShiftModifier, "Q", WM_SYSCHAR, ""},
        {"ctrl and alt", Qt::AltModifier | Qt::ControlModifier, "@", WM_CHAR, "@"},
    };
    for (RecorderWnd* control : {&main.edit, &rich}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (control == &rich ? " in the rich edit" : " in the edit"));
            control->SetWindowText("ab");
            ::SendMessage(control->m_hWnd, EM_SETSEL, 2, 2);
            control->SetFocus();
            control->messages.clear();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, row.modifiers, QString::fromLatin1(row.text));
            QApplication::sendEvent(control->widget(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Q, row.modifiers, QString::fromLatin1(row.text));
            QApplication::sendEvent(control->widget(), &release);
            ASSERT_NE(control->Last(row.message), nullptr);
            EXPECT_EQ(control->Last(row.message)->wParam, static_cast<WPARAM>(row.text[0]));
            EXPECT_EQ(control->GetWindowText(), std::string("ab") + row.typed);
        }
    }
}

}  // namespace
