#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

/// A tiny HTTP/1.0 server on loopback (ephemeral port) serving fixed answers by path; every other
/// path is a 404.
class LoopbackHttpServer : public QObject {
    Q_OBJECT

public:
    LoopbackHttpServer();

    quint16 Port() const { return m_server.serverPort(); }
    QByteArray BaseUrl() const;
    void Serve(const QString& path, const QByteArray& contentType, const QByteArray& body, int status = 200);
    /// The paths asked for, in order.
    QStringList Requests() const { return m_requests; }

private:
    struct Answer {
        int status;
        QByteArray contentType;
        QByteArray body;
    };

    void OnConnection();
    void Respond(QTcpSocket* socket);

    QTcpServer m_server;
    QMap<QString, Answer> m_answers;
    QStringList m_requests;
};
