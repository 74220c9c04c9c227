// Decoding speed of the GIF reader against giflib's DGifSlurp on the same bytes in memory. The pictures
// are two of the test fixtures and larger ones made here with giflib's encoder; after the runs a table
// gives both decoders' rates in pixels a second and their ratio.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "views/gif_reader.h"

#if ZELTO_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

// Holds the encoded GIF bytes, not decoded pixels. pixels is width times height and turns a time
// per decode into a pixel rate. The benchmarks keep pointers to these objects.
struct Picture {
    std::string name;
    std::vector<std::uint8_t> bytes;
    long long pixels = 0;
};

// A fixture that can't be opened gives an empty vector and no error here; the probe in AddPictures
// decides whether the picture is used.
std::vector<std::uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(ZELTO_SOURCE_DIR) + "/tests/image/fixtures/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#if ZELTO_HAVE_GIFLIB

// Borrows the picture's bytes, which must outlive the decode. position never passes the vector's
// size, so the subtraction in ReadFromMemory can't wrap.
struct MemoryInput {
    const std::vector<std::uint8_t>* bytes;
    std::size_t position;
};

// giflib's input callback. A request is cut to what is left: with 10 bytes left and 256 asked for,
// it copies 10 and returns 10. At the end it returns 0, and giflib takes a short count as a failed
// read.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    const std::size_t left = input->bytes->size() - input->position;
    const std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(count));
    std::memcpy(out, input->bytes->data() + input->position, n);
    input->position += n;
    return static_cast<int>(n);
}

// giflib's output callback; returning any number other than count would tell the encoder that the
// write failed.
int WriteToMemory(GifFileType* gif, const GifByteType* data, int count) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

// A picture of width by height pixels of 8 bits: a smooth pattern with some noise (photo-like runs)
// or pure noise (short strings, the table fills and clears often).
std::vector<std::uint8_t> Encode(int width, int height, bool noisy, bool interlaced) {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToMemory, &error);
    GifColorType colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = GifColorType{GifByteType(i), GifByteType(255 - i), GifByteType(i / 2)};
    ColorMapObject* map = GifMakeMapObject(256, colors);
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
    // The fixed seed gives the same picture on each run, so rates can be compared between runs.
    std::mt19937 random(7);
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    const auto rowOf = [&](int y) {
        for (int x = 0; x < width; ++x) {
            // Bands 6 pixels wide and 5 high: x 13, y 11 gives 2 + 2 = 4, and about one pixel in
            // 16 becomes 5 instead.
            const unsigned smooth = static_cast<unsigned>((x / 6 + y / 5) & 0xFF);
            line[static_cast<std::size_t>(x)] =
                noisy ? static_cast<GifPixelType>(random() & 0xFF)
                      : static_cast<GifPixelType>((random() % 16 == 0) ? (smooth + 1) & 0xFF : smooth);
        }
    };
    // giflib writes lines in the order they come, so an interlaced picture needs its rows in the
    // format's four passes. For a height of 10 that is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7,
    // 9.
    if (interlaced) {
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = start[pass]; y < height; y += step[pass]) {
                rowOf(y);
                EGifPutLine(gif, line.data(), width);
            }
        }
    } else {
        for (int y = 0; y < height; ++y) {
            rowOf(y);
            EGifPutLine(gif, line.data(), width);
        }
    }
    // Closing writes the last bytes through WriteToMemory, so it has to come before out is
    // returned.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

#endif

// The one list shared by registration, the runs and the final table. It must not grow once main
// has registered pointers to its elements, since a reallocation would leave them dangling.
std::vector<Picture>& Pictures() {
    static std::vector<Picture> pictures;
    return pictures;
}

