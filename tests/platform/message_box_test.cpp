// Message boxes: every button set returns the id of the button pressed; Escape and the default
// button follow the set; a box is modal and other timers keep running while it waits.
#include "platform/wnd/message_box.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/app/win_app.h"
#include "platform/internal/qt_handles.h"
#include "platform/wnd/wnd.h"
#include "tests/support/modal_answerer.h"
#include "tests/support/param_name.h"

using modal_test::AnswerNextModal;
using modal_test::ClickOnNextModal;

namespace {

// Opens real boxes through MessageBox and AfxMessageBox and answers them from inside their own
// event loop. A test first queues an answer with AnswerNextModal or ClickOnNextModal and then
// makes the blocking call; the queued timer fires once the box's loop runs, acts on the active
// modal widget and so lets the call return. The answer has to be queued first, because nothing
// after the call runs until the box closes. What the answer sees is copied into captured locals
// and compared after the return.
struct ButtonCase {
    UINT type;
    const char* button;
    int expected;
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << "type " << c.type << ", " << c.button;
}

class MessageBoxButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(MessageBoxButtons, ReturnsTheIdOfThePressedButton) {
    const ButtonCase& row = GetParam();
    // The label must equal the button's text exactly, mnemonic ampersand included: no click is
    // sent when nothing matches, and the box would keep waiting.
    ClickOnNextModal(QString::fromLatin1(row.button));
    EXPECT_EQ(MessageBox(nullptr, "Question?", "Caption", row.type), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    AllSets, MessageBoxButtons,
    ::testing::Values(ButtonCase{MB_OK, "OK", IDOK}, ButtonCase{MB_OKCANCEL, "OK", IDOK},
                      ButtonCase{MB_OKCANCEL, "Cancel", IDCANCEL}, ButtonCase{MB_YESNO, "&Yes", IDYES},
                      ButtonCase{MB_YESNO, "&No", IDNO}, ButtonCase{MB_YESNOCANCEL, "&Yes", IDYES},
                      ButtonCase{MB_YESNOCANCEL, "&No", IDNO}, ButtonCase{MB_YESNOCANCEL, "Cancel", IDCANCEL},
                      ButtonCase{MB_RETRYCANCEL, "&Retry", IDRETRY},
                      ButtonCase{MB_RETRYCANCEL, "Cancel", IDCANCEL},
                      ButtonCase{MB_ABORTRETRYIGNORE, "&Ignore", IDIGNORE}),
    testsupport::PrintedName());

// sendEvent delivers the key before it returns, so the event can live on the stack and the caller
// can look at the effect straight away.
void PressEscape(QWidget* modal) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(modal, &press);
}

struct EscapeCase {
    UINT type;
    int expected;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << "type " << c.type;
}

class MessageBoxEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(MessageBoxEscape, EscapeGivesTheCancelResult) {
    AnswerNextModal(PressEscape);
    EXPECT_EQ(MessageBox(nullptr, "Text", "Caption", GetParam().type), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sets, MessageBoxEscape,
                         ::testing::Values(EscapeCase{MB_OK, IDOK}, EscapeCase{MB_OKCANCEL, IDCANCEL},
                                           EscapeCase{MB_YESNOCANCEL, IDCANCEL},
                                           EscapeCase{MB_RETRYCANCEL, IDCANCEL}),
                         testsupport::PrintedName());

TEST(MessageBox, YesNoIgnoresEscapeUntilAButtonIsPressed) {
    // Starts false, so the check at the end also fails if the answer never reaches the box.
    bool stillOpenAfterEscape = false;
    AnswerNextModal([&](QWidget* modal) {
        PressEscape(modal);
        // Has to be read before the click below, which closes the box.
        stillOpenAfterEscape = QApplication::activeModalWidget() == modal && modal->isVisible();
        modal_test::FindButton(modal, QStringLiteral("&No"))->click();
    });
    EXPECT_EQ(MessageBox(nullptr, "Text", "Caption", MB_YESNO), IDNO);
    EXPECT_TRUE(stillOpenAfterEscape);
}

TEST(MessageBox, ShowsTextCaptionIconAndDefaultButton) {
    QString title, text, defaultText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    AnswerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // ASSERT_NE needs a function returning void, which this lambda is; on failure it leaves
        // the lambda and not the test.
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        // Clicking whatever button is the default, instead of one found by label, ties the
        // returned IDNO to MB_DEFBUTTON2: had the first button stayed the default, the result
        // would be IDYES.
        box->defaultButton()->click();
    });
    EXPECT_EQ(MessageBox(nullptr, "You must specify a nickname to continue", "Nickname Required",
                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2),
              IDNO);
    EXPECT_EQ(title, QStringLiteral("Nickname Required"));
    EXPECT_EQ(text, QStringLiteral("You must specify a nickname to continue"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(defaultText, QStringLiteral("&No"));
}

// The icon values are passed without a button set, which leaves the set at MB_OK, so each row can
// be closed through "OK". The last row carries no icon bits and expects NoIcon.
TEST(MessageBox, IconsFollowTheType) {
    const std::pair<UINT, QMessageBox::Icon> rows[] = {
        {MB_ICONERROR, QMessageBox::Critical},      {MB_ICONSTOP, QMessageBox::Critical},
        {MB_ICONEXCLAMATION, QMessageBox::Warning}, {MB_ICONINFORMATION, QMessageBox::Information},
        {MB_ICONQUESTION, QMessageBox::Question},   {MB_OK, QMessageBox::NoIcon}};
    for (const auto& [type, expected] : rows) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        AnswerNextModal([&](QWidget* modal) {
            icon = qobject_cast<QMessageBox*>(modal)->icon();
            modal_test::FindButton(modal, QStringLiteral("OK"))->click();
        });
        MessageBox(nullptr, "Text", "Caption", type);
        EXPECT_EQ(icon, expected) << "type " << type;
    }
}

TEST(MessageBox, TimersKeepTickingWhileTheBoxWaits) {
    int ticks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start(1);
    // The condition is polled from the box's own loop, so OK is pressed only after the other timer
    // has fired three times with the box open. If timers stood still, the poll would reach its
    // deadline, record a failure and send Escape, which still ends an MB_OK box.
    ClickOnNextModal(QStringLiteral("OK"), [&] { return ticks >= 3; });
    EXPECT_EQ(MessageBox(nullptr, "Waiting", "Caption", MB_OK), IDOK);
    EXPECT_GE(ticks, 3);
}

TEST(MessageBox, AnOwnedBoxIsModalToItsOwnersWindowOnly) {
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    // NonModal differs from the expected value, so the comparison cannot pass unless the answer
    // ran.
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* ownerWindow = nullptr;
    AnswerNextModal([&](QWidget* modal) {
        modality = modal->windowModality();
        // window() climbs to the top-level widget, so the check holds whether the box's parent is
        // the owner's window or a child inside it.
        ownerWindow = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
        modal_test::FindButton(modal, QStringLiteral("OK"))->click();
    });
    EXPECT_EQ(
        MessageBox(owner.GetSafeHwnd(), "No current connection.", "Not Connected", MB_OK | MB_ICONWARNING),
        IDOK);
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(ownerWindow, WidgetFromHwnd(owner.GetSafeHwnd()));
    // Destroyed last, because the box needs its owner while it is open and the comparison above
    // still uses the handle.
    owner.DestroyWindow();
}

// Shows two boxes. The first runs before this test makes a CWinApp and takes Qt's display name;
// the second runs with one alive, whose name wins although the display name is still set.
TEST(MessageBox, AfxMessageBoxHasTheApplicationsNameAsCaption) {
    QString title;
    QApplication::setApplicationDisplayName(QStringLiteral("zelto test"));
    AnswerNextModal([&](QWidget* modal) {
        title = modal->windowTitle();
        modal_test::FindButton(modal, QStringLiteral("OK"))->click();
    });
    EXPECT_EQ(AfxMessageBox("Filename Too Long"), IDOK);
    EXPECT_EQ(title, QStringLiteral("zelto test"));

    // with an application object, its name
    CWinApp app{"zelto Netscape Plugin"};
    AnswerNextModal([&](QWidget* modal) {
        title = modal->windowTitle();
        modal_test::FindButton(modal, QStringLiteral("OK"))->click();
    });
    EXPECT_EQ(AfxMessageBox("You are currently sending or receiving a file."), IDOK);
    EXPECT_EQ(title, QStringLiteral("zelto Netscape Plugin"));
}

}  // namespace
