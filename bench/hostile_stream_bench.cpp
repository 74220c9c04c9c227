// What a hostile server's streams cost next to ordinary chat text: each stream is handed to the room
// protocol engine in 64 KiB reads the way the receive loop hands them over (the unfinished tail of a
// read kept in front of the next, and dropped once it passes the receive loop's bound), into a real
// chat display (offscreen) and into a display without a window (the engine's own cost). It prints the
// time per MiB of each stream and its ratio to that of ordinary chat text; the goal is a ratio of at
// most 3 for every stream. Beside it stands the floor of the stack for the same stream: a bare
// QTextEdit appending the text the display ended up showing, one paragraph per line, in 64 KiB edit
// blocks with a scroll and an event-loop turn after each, and that floor's own ratio to ordinary text.
// (The floor takes the display's paragraphs as they are; it shows plain text in one look.) Each
// time is the median of three runs, after a warm-up that loads the fonts.
//
//   bench_hostile_stream_bench [MiB per stream, default 1]
#include <sys/resource.h>

#include <QApplication>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/feed_in_pieces.h"
#include "platform/wnd/win_types.h"
#include "platform/wnd/wnd.h"
#include "protocol/room_protocol.h"
#include "shell/chat_state.h"
#include "views/pg_edit.h"

namespace {

constexpr std::size_t kReadSize = 64u << 10;
constexpr std::size_t kMiB = 1u << 20;
/// Where the display continues a long line in a new paragraph.
constexpr std::size_t kLongLineChars = 4096;

std::string Repeat(const std::string& piece, std::size_t size, const std::string& tail = "") {
    std::string out;
    out.reserve(size + piece.size() + tail.size());
    while (out.size() + tail.size() < size) out += piece;
    return out + tail;
}

std::string OrdinaryText(std::size_t size) {
    const std::string esc = "\x1b";
    const std::vector<std::string> lines = {
        "<b>alice</b>: hello there, how is everybody doing tonight in the lobby?\r\n",
        "bob says, \"has anyone seen the new <a href=\"http://example.org/news/today\">news page</a>?\"\r\n",
        esc + "[1;32mcarol" + esc + "[0m waves at everyone and smiles.\r\n",
        "<i>dave whispers to you:</i> meet me in the <u>garden</u> later < 10 minutes\r\n",
        "frank: ok :) see you all tomorrow, it is getting late over here <3\r\n",
        "erin has entered the room.\r\n",
    };
    return MixedLines(lines, 7, size);
}

struct Stream {
    const char* name;
    std::string bytes;
};

std::vector<Stream> Streams(std::size_t size) {
    return {
        {"ordinary chat text", OrdinaryText(size)},
        {"\"<a \" and no tag end", Repeat("<a ", size, "\n")},
        {"\"<user\" and a far \">\"", Repeat("<user", size, ">\n")},
        {"0x01 \"<begin><\" LF", Repeat("\x01<begin><\n", size, "<end>\n")},
        {"0x01 \"<begin>\" LF, then a broken tag", Repeat("\x01<begin>\n", size, "<\n<end>\n")},
        {"ESC and no final letter", Repeat("\x1b", size, "\n")},
        {"\"<x\" on one line", Repeat("<x", size)},
        {"links with no closing tag", Repeat("<a href=x>", size, "\n")},
        {"a block that never ends (x8)", "\x01<begin>\n" + Repeat("<user> someone\n", size * 8)},
    };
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

/// The receive loop's hand-over: reads of kReadSize behind the kept tail, the event loop turning
/// after each as it does between the loop's slices.
void Feed(CRoomProtocol& engine, const std::string& stream) {
    FeedInPieces(engine, stream, kReadSize, [] { QCoreApplication::processEvents(); });
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The display's plain text, as its save writes it.
std::string ShownText(CPGEdit* display) {
    std::string text;
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return text;
    if (display->SaveTextToFile(fileno(file))) {
        std::rewind(file);
        char buffer[1 << 16];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    }
    std::fclose(file);
    return text;
}

/// The fastest a bare QTextEdit of the display's size shows the text: the floor of this stack.
double QtFloor(const std::string& shown) {
    QTextEdit edit;
    edit.setReadOnly(true);
    edit.setUndoRedoEnabled(false);
    edit.setGeometry(30, 30, 440, 220);
    edit.show();
    // the display's paragraphs: its lines, a long one in pieces of kLongLineChars as it continues
    // them (a bare QTextEdit lays out one very long paragraph in quadratic time)
    QString text;
    text.reserve(static_cast<qsizetype>(shown.size()));
    std::size_t column = 0;
    for (const char c : shown) {
        if (c == '\r') continue;
        if (c != '\n' && column == kLongLineChars) {
            text += QChar('\n');
            column = 0;
        }
        text += QChar::fromLatin1(c);
        column = c == '\n' ? 0 : column + 1;
    }
    QTextCursor cursor(edit.document());
    return Seconds([&] {
        qsizetype at = 0;
        while (at < text.size()) {
            const qsizetype slice = std::min<qsizetype>(text.size() - at, kReadSize);
            cursor.beginEditBlock();
            cursor.insertText(text.mid(at, slice));
            cursor.endEditBlock();
            edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
            at += slice;
        }
        edit.document()->size();  // the layout of what is left
    });
}

double IntoDisplay(const std::string& stream, std::string* shown) {
    CWnd window;
    window.CreateEx(0, nullptr, "chat", WS_OVERLAPPED | WS_VISIBLE, CRect(30, 30, 490, 330), nullptr, 0);
    auto* display = new CPGEdit;
    display->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, CRect(2, 2, 442, 222),
                    &window, 1002);
    display->SetControlFlags(0x2410, TRUE);
    display->CacheDocument();
    PrepareState(display);
    CRoomProtocol engine;
    const double seconds = Seconds([&] {
        Feed(engine, stream);
        display->ScrollToEnd();
        display->GetDocumentHeight();  // the layout of what is left, as the next paint would need it
    });
    *shown = ShownText(display);
    display->DestroyWindow();
    delete display;
    window.DestroyWindow();
    return seconds;
}

double IntoDiscardingDisplay(const std::string& stream) {
    CPGEdit display;  // no window: what it is sent goes nowhere
    PrepareState(&display);
    CRoomProtocol engine;
    return Seconds([&] { Feed(engine, stream); });
}

/// The median of three runs: one run on a shared machine is easily off by a third.
double Median(const std::function<double()>& run) {
    double times[3] = {run(), run(), run()};
    std::sort(std::begin(times), std::end(times));
    return times[1];
}

long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double mib = argc > 1 ? std::max(0.01, std::atof(argv[1])) : 1.0;
    const auto size = static_cast<std::size_t>(mib * static_cast<double>(kMiB));
    std::printf("%-40s %6s %12s %13s %10s %11s %10s %8s %12s\n", "stream", "MiB", "engine s/MiB",
                "display s/MiB", "x ordinary", "floor s/MiB", "floor x or", "x floor", "peak RSS MiB");
    double ordinary = 0;
    double ordinaryFloor = 0;
    const std::vector<Stream> streams = Streams(size);
    // the first display and text edit of a process load fonts and fill caches: not a stream's cost
    {
        std::string shown;
        IntoDisplay(streams.front().bytes.substr(0, kReadSize), &shown);
        QtFloor(shown);
    }
    for (const Stream& stream : streams) {
        const double megabytes = static_cast<double>(stream.bytes.size()) / static_cast<double>(kMiB);
        const double engine = Median([&] { return IntoDiscardingDisplay(stream.bytes); }) / megabytes;
        std::string shown;
        const double display = Median([&] { return IntoDisplay(stream.bytes, &shown); }) / megabytes;
        const double floor = Median([&] { return QtFloor(shown); }) / megabytes;
        if (ordinary == 0) ordinary = display;
        if (ordinaryFloor == 0) ordinaryFloor = floor;
        // a stream that shows (next to) nothing has no floor to be measured against
        char versusFloor[16] = "-";
        if (shown.size() >= kMiB / 16)
            std::snprintf(versusFloor, sizeof versusFloor, "%.2f", display / floor);
        std::printf("%-40s %6.2f %12.4f %13.4f %10.2f %11.4f %10.2f %8s %12.1f\n", stream.name, megabytes,
                    engine, display, display / ordinary, floor, floor / ordinaryFloor, versusFloor,
                    static_cast<double>(PeakRssKiB()) / 1024.0);
        std::fflush(stdout);
    }
    return 0;
}
