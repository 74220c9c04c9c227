// Speed of the IRC client's line handling: 16 MiB of typical server lines (channel and private
// messages, actions, joins and parts, nick changes, numerics of the welcome, the message of the day,
// names and the channel list) handed over in socket-sized pieces the way the receive loop does,
// the unconsumed tail of a piece kept in front of the next. Two runs over the same bytes:
//   irc     - the client into a chat display whose window is never created, so every call into
//             the display returns at once: the client's own cost;
//   memchr  - a memchr scan for line feeds over the same pieces: the floor of touching every byte.
// After the runs a table gives the rates in MB/s and their ratio.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/feed_in_pieces.h"
#include "platform/app/bounded_copy.h"
#include "protocol/irc_protocol.h"
#include "shell/chat_state.h"
#include "views/pg_edit.h"

namespace {

constexpr std::size_t kStreamSize = 16u << 20;
constexpr int kPieceSize = 4096;

const std::string& Stream() {
    static const std::string stream = [] {
        const std::vector<std::string> lines = {
            ":alice!~alice@host-17.example.net PRIVMSG #zelto :hello there, how is everybody doing "
            "tonight?\r\n",
            ":bob!~bob@10.1.2.3 PRIVMSG #zelto :has anyone seen the new \x02news page\x02 yet? it is "
            "great\r\n",
            ":carol!carol@example.org PRIVMSG #zelto :\x01"
            "ACTION waves at everyone and smiles\x01\r\n",
            ":dave!~d@h.example PRIVMSG me :psst, meet me in #garden later, ok?\r\n",
            ":erin!~erin@192.0.2.7 JOIN :#zelto\r\n",
            ":erin!~erin@192.0.2.7 PART #zelto :see you all tomorrow\r\n",
            ":frank!~f@f.example NICK :frankie\r\n",
            ":frankie!~f@f.example NICK :frank\r\n",
            ":irc.example.net 372 me :- Welcome to the example network, be nice and have fun\r\n",
            ":irc.example.net 001 me :Welcome to the Internet Relay Network me!~me@127.0.0.1\r\n",
            ":irc.example.net 322 me #zelto 42 :the zelto chat channel, all welcome\r\n",
            ":irc.example.net 353 me = #zelto :@alice +bob carol dave erin frank grace heidi\r\n",
            ":irc.example.net NOTICE me :*** You are connected to irc.example.net\r\n",
            "PING :irc.example.net\r\n",
        };
        std::string out = MixedLines(lines, 14, kStreamSize);
        out.resize(kStreamSize);
        return out;
    }();
    return stream;
}

/// Hands the stream to the client in pieces, keeping the unconsumed tail like the receive loop.
void FeedStream(CIrcProtocol& client) {
    FeedInPieces(client, Stream(), kPieceSize);
}

void IntoDiscardingDisplay(benchmark::State& state) {
    CPGEdit display;  // no window: every message it sends goes nowhere
    ChatState* chat = GetChatState();
    chat->m_display = &display;
    chat->m_socket = nullptr;
    chat->m_userList = nullptr;
    chat->m_showSystemMessages = 1;
    CopyBounded(chat->m_nickname, CHAT_FIELD_SIZE, "me");
    CIrcProtocol client;
    char join[] = ":me!~me@127.0.0.1 JOIN :#zelto";
    client.HandleServerLine(join);
    char end[] = ":irc.example.net 366 me #zelto :End of NAMES list";
    client.HandleServerLine(end);
    for (auto _ : state) FeedStream(client);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Stream().size()));
}

void MemchrScan(benchmark::State& state) {
    const std::string& stream = Stream();
    for (auto _ : state) {
        std::size_t found = 0;
        for (std::size_t at = 0; at < stream.size(); at += kPieceSize) {
            const char* p = stream.data() + at;
            const char* end = p + std::min(static_cast<std::size_t>(kPieceSize), stream.size() - at);
            while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))))
                ++found, ++p;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.iterations > 0)
                seconds[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

double RateOf(const CollectingReporter& reporter, const std::string& name) {
    const double megabytes = static_cast<double>(Stream().size()) / 1e6;
    for (const auto& [run, seconds] : reporter.seconds) {
        if (run.compare(0, name.size(), name) == 0 && seconds > 0) return megabytes / seconds;
    }
    return 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Stream();
    benchmark::RegisterBenchmark("irc", IntoDiscardingDisplay)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("memchr", MemchrScan)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double irc = RateOf(reporter, "irc");
    const double scan = RateOf(reporter, "memchr");
    std::printf("\n%12s %12s %12s\n", "irc MB/s", "memchr MB/s", "irc/memchr");
    std::printf("%12.1f %12.1f %12.4f\n", irc, scan, scan > 0 ? irc / scan : 0.0);
    return 0;
}
