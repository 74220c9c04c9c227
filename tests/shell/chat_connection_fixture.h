#pragma once
// A chat window that is given chat documents: documents written into the temporary home, the
// display's text, a loopback port where nobody listens, a recorded browser that answers downloads,
// and a protocol stand-in that records what the receive loop hands it.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/internal/qt_handles.h"
#include "platform/internal/styled_text_ctrl.h"
#include "protocol/chat_protocol.h"
#include "shell/browser_services.h"
#include "tests/peers/scripted_room_server.h"
#include "tests/shell/chat_dlg_fixture.h"
#include "tests/support/recording_protocol.h"

namespace chat_dlg_test {

using testsupport::RecordingProtocol;

/// One call of the browser's NPN_GetURL.
struct UrlRequest {
    std::string url;
    bool hasTarget = false;
    std::string target;
};

/// The browser's answer to a download request; set by the test, called for each request.
inline std::function<void(const UrlRequest&)> g_answerDownload;
inline std::vector<UrlRequest> g_urlRequests;

inline NPError RecordUrlRequest(NPP, const char* url, const char* target) {
    UrlRequest request{url, target != nullptr, target != nullptr ? target : ""};
    g_urlRequests.push_back(request);
    if (g_answerDownload) g_answerDownload(request);
    return NPERR_NO_ERROR;
}

class ChatConnectionTest : public ChatWindowTest {
protected:
    void SetUp() override {
        ChatWindowTest::SetUp();
        g_urlRequests.clear();
        g_answerDownload = nullptr;
        browser.geturl = RecordUrlRequest;
        SetBrowserFunctions(&browser);
    }
    void TearDown() override {
        if (dlg() != nullptr) dlg()->m_currentProtocol = &dlg()->m_roomEngine;
        CloseWindow();
        SetBrowserFunctions(nullptr);
        g_answerDownload = nullptr;
        g_urlRequests.clear();
    }

    /// Writes a file of the given bytes below the temporary home; its path.
    std::string WriteDocument(const std::string& content, const std::string& name = "room.chat") {
        const std::string path = home.path(name);
        std::ofstream out(path, std::ios::binary);
        out << content;
        return path;
    }
    void OpenDocument(const std::string& content) {
        const std::string path = WriteDocument(content);
        dlg()->OpenChatFile(path.c_str());
    }

    /// The display's text, line ends as "\n".
    std::string DisplayText() const {
        auto* control = qobject_cast<CStyledTextCtrl*>(WidgetFromHwnd(dlg()->m_chatDisplay.GetSafeHwnd()));
        return control != nullptr ? control->toPlainText().toStdString() : std::string();
    }
    bool WaitForDisplay(const std::string& needle) {
        return testsupport::WaitUntil([&] { return DisplayText().find(needle) != std::string::npos; });
    }

    /// Opens a document while any modal window that comes up (the IRC client's connect dialog, a
    /// box) is answered: boxes accepted, dialogs cancelled.
    void OpenDocumentAnsweringModals(const std::string& content) {
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) return;
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->accept();
            else
                ::PostMessage(HandleOf(modal), WM_COMMAND, IDCANCEL, 0);
        });
        answerer.start(kAnswerTickMs);
        OpenDocument(content);
    }
    static constexpr int kAnswerTickMs = 10;

    /// A room document for the scripted server, with more lines after it.
    std::string ServerDocument(const std::string& more = "") const {
        return "type zelto\nserver 127.0.0.1\nport " + std::to_string(server.port()) + "\nusername Ada\n" +
               more;
    }
    /// Opens a document for the scripted server and waits until the server has the connection.
    void ConnectToServer(const std::string& more = "") {
        OpenDocument(ServerDocument(more));
        ASSERT_TRUE(dlg()->m_chatSocket.m_connected) << DisplayText();
        ASSERT_TRUE(server.waitForConnection(kWaitMs)) << server.describeState().toStdString();
    }

    /// A loopback port nobody listens on: one the system just handed out and took back.
    static quint16 ClosedPort() {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

    /// Sends the marker the scripts wait for before they send anything, once the test has put
    /// the recording protocol in place.
    void StartScript() {
        dlg()->m_currentProtocol = &recorder;
        ASSERT_EQ(dlg()->m_chatSocket.SendString(kScriptStart), 0);
    }
    static constexpr char kScriptStart[] = "test-go\n";

    NPNetscapeFuncs browser{};
    ScriptedRoomServer server;
    RecordingProtocol recorder;
};

}  // namespace chat_dlg_test