void AddPictures() {
    auto add = [](const std::string& name, std::vector<std::uint8_t> bytes) {
        // Each picture is decoded once before it is listed; one that fails is named on stderr and
        // left out of both decoders' runs.
        CGifReader probe(bytes.data(), bytes.size(), nullptr);
        if (!probe.m_ok) {
            std::fprintf(stderr, "%s does not decode: %s\n", name.c_str(), probe.m_errorText);
            return;
        }
        DeleteObject(probe.GetBitmap());
        Pictures().push_back(
            Picture{name, std::move(bytes), static_cast<long long>(probe.m_width) * probe.m_height});
    };
    add("fixture_100x60", ReadFixture("good_100x60_8bit.gif"));
    add("fixture_200x200_noise", ReadFixture("good_200x200_noise_full_table.gif"));
#if ZELTO_HAVE_GIFLIB
    add("smooth_640x480", Encode(640, 480, false, false));
    add("smooth_1600x1200", Encode(1600, 1200, false, false));
    add("smooth_1600x1200_interlaced", Encode(1600, 1200, false, true));
    add("noise_1024x1024", Encode(1024, 1024, true, false));
#endif
}

// A full decode per iteration, with the bitmap's deletion inside the timed loop, so bitmaps don't
// pile up over thousands of iterations.
void DecodeWithReader(benchmark::State& state, const Picture* picture) {
    for (auto _ : state) {
        CGifReader reader(picture->bytes.data(), picture->bytes.size(), nullptr);
        if (!reader.m_ok) {
            state.SkipWithError(reader.m_errorText);
            break;
        }
        DeleteObject(reader.GetBitmap());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(picture->bytes.size()));
    // The library multiplies this value by the iterations and divides by the time: 6,000 pixels
    // over 1,000 iterations in 0.01 s make 600 million a second.
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(picture->pixels),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

#if ZELTO_HAVE_GIFLIB
void DecodeWithGiflib(benchmark::State& state, const Picture* picture) {
    for (auto _ : state) {
        // A new input for each iteration starts at position 0; a shared one would be at its end
        // after the first decode.
        MemoryInput input{&picture->bytes, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&input, ReadFromMemory, &error);
        if (!gif || DGifSlurp(gif) != GIF_OK) {
            state.SkipWithError("giflib could not decode the picture");
            // gif is null when opening failed, and only a handle that did open is closed.
            if (gif) DGifCloseFile(gif, &error);
            break;
        }
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        DGifCloseFile(gif, &error);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(picture->bytes.size()));
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(picture->pixels),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
#endif

// Keeps each run's time per decode, so that the two decoders can be compared at the end.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Failed runs and runs without iterations are left out, so PrintComparison finds no
            // entry for them. The adjusted time is per iteration in the run's own unit: 250
            // microseconds divided by 1e6 is stored as 0.00025 s.
            if (!run.error_occurred && run.iterations > 0)
                seconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        // The base class still has to print the usual console table.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

void PrintComparison(const CollectingReporter& reporter) {
    std::printf("\n%-30s %10s %14s %14s %8s\n", "picture", "bytes", "reader Mpx/s", "giflib Mpx/s", "ratio");
    for (const Picture& picture : Pictures()) {
        const auto ours = reporter.seconds.find("reader/" + picture.name);
        const auto theirs = reporter.seconds.find("giflib/" + picture.name);
        if (ours == reporter.seconds.end()) continue;
        const double oursRate = static_cast<double>(picture.pixels) / ours->second / 1e6;
        if (theirs == reporter.seconds.end()) {
            std::printf("%-30s %10zu %14.1f %14s %8s\n", picture.name.c_str(), picture.bytes.size(), oursRate,
                        "-", "-");
            continue;
        }
        const double theirsRate = static_cast<double>(picture.pixels) / theirs->second / 1e6;
        std::printf("%-30s %10zu %14.1f %14.1f %8.2f\n", picture.name.c_str(), picture.bytes.size(), oursRate,
                    theirsRate, oursRate / theirsRate);
    }
    std::printf("(ratio: the reader's rate over giflib's; the reader's time includes making the bitmap)\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The list must be complete before the loop below, which hands out addresses of its elements.
    AddPictures();
    for (const Picture& picture : Pictures()) {
        benchmark::RegisterBenchmark(("reader/" + picture.name).c_str(), DecodeWithReader, &picture)
            ->Unit(benchmark::kMicrosecond);
#if ZELTO_HAVE_GIFLIB
        benchmark::RegisterBenchmark(("giflib/" + picture.name).c_str(), DecodeWithGiflib, &picture)
            ->Unit(benchmark::kMicrosecond);
#endif
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintComparison(reporter);
    return 0;
}
