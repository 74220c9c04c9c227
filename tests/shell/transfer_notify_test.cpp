// What the user sees of a transfer: the offer's question and the save dialog, the progress bar, the
// status texts and the "Transfer Request" boxes, shown in a real chat window.
#include "shell/transfer_notify.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <tuple>

#include "protocol/file_transfer.h"
#include "tests/peers/net_namespace.h"
#include "tests/peers/transfer_peer.h"
#include "tests/shell/chat_connection_fixture.h"
#include "tests/shell/chat_dlg_fixture.h"
#include "tests/support/modal_answerer.h"

namespace chat_dlg_test {
namespace {

// Drives TransferNotify with hand-made events and checks what the chat window shows for each, then
// lets a real peer drive it through the window's timer. A box or dialog blocks the call that opens
// it, so a test queues its answers first and then raises the event; the queued answers run inside
// the modal's own event loop. Offers travel as a TransferOfferRecord that is both input and
// output: the callback reads the offered name from it and leaves the chosen path there. The engine
// and the chat window are shared by the whole process, so each test has to leave both as it found
// them.
class TransferNotifyTest : public ChatWindowTest {
protected:
    void SetUp() override {
        ChatWindowTest::SetUp();
        // A fatal assertion inside a helper returns from that helper alone; the macro carries the
        // failure on, so that SetUp stops here too.
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    }
    // The engine is stopped before the base class tears down, so a transfer begun by
    // RunningTransfer does not outlast its test.
    void TearDown() override {
        StopFileTransfer();
        ChatWindowTest::TearDown();
    }
    bool ProgressShown() const { return WidgetOf(dlg()->m_progress)->isVisible(); }
    int ProgressHigh() const {
        int low = 0, high = 0;
        dlg()->m_progress.GetRange(low, high);
        return high;
    }
    /// Marks a transfer as running: the engine sends to a port where nobody listens, never run.
    void RunningTransfer() {
        // The static's initialiser runs once, however many tests call this. ChatWindowTransfer has
        // a static of its own, so a process that runs both fixtures calls IsolateNetwork twice.
        static const bool isolated = peers::IsolateNetwork();
        (void)isolated;
        ASSERT_TRUE(StartFileTransfer(6900, TransferNotify));
        ASSERT_TRUE(SendFileToPeer("127.0.0.1", 6901, "/etc/hostname", "me"));
    }
    // The record starts zeroed, and snprintf cuts a long name to the array with its 0 byte in
    // place. The sender is "alice" throughout, which the question's text relies on.
    static TransferOfferRecord Record(const char* name, std::uint32_t size, std::uint32_t chunks) {
        TransferOfferRecord record{};
        std::snprintf(record.name, sizeof record.name, "%s", name);
        std::snprintf(record.info, sizeof record.info, "%s", "alice");
        record.fileSize = size;
        record.chunkCount = chunks;
        return record;
    }
    // Passes the record's address as the event's number, so the record must live until the call
    // returns. The result is 1 for an accepted offer and 0 for a refused one.
    static int Offer(TransferOfferRecord* record) {
        return TransferNotify(TRANSFER_NOTIFY_OFFER, reinterpret_cast<std::intptr_t>(record), sizeof *record);
    }
};

/// Clicks the button with the text on the next message box; notes its title and text.
void ClickOnNextBox(const QString& button, AnsweredBox* seen) {
    // Only queues the click, so call it before the code that opens the box. `seen` is written
    // later, from the box's event loop, and must still exist then.
    modal_test::AnswerNextModal([button, seen](QWidget* modal) {
        seen->seen = true;
        seen->title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) seen->text = box->text();
        if (QAbstractButton* b = modal_test::FindButton(modal, button)) b->click();
    });
}

/// Answers the next file dialog with the path (or cancels it with an empty one); notes the name it
/// proposed and whether it asks before replacing a file.
void AnswerNextFileDialog(const QString& path, QString* proposed, bool* asksBeforeReplacing) {
    // The question box is still to come when this is queued, and it is modal as well. The
    // condition at the end makes the answerer pass over it and keep polling until a file dialog is
    // the active modal.
    modal_test::AnswerNextModal(
        [=](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) return;
            // Read before selectFile below, which would replace the proposed name with the test's
            // own.
            if (QLineEdit* name = dialog->findChild<QLineEdit*>()) *proposed = name->text();
            *asksBeforeReplacing = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            // accept() is a protected slot of QFileDialog, so it is invoked by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        },
        [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; });
}

TEST_F(TransferNotifyTest, AnOfferAcceptedAndSavedGivesTheChosenPath) {
    TransferOfferRecord record = Record("holiday.jpg", 5000, 3);
    AnsweredBox question;
    ClickOnNextBox("&Yes", &question);
    QString proposed;
    bool asks = false;
    const QString target = QString::fromStdString(home.path("saved/holiday-copy.jpg"));
    // Only the directory is made. The target file does not exist, so no question about replacing
    // it comes between the dialog and the result.
    QDir().mkpath(QString::fromStdString(home.path("saved")));
    AnswerNextFileDialog(target, &proposed, &asks);
    EXPECT_EQ(Offer(&record), 1);
    EXPECT_EQ(question.title, "Transfer Request");
    EXPECT_EQ(question.text,
              "User alice wants to send file 'holiday.jpg' (5000 bytes).\nDo you want to receive it?");
    EXPECT_EQ(proposed, "holiday.jpg");
    EXPECT_TRUE(asks);
    EXPECT_EQ(QString(record.name), target);
    EXPECT_TRUE(ProgressShown());
    // The bar counts chunks, not bytes: 3 for this file of 5000 bytes.
    EXPECT_EQ(ProgressHigh(), 3);
    EXPECT_STREQ(CurrentStatusText(), " ");
}

TEST_F(TransferNotifyTest, AnOfferDeclinedOrCancelledIsRefused) {
    {
        TransferOfferRecord record = Record("a.txt", 1, 1);
        AnsweredBox question;
        // No file dialog answer is queued here, because "No" must end the offer at the question.
        ClickOnNextBox("&No", &question);
        EXPECT_EQ(Offer(&record), 0);
        EXPECT_TRUE(question.seen);
        EXPECT_STREQ(record.name, "a.txt");
    }
    {
        TransferOfferRecord record = Record("b.txt", 1, 1);
        AnsweredBox question;
        ClickOnNextBox("&Yes", &question);
        QString proposed;
        bool asks = false;
        AnswerNextFileDialog("", &proposed, &asks);
        EXPECT_EQ(Offer(&record), 0);
        EXPECT_EQ(proposed, "b.txt");
    }
    EXPECT_FALSE(ProgressShown());
}

TEST_F(TransferNotifyTest, AChosenPathTooLongForTheRecordIsRefused) {
    TransferOfferRecord record = Record("long.txt", 1, 1);
    AnsweredBox question;
    ClickOnNextBox("&Yes", &question);
    // The part below the home is 60 + 1 + 60 characters, and "/long.txt" makes it 130. Two
    // directories are used because a single name is usually limited to 255 bytes. If record.name
    // grows, this path must grow with it.
    const std::string directory = home.path(std::string(60, 'd') + "/" + std::string(60, 'e'));
    QDir().mkpath(QString::fromStdString(directory));
    QString proposed;
    bool asks = false;
    AnswerNextFileDialog(QString::fromStdString(directory + "/long.txt"), &proposed, &asks);
    AnsweredBox cannot;
    // The question is a message box too and would meet this condition. The order of queuing keeps
    // them apart: ClickOnNextBox was queued first and has closed the question before this answerer
    // looks.
    modal_test::AnswerNextModal(
        [&](QWidget* modal) {
            cannot.seen = true;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                cannot.text = box->text();
                box->accept();
            }
        },
        [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; });
    EXPECT_EQ(Offer(&record), 0);
    EXPECT_TRUE(cannot.text.startsWith("Cannot open file ")) << cannot.text.toStdString();
    EXPECT_STREQ(record.name, "long.txt") << "the record keeps the offered name";
}

