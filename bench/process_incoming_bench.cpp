// Speed of the room protocol engine's incoming stream: 16 MiB of chat text with markup, colour
// sequences, telnet commands and blocks, handed over in socket-sized pieces the way the receive loop
// does (the unconsumed tail of a piece kept in front of the next). Three runs over the same bytes:
//   discard  - the engine into a chat display whose window is never created, so every call into the
//              display returns at once: the engine's own cost;
//   display  - the engine into a real chat display (offscreen), the text kept in its document;
//   memchr   - a memchr scan for "<" over the same pieces: the floor of touching every byte.
// After the runs a table gives the rates in MB/s and their ratio to the memchr scan.
// A second pair of runs feeds 4 MiB of speakers' lines into the display without a window:
//   plain    - the lines as text;
//   avatars  - the same lines, each behind an avatar tag whose picture is in the memory cache of a
//              chat window (avatars shown), so every tag inserts a picture.
// Their rates are printed side by side.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/feed_in_pieces.h"
#include "platform/wnd/win_types.h"
#include "platform/wnd/wnd.h"
#include "protocol/room_protocol.h"
#include "res/chat_resources.h"
#include "res/resource_ids.h"
#include "shell/browser_services.h"
#include "shell/chat_app.h"
#include "shell/chat_dlg.h"
#include "shell/chat_state.h"
#include "views/avatar_cache.h"
#include "views/pg_edit.h"

namespace {

constexpr std::size_t kStreamSize = 16u << 20;
constexpr int kPieceSizes[] = {1024, 4096};

const std::string& Stream() {
    static const std::string stream = [] {
        const std::string esc = "\x1b";
        const std::vector<std::string> lines = {
            "<b>alice</b>: hello there, how is everybody doing tonight in the lobby?\r\n",
            "bob says, \"has anyone seen the new <a href=\"http://example.org/news/today\">news "
            "page</a>?\"\r\n",
            esc + "[1;32mcarol" + esc + "[0m waves at everyone and smiles.\r\n",
            "<i>dave whispers to you:</i> meet me in the <u>garden</u> later < 10 minutes\r\n",
            esc + "[33mThe room is quiet for a moment." + esc + "[0m\r\n",
            "\x01<begin>\n<enter> erin\n<user> erin the bold\n<end>\n",
            "erin has entered the room.\r\n",
            "\xff\xfb\x01\xff\xfd\x03",
            "<hr>\r\n",
            "frank: ok :) see you all tomorrow, it is getting late over here <3\r\n",
            "<user avatar=http://example.org/a/frank.gif name=frank> frank grins.\r\n",
            "<snd=applause>(applause)\r\n",
        };
        std::string out = MixedLines(lines, 11, kStreamSize);
        out.resize(kStreamSize);
        return out;
    }();
    return stream;
}

/// Hands the stream to the engine in pieces, keeping the unconsumed tail like the receive loop.
void FeedStream(CRoomProtocol& engine, int pieceSize) {
    FeedInPieces(engine, Stream(), static_cast<std::size_t>(pieceSize));
}

void PrepareState(CPGEdit* display) {
    ChatState* state = GetChatState();
    state->m_display = display;
    state->m_socket = nullptr;
    state->m_chatDlg = nullptr;
    state->m_monitor = 0;
    state->m_smartScroll = 0;
    state->m_scrollSuspended = 0;
    state->m_showAvatars = 0;
    state->m_playSounds = 0;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Stream().size()));
}

void IntoDiscardingDisplay(benchmark::State& state) {
    CPGEdit display;  // no window: every message it sends goes nowhere
    PrepareState(&display);
    CRoomProtocol engine;
    for (auto _ : state) FeedStream(engine, static_cast<int>(state.range(0)));
    SetBytes(state);
}

void IntoChatDisplay(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CWnd window;
        window.CreateEx(0, nullptr, "chat", WS_OVERLAPPED | WS_VISIBLE, CRect(30, 30, 490, 330), nullptr, 0);
        auto* display = new CPGEdit;
        display->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
                        CRect(2, 2, 442, 222), &window, 1002);
        display->SetControlFlags(0x2410, TRUE);
        display->CacheDocument();
        PrepareState(display);
        CRoomProtocol engine;
        state.ResumeTiming();

        FeedStream(engine, static_cast<int>(state.range(0)));

        state.PauseTiming();
        display->DestroyWindow();
        delete display;
        window.DestroyWindow();
        state.ResumeTiming();
    }
    SetBytes(state);
}

// ---- speakers' lines with and without avatars ----

constexpr std::size_t kTalkSize = 4u << 20;
constexpr int kTalkPiece = 4096;
const char* const kSpeakers[] = {"alice", "bob", "carol", "dave", "erin", "frank"};

/// The talk; with avatars each line starts with its speaker's avatar tag.
const std::string& TalkStream(bool avatars) {
    static std::string streams[2];
    std::string& out = streams[avatars ? 1 : 0];
    if (!out.empty()) return out;
    const std::vector<std::string> says = {
        "says, \"hello there, how is everybody doing tonight in the lobby?\"",
        "says, \"has anyone seen the new <a href=\"http://example.org/news\">news page</a>?\"",
        "waves at everyone and smiles.",
        "says, \"ok, see you all tomorrow, it is getting late over here\"",
    };
    std::mt19937 random(7);
    out.reserve(kTalkSize + 512);
    while (out.size() < kTalkSize) {
        const std::string name = kSpeakers[random() % std::size(kSpeakers)];
        if (avatars) out += "<user avatar=http://example.org/a/" + name + ".gif name=" + name + ">";
        out += name + " " + says[random() % says.size()] + "\r\n";
    }
    return out;
}

