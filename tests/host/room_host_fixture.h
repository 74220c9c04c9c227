#pragma once
// The real host and module against a scripted room server on loopback: a chat document that names
// the server, a host script run against it, and the files the script saved.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include "tests/host/host_session.h"
#include "tests/peers/scripted_room_server.h"
#include "tests/support/event_wait.h"

inline const QString kChatModule = QStringLiteral(ZELTO_BIN_DIR "/npzelto.so");
inline constexpr int kRoomHostWaitMs = testsupport::kWaitMs;

class RoomHostTest : public ::testing::Test {
protected:
    QString Document() const {
        return m_session.WriteFile(QStringLiteral("room.chat"),
                                   QStringLiteral("type zelto\nserver 127.0.0.1\nport %1\nroom lobby\n"
                                                  "username guest\ntitle Test Room\n")
                                       .arg(m_server.port())
                                       .toUtf8());
    }
    HostResult Run(const QStringList& lines) {
        return m_session.Run({"--module", kChatModule, "--size", "640x400", "--script",
                              m_session.WriteScript(lines), Document()});
    }
    QByteArray Saved(const QString& name) const {
        QFile file(m_session.Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    HostSession m_session;
    ScriptedRoomServer m_server;
};