TEST_F(TransferNotifyTest, BoxesTellWhatWentWrong) {
    struct Row {
        int event;
        std::intptr_t n;
        std::intptr_t arg;
        const char* text;  // NULL: no box
    };
    static const char path[] = "/home/me/gone.txt";
    // For BUSY, `arg` decides: 1 brings the box here, while 0 is among the quiet events below. For
    // PROBLEM, `n` is the kind of problem, and with NO_SOURCE `arg` carries the address of the
    // path.
    const Row rows[] = {
        {TRANSFER_NOTIFY_BUSY, 0, 1, "Remote client cannot receive a file at this time."},
        {TRANSFER_NOTIFY_REFUSED, 0, 1, "Request to send was rejected.\nTransfer aborted."},
        {TRANSFER_NOTIFY_PROBLEM, TRANSFER_PROBLEM_NO_SOURCE, reinterpret_cast<std::intptr_t>(path),
         "Cannot open file /home/me/gone.txt."},
        {TRANSFER_NOTIFY_PROBLEM, TRANSFER_PROBLEM_NO_PEER, 0, "Remote client cannot receive files."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        AnsweredBox box;
        AnswerNextModal(&box);
        EXPECT_EQ(TransferNotify(row.event, row.n, row.arg), 0);
        EXPECT_TRUE(box.seen);
        EXPECT_EQ(box.title, "Transfer Request");
        EXPECT_EQ(box.text, row.text);
    }
}

TEST_F(TransferNotifyTest, QuietEventsShowNoBox) {
    // this side's own busy answer and grant, an empty source: nothing to tell
    const std::tuple<int, std::intptr_t, std::intptr_t> quiet[] = {
        {TRANSFER_NOTIFY_BUSY, 0, 0},
        {TRANSFER_NOTIFY_GRANTED, 0, 0},
        {TRANSFER_NOTIFY_PROBLEM, TRANSFER_PROBLEM_EMPTY_SOURCE, 0},
        {TRANSFER_NOTIFY_READ_CHUNK, 0, 2032},
        {TRANSFER_NOTIFY_OPEN_TARGET, 0, 0},
        {3, 0, 0},
    };
    // A known text goes in first, so an event that touched the status line would show.
    dlg()->ShowStatusText("before", 1);
    for (const auto& [event, n, arg] : quiet) {
        EXPECT_EQ(TransferNotify(event, n, arg), 0) << event;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << event;
    }
    EXPECT_STREQ(CurrentStatusText(), "before");
}

TEST_F(TransferNotifyTest, TheSendingSideSeesItsSteps) {
    RunningTransfer();
    TransferNotify(TRANSFER_NOTIFY_CONNECTED, 0, 0);
    EXPECT_STREQ(CurrentStatusText(), "Establishing a connection...");
    TransferNotify(TRANSFER_NOTIFY_GRANTED, 0, 1);
    EXPECT_STREQ(CurrentStatusText(), "Connection granted.");
    TransferNotify(TRANSFER_NOTIFY_OFFERING, 0, 0);
    EXPECT_STREQ(CurrentStatusText(), "Getting permission to send...");
    // a file of more than 65535 chunks: the range takes the count's low 16 bits
    TransferNotify(TRANSFER_NOTIFY_ACCEPTED, 0x10000 + 40000, 1);
    EXPECT_STREQ(CurrentStatusText(), "Getting permission to send...") << "not forced while sending";
    EXPECT_TRUE(ProgressShown());
    // The count sent is 65536 + 40000 = 105536, whose low 16 bits are 40000. That is also above
    // 32767, so a range read as signed 16-bit would fail here.
    EXPECT_EQ(ProgressHigh(), 40000);
    TransferNotify(TRANSFER_NOTIFY_SENT, 1234, 40000);
    EXPECT_EQ(dlg()->m_progress.GetPos(), 1234);
    StopFileTransfer();  // idle again, as the engine is when it reports the end
    TransferNotify(TRANSFER_NOTIFY_ENDED, TRANSFER_STOP_DONE, 0);
    EXPECT_FALSE(ProgressShown());
    EXPECT_STREQ(CurrentStatusText(), " ");
}

TEST_F(TransferNotifyTest, TheEndTellsWhetherTheTransferFailed) {
    const std::pair<int, const char*> rows[] = {
        {TRANSFER_STOP_DONE, " "},
        {TRANSFER_STOP_REFUSED, " "},
        {TRANSFER_STOP_RESENDS, "File transfer failed."},
        {TRANSFER_STOP_SOCKET, "File transfer failed."},
        {TRANSFER_STOP_FILE, "File transfer failed."},
    };
    for (const auto& [code, text] : rows) {
        // Shows the bar again in each round; otherwise the check that the end hides it would pass
        // on the previous round's work.
        TransferNotify(TRANSFER_NOTIFY_ACCEPTED, 10, 1);
        TransferNotify(TRANSFER_NOTIFY_ENDED, code, 0);
        EXPECT_STREQ(CurrentStatusText(), text) << code;
        EXPECT_FALSE(ProgressShown()) << code;
    }
}

TEST_F(TransferNotifyTest, TheReceivingSideSeesItsProgress) {
    TransferNotify(TRANSFER_NOTIFY_RECEIVED, 7, 10);
    EXPECT_EQ(dlg()->m_progress.GetPos(), 7);
}

TEST_F(TransferNotifyTest, WithoutAChatWindowEverythingIsIgnored) {
    CChatDlg* window = GetChatState()->m_chatDlg;
    GetChatState()->m_chatDlg = nullptr;
    TransferOfferRecord record = Record("x", 1, 1);
    EXPECT_EQ(Offer(&record), 0) << "an offer is refused";
    EXPECT_EQ(TransferNotify(TRANSFER_NOTIFY_BUSY, 0, 1), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The checks above are EXPECTs, which carry on after a failure, so the window is put back for
    // the teardown in either case.
    GetChatState()->m_chatDlg = window;
}

// The chat window runs the engine from its timer and stops it with itself.
class ChatWindowTransfer : public ChatConnectionTest {
protected:
    void SetUp() override {
        static const bool isolated = peers::IsolateNetwork();
        // The skip comes before the base SetUp, so no window is opened and no engine started on
        // the shared network.
        if (!isolated) GTEST_SKIP() << "needs a network of its own for the fixed port 6697";
        ChatConnectionTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    }
};

TEST_F(ChatWindowTransfer, TheTimerGrantsAConnectionAndTheWindowStopsTheEngine) {
    OpenDocument("type zelto\ntitle Transfers\n");
    ASSERT_TRUE(IsFileTransferReady());
    peers::TransferPeer sender;
    // 6667 + 30 is the fixed port 6697 named in the skip message.
    ASSERT_TRUE(sender.Connect(6667 + 30));
    peers::TransferPeerPacket grant;
    // The test makes no engine call itself: the grant can arrive only if the window's timer steps
    // the engine while the peer waits.
    ASSERT_TRUE(sender.Next(&grant));
    EXPECT_EQ(grant.type, peers::wire::kGrant);
    EXPECT_TRUE(IsFileTransferReceiving());
    CloseWindow();
    EXPECT_FALSE(IsFileTransferReady());
    EXPECT_TRUE(sender.WaitClosed()) << "the transfer ends with the window, without a packet";
    EXPECT_EQ(sender.Pending(), 0);
}

TEST_F(ChatWindowTransfer, AWindowClosedWhileAnOfferIsAskedAboutIsLeftAlone) {
    OpenDocument("type zelto\ntitle Transfers\n");
    peers::TransferPeer sender;
    ASSERT_TRUE(sender.Connect(6667 + 30));
    peers::TransferPeerPacket grant;
    ASSERT_TRUE(sender.Next(&grant));
    bool asked = false;
    // CloseWindow runs inside the box's loop, which runs inside the timer's step. When the click
    // ends the box, that step resumes with its window already gone, and must finish without using
    // it.
    modal_test::AnswerNextModal([&](QWidget* modal) {
        asked = true;
        // the browser takes the window away while its timer's step waits for the user
        CloseWindow();
        if (QAbstractButton* no = modal_test::FindButton(modal, "&No")) no->click();
    });
    sender.Send(peers::wire::Packet(peers::wire::kOffer, peers::wire::OfferPayload("x.txt", "eve", 1, 1)));
    EXPECT_TRUE(sender.WaitClosed());
    // Shows that the offer did reach the user, so the closed connection is not merely the result
    // of a question that was skipped.
    EXPECT_TRUE(asked);
    EXPECT_FALSE(IsFileTransferReady());
    // A timer left running with an interval of up to 50 ms would fire within this wait, after its
    // window has closed.
    EXPECT_TRUE(testsupport::RunPendingEvents(50)) << "the timer that was running is over";
}

}  // namespace
}  // namespace chat_dlg_test
