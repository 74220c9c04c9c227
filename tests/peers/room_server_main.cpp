// zelto-room-server: a scripted room server on 127.0.0.1 for demonstrations and manual tests.
//   zelto-room-server --port N --script FILE [--record FILE] [--echo]
// Port 0 picks a free port. Prints "listening on PORT" once it listens, then plays the script to
// every client until it is stopped.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "tests/peers/scripted_room_server.h"

namespace {

// The exit code for each start-up failure reported through Fail; the program's tests compare
// against this number.
constexpr int kBadUsage = 2;

int Fail(const QString& message) {
    std::fprintf(stderr, "zelto-room-server: %s\n", qPrintable(message));
    return kBadUsage;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A scripted room server on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port (0: any free one)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption scriptOption(QStringLiteral("script"), QStringLiteral("The script to play."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption recordOption(QStringLiteral("record"),
                                          QStringLiteral("Append every byte clients send to FILE."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption echoOption(QStringLiteral("echo"),
                                        QStringLiteral("After the script, answer say lines."));
    parser.addOptions({portOption, scriptOption, recordOption, echoOption});
    // Handles --help and unknown options by itself and ends the program there, so the code below
    // runs only with options it knows.
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // The upper bound keeps the later cast to quint16 exact: 70000 would otherwise turn into port
    // 4464.
    if (!portOk || port > 0xFFFF) return Fail(QStringLiteral("--port needs a number from 0 to 65535"));
    if (!parser.isSet(scriptOption)) return Fail(QStringLiteral("--script FILE is needed"));

    // The server listens from here on, but it takes up clients only once app.exec runs the event
    // loop. The script, the echo setting and the observer set below are thus in place before the
    // first connection is made.
    ScriptedRoomServer server(nullptr, static_cast<quint16>(port));
    if (!server.isListening()) return Fail(QStringLiteral("cannot listen: ") + server.errorString());
    QString error;
    if (!server.loadScript(parser.value(scriptOption), &error)) return Fail(error);
    server.setEchoSay(parser.isSet(echoOption));

    // Declared in main's own scope because the observer keeps a reference to it while the event
    // loop runs.
    QFile record;
    if (parser.isSet(recordOption)) {
        record.setFileName(parser.value(recordOption));
        if (!record.open(QIODevice::WriteOnly | QIODevice::Append))
            return Fail(record.fileName() + QStringLiteral(": ") + record.errorString());
        server.setReceiveObserver([&record](const QByteArray& bytes) {
            record.write(bytes);
            // Makes the bytes visible to other processes while the server still runs. They would
            // otherwise sit in the buffer and be lost if the program is killed.
            record.flush();
        });
    }

    std::printf("listening on %u\n", static_cast<unsigned>(server.port()));
    // Output to a pipe is buffered and exec does not return while the server runs, so without this
    // a parent process would wait in vain for the port.
    std::fflush(stdout);
    return app.exec();
}