/// The bytes of the one avatar picture every key is delivered with.
const std::string kAvatarPicture = ZELTO_SOURCE_DIR "/demo/pictures/alice.gif";
CChatDlg* g_avatarChat = nullptr;

/// The browser: a download is delivered at once, from the picture file.
NPError DeliverAvatar(NPP, const char* url, const char* target) {
    if (target == nullptr && g_avatarChat != nullptr)
        g_avatarChat->StoreDownloadedFile(kAvatarPicture.c_str(), url);
    return NPERR_NO_ERROR;
}

/// Feeds the whole of one talk stream, in pieces like the receive loop.
void FeedTalk(CRoomProtocol& engine, const std::string& stream) {
    FeedInPieces(engine, stream, kTalkPiece);
}

void TalkIntoDiscardingDisplay(benchmark::State& state, bool avatars) {
    QTemporaryDir home;  // the chat window's settings and cache directory
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    RegisterChatResources();
    if (AfxGetApp() != &theApp) state.SkipWithError("no application object");
    NPNetscapeFuncs browser{};
    browser.geturl = DeliverAvatar;
    SetBrowserFunctions(&browser);
    auto* chat = new CChatDlg(IDD_CHAT, nullptr);
    g_avatarChat = chat;
    CPGEdit display;  // no window: every message it sends goes nowhere
    PrepareState(&display);
    ChatState* chatState = GetChatState();
    chatState->m_chatDlg = chat;
    chatState->m_useDiskCache = 0;
    chatState->m_urlFetchTimedOut = 0;
    chatState->m_showAvatars = avatars ? 1 : 0;
    for (const char* name : kSpeakers) {
        const std::string key = std::string("http://example.org/a/") + name + ".gif";
        CPalette palette;
        if (chat->m_avatarCache->GetImage(key.c_str(), 1, 1, 1, 0, &palette) == nullptr)
            state.SkipWithError("the avatar picture did not decode");
    }
    CRoomProtocol engine;
    const std::string& stream = TalkStream(avatars);
    for (auto _ : state) FeedTalk(engine, stream);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
    chatState->m_display = nullptr;
    g_avatarChat = nullptr;
    delete chat;
    SetBrowserFunctions(nullptr);
}

void MemchrScan(benchmark::State& state) {
    const std::string& stream = Stream();
    const auto pieceSize = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        std::size_t found = 0;
        for (std::size_t at = 0; at < stream.size(); at += pieceSize) {
            const char* p = stream.data() + at;
            const char* end = p + std::min(pieceSize, stream.size() - at);
            while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)))))
                ++found, ++p;
        }
        benchmark::DoNotOptimize(found);
    }
    SetBytes(state);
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

void PrintComparison(const CollectingReporter& reporter) {
    const double megabytes = static_cast<double>(Stream().size()) / 1e6;
    std::printf("\n%-8s %12s %12s %12s %16s %16s\n", "piece", "discard MB/s", "display MB/s", "memchr MB/s",
                "discard/memchr", "display/memchr");
    for (int piece : kPieceSizes) {
        const auto rate = [&](const char* name) {
            char key[64];
            std::snprintf(key, sizeof key, "%s/%d", name, piece);
            // The run's name may carry more after the piece size ("/iterations:1").
            const std::size_t length = std::strlen(key);
            for (const auto& [run, seconds] : reporter.seconds) {
                if (run.compare(0, length, key) == 0 && (run.size() == length || run[length] == '/'))
                    return megabytes / seconds;
            }
            return 0.0;
        };
        const double discard = rate("discard");
        const double display = rate("display");
        const double scan = rate("memchr");
        std::printf("%-8d %12.1f %12.3f %12.1f %16.3f %16.5f\n", piece, discard, display, scan,
                    scan > 0 ? discard / scan : 0.0, scan > 0 ? display / scan : 0.0);
    }
    const auto talkRate = [&](const char* name) {
        const auto found = reporter.seconds.find(name);
        return found != reporter.seconds.end() && found->second > 0
                   ? static_cast<double>(TalkStream(std::string(name) == "avatars").size()) / 1e6 /
                         found->second
                   : 0.0;
    };
    const double plain = talkRate("plain");
    const double avatars = talkRate("avatars");
    std::printf("\nspeakers' lines into the display without a window, %d-byte pieces:\n", kTalkPiece);
    std::printf("%-14s %14s %18s\n", "plain MB/s", "avatars MB/s", "avatars/plain");
    std::printf("%-14.2f %14.2f %18.3f\n", plain, avatars, plain > 0 ? avatars / plain : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Stream();
    for (int piece : kPieceSizes) {
        benchmark::RegisterBenchmark("discard", IntoDiscardingDisplay)
            ->Arg(piece)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("display", IntoChatDisplay)
            ->Arg(piece)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark("memchr", MemchrScan)->Arg(piece)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("plain", TalkIntoDiscardingDisplay, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("avatars", TalkIntoDiscardingDisplay, true)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintComparison(reporter);
    return 0;
}
