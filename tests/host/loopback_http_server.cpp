/*
 * Answers HTTP requests on loopback from a table of fixed replies, inside the test's own process.
 * Serve fills the table; a new connection is hooked up in OnConnection, and its incoming data goes
 * to Respond, which looks up the path, records it and closes the connection. All of this runs from
 * Qt signals, so replies are sent only while the owning thread processes events. What has arrived
 * so far is kept as properties on the socket, so connections do not mix.
 */
#include "tests/host/loopback_http_server.h"

#include <QTcpSocket>
#include <QUrl>

LoopbackHttpServer::LoopbackHttpServer() {
    // Port 0 lets the system pick a free port, so Port and BaseUrl have to be asked for the real
    // one.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::OnConnection);
}

QByteArray LoopbackHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + QByteArray::number(Port());
}

void LoopbackHttpServer::Serve(const QString& path, const QByteArray& contentType, const QByteArray& body,
                               int status) {
    // Serving a path again replaces its earlier answer.
    m_answers[path] = Answer{status, contentType, body};
}

void LoopbackHttpServer::OnConnection() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Respond(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Answers once the request's head is complete; the body of a request is not wanted.
void LoopbackHttpServer::Respond(QTcpSocket* socket) {
    // A request can arrive in pieces, so they are joined until the blank line shows up. The
    // "answered" mark keeps later data from causing a second reply.
    QByteArray received = socket->property("received").toByteArray() + socket->readAll();
    socket->setProperty("received", received);
    if (!received.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
    socket->setProperty("answered", true);

    const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
    // Decoding the path and dropping the query turns "/pics/Av%61tar.gif?s=%7e" into
    // "/pics/Avatar.gif". A malformed request line gives an empty path.
    const QString path =
        requestLine.size() >= 2 ? QUrl(QString::fromLatin1(requestLine[1])).path() : QString();
    m_requests.append(path);
    const auto found = m_answers.constFind(path);
    const Answer answer = found != m_answers.constEnd() ? *found : Answer{404, "text/plain", "not found\n"};
    QByteArray response = "HTTP/1.0 " + QByteArray::number(answer.status) +
                          (answer.status == 200 ? " OK" : " Failed") +
                          "\r\nContent-Type: " + answer.contentType +
                          "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                          "\r\nConnection: close\r\n\r\n" + answer.body;
    socket->write(response);
    // Pending data is still written before the socket closes, so the reply is not cut short.
    socket->disconnectFromHost();
}
