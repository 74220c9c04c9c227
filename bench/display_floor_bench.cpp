// The floor of this stack for a chat flood: the fastest a QTextEdit takes the same styled runs that
// the chat display shows, with nothing of the chat in between. The runs come pre-parsed from a file
// (written by bench/flood_bench.py), one a line: "FLAGS<TAB>RRGGBB<TAB>TEXT", FLAGS of b (bold),
// i (italic), u (underline), l (a link) or "-", TEXT with "\n" for a line end. They are appended
// through a private cursor kept at the end, one edit block per slice of about 64 KiB, and after
// each slice the view scrolls to the end and the event loop turns, as the chat window's receive
// loop does. Prints the bytes, the seconds, the rate (MB/s), and the seconds per 1,000 lines at the
// start (the first 10% of the lines) and at the end (the last 10%), from the times at which the
// slices ended, so that the growth of the cost can be set beside the chat display's.
//
//   bench_display_floor_bench RUNS_FILE
#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr qsizetype kSliceBytes = 64 << 10;
constexpr double kTenth = 0.1;
constexpr double kLinesPerRate = 1000;

// The line count at the end of a slice, and when that was.
struct Mark {
    double seconds;
    qsizetype lines;
};

// When the line count passed a point, between the two slice ends around it.
double TimeReaching(const std::vector<Mark>& marks, double lines) {
    for (size_t i = 1; i < marks.size(); ++i) {
        if (static_cast<double>(marks[i].lines) < lines) continue;
        const Mark& a = marks[i - 1];
        const Mark& b = marks[i];
        const double share = (lines - static_cast<double>(a.lines)) / static_cast<double>(b.lines - a.lines);
        return a.seconds + (b.seconds - a.seconds) * share;
    }
    return marks.empty() ? 0 : marks.back().seconds;
}

struct Run {
    QTextCharFormat format;
    QString text;
};

std::vector<Run> ReadRuns(const QString& path, qsizetype* bytes) {
    std::vector<Run> runs;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return runs;
    *bytes = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().chopped(1);
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 3) continue;
        Run run;
        const QByteArray& flags = fields[0];
        run.format.setFontWeight(flags.contains('b') ? QFont::Bold : QFont::Normal);
        run.format.setFontItalic(flags.contains('i'));
        run.format.setFontUnderline(flags.contains('u') || flags.contains('l'));
        run.format.setForeground(QColor(QString::fromLatin1("#" + fields[1])));
        if (flags.contains('l')) run.format.setAnchor(true);
        QByteArray text = fields.mid(2).join('\t');
        text.replace("\\n", "\n");
        run.text = QString::fromLatin1(text);
        *bytes += text.size();
        runs.push_back(run);
    }
    return runs;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RUNS_FILE\n", argv[0]);
        return 2;
    }
    qsizetype bytes = 0;
    const std::vector<Run> runs = ReadRuns(QString::fromLocal8Bit(argv[1]), &bytes);
    QTextEdit edit;
    edit.setReadOnly(true);
    edit.setUndoRedoEnabled(false);
    edit.resize(440, 220);
    edit.show();
    QTextCursor cursor(edit.document());
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<Mark> marks{{0, 0}};
    qsizetype slice = 0;
    qsizetype lines = 0;
    cursor.beginEditBlock();
    for (const Run& run : runs) {
        cursor.insertText(run.text, run.format);
        slice += run.text.size();
        lines += run.text.count(QLatin1Char('\n'));
        if (slice < kSliceBytes) continue;
        cursor.endEditBlock();
        edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        marks.push_back({elapsed(), lines});
        cursor.beginEditBlock();
        slice = 0;
    }
    cursor.endEditBlock();
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const double seconds = elapsed();
    marks.push_back({seconds, lines});
    const double tenth = std::max(static_cast<double>(lines) * kTenth, 1.0);
    const double startPer1000 = TimeReaching(marks, tenth) / tenth * kLinesPerRate;
    const double endPer1000 =
        (seconds - TimeReaching(marks, static_cast<double>(lines) - tenth)) / tenth * kLinesPerRate;
    std::printf("%lld %.3f %.3f %.6f %.6f\n", static_cast<long long>(bytes), seconds,
                static_cast<double>(bytes) / 1e6 / seconds, startPer1000, endPer1000);
    return 0;
}
