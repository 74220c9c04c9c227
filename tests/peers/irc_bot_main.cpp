// zelto-irc-bot: a second user for the IRC demo. It connects to an IRC server on 127.0.0.1, joins a
// channel, greets it, welcomes whoever joins, answers what is said to it in the channel or in
// private, and runs until the server closes the connection or it is stopped.
//
//     zelto-irc-bot --port N [--nick NAME] [--channel #NAME] [--greeting TEXT] [--peer NICK]...
//
// A peer is another bot: the bot never answers it, so that two bots do not talk to each other
// for ever.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "tests/peers/irc_bot.h"

namespace {

constexpr int kConnectWaitMs = 10000;

/// The nick of a line's prefix (":nick!user@host"), or "".
QByteArray SourceNick(const QByteArray& line) {
    if (!line.startsWith(':')) return {};
    const qsizetype end = line.indexOf('!');
    return end > 1 ? line.mid(1, end - 1) : QByteArray();
}

/// The words of a line: prefix, command, target, and the text after " :".
struct Parsed {
    QByteArray nick;
    QByteArray command;
    QByteArray target;
    QByteArray text;
};

Parsed Parse(const QByteArray& line) {
    Parsed parsed;
    parsed.nick = SourceNick(line);
    const QList<QByteArray> words = line.split(' ');
    if (words.size() > 1) parsed.command = words[1];
    if (words.size() > 2) parsed.target = words[2].startsWith(':') ? words[2].mid(1) : words[2];
    const qsizetype colon = line.indexOf(" :");
    if (colon >= 0) parsed.text = line.mid(colon + 2);
    return parsed;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({"port", "The server's port on 127.0.0.1.", "N"});
    options.addOption({"nick", "The bot's nick.", "NAME", "alice"});
    options.addOption({"channel", "The channel to join.", "#NAME", "#zelto"});
    options.addOption({"greeting", "What the bot says after joining.", "TEXT", "Hello everybody!"});
    options.addOption({"peer", "Another bot, never answered (may be repeated).", "NICK"});
    options.process(app);
    const quint16 port = static_cast<quint16>(options.value("port").toUInt());
    const QByteArray channel = options.value("channel").toUtf8();
    const QByteArray greeting = options.value("greeting").toUtf8();
    peers::IrcBot bot(options.value("nick"));
    const QByteArray nick = bot.Nick().toUtf8();
    QList<QByteArray> peerNicks;
    for (const QString& peer : options.values("peer")) peerNicks.append(peer.toUtf8().toLower());
    if (port == 0 || !bot.Connect(port, kConnectWaitMs)) {
        std::fprintf(stderr, "zelto-irc-bot: cannot reach an IRC server on 127.0.0.1:%u\n", port);
        return 1;
    }
    bot.SetLineObserver([&](const QByteArray& line) {
        const Parsed parsed = Parse(line);
        if (parsed.nick.isEmpty() || parsed.nick == nick || peerNicks.contains(parsed.nick.toLower())) return;
        if (parsed.command == "JOIN") {
            bot.Say(channel,
                    "Welcome to " + channel + ", " + parsed.nick + "! Type /help to see the commands.");
        } else if (parsed.command == "PRIVMSG" && parsed.target == nick) {
            bot.Say(parsed.nick, "You told me: " + parsed.text);
        } else if (parsed.command == "PRIVMSG" && parsed.text.contains("\x01"
                                                                       "ACTION")) {
            bot.Send("PRIVMSG " + channel +
                     " :\x01"
                     "ACTION waves back at " +
                     parsed.nick + "\x01");
        } else if (parsed.command == "PRIVMSG" && parsed.text.toLower().contains(nick.toLower())) {
            bot.Say(channel, parsed.nick + ": you said \"" + parsed.text + "\"");
        }
    });
    bot.Join(channel);
    bot.Say(channel, greeting);
    // the bot ends with its connection
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!bot.IsConnected()) app.quit();
    });
    watch.start(200);
    return app.exec();
}
