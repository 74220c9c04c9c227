// The avatar cache in both of its modes, with pictures fetched over loopback HTTP by the host's own
// fetcher: the default picture, the memory list and its bound, the index file and its records read
// back byte by byte, stored copies and their names, and the faults: a damaged or foreign index, a
// locked index, a download that never comes, pictures that do not decode.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QRegularExpression>
#include <cctype>
#include <cstring>
#include <ctime>
#include <fstream>

#include "platform/app/bounded_copy.h"
#include "tests/shell/avatar_fixture.h"
#include "tests/support/fake_clock.h"

namespace chat_dlg_test {
namespace {

// Each picture has its own size, so a test can tell by BitmapSize alone which one it was given.
// Replacing a fixture means changing the matching CSize below too.
constexpr char kFace[] = "/pics/face.gif";        // 12 x 7
constexpr char kOtherFace[] = "/pics/other.gif";  // 17 x 9
constexpr char kThirdFace[] = "/pics/third.gif";  // 24 x 16
const CSize kFaceSize(12, 7);
const CSize kOtherSize(17, 9);
const CSize kThirdSize(24, 16);

// One row of the parameterised tests. The name ends up in the test's name, so it has to be unique
// and made of letters, digits or underscores.
struct Mode {
    const char* name;
    bool diskCache;
};
// GoogleTest finds this by argument-dependent lookup when it prints the parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Mode& mode, std::ostream* out) {
    *out << mode.name;
}
const Mode kModes[] = {{"MemoryOnly", false}, {"DiskCache", true}};

// Every TEST_P on this fixture runs twice, once per row of kModes, so its expectations have to
// hold with and without the index file.
class AvatarCache : public PictureWindowTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        PictureWindowTest::SetUp();
        Serve(kFace, GifFixture("good_12x7_extensions.gif"));
        Serve(kOtherFace, GifFixture("good_17x9_4bit_small_blocks.gif"));
        Serve(kThirdFace, GifFixture("good_24x16_local_table.gif"));
        // A fatal failure inside a helper returns from that helper only. The macro makes it end
        // SetUp as well, and GoogleTest then skips the test body, which would otherwise use a
        // cache that was not set up.
        ASSERT_NO_FATAL_FAILURE(OpenWindowWithCache(GetParam().diskCache));
    }

    // The fixed 0 is the noKeep argument, so a picture returned here stays with the cache and the
    // tests do not delete it. With noDefault set, a picture that can't be had comes back as NULL
    // instead of as the default picture.
    HBITMAP Get(const std::string& key, int noDefault = 0, int mayDownload = 1, CPalette* palette = nullptr) {
        return cache->GetImage(key.c_str(), noDefault, mayDownload, kDownloadSeconds, 0, palette);
    }
};

// The lambda turns the row into the suffix of the test name, as in
// Modes/AvatarCache.<test>/DiskCache, in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Modes, AvatarCache, ::testing::ValuesIn(kModes),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_P(AvatarCache, TheDefaultKeyInAnyCaseGivesTheDefaultPictureAndTouchesNothing) {
    ASSERT_NE(cache->DefaultPicture(), nullptr);
    EXPECT_EQ(BitmapSize(cache->DefaultPicture()), CSize(32, 32));
    // noDefault is 1 here: asking for the default key itself still gives the default picture, as
    // the flag only governs falling back to it.
    for (const char* key : {"$$@#dflt.img", "$$@#DFLT.IMG", "$$@#Dflt.Img"})
        EXPECT_EQ(Get(key, 1), cache->DefaultPicture()) << key;
    EXPECT_TRUE(cache->Entries().empty());
    EXPECT_TRUE(g_urlRequests.empty());
    // This holds in the disk mode too, so the default key is answered before the index is opened
    // or created.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(IndexPath())));
}

TEST_P(AvatarCache, APictureIsFetchedOnceAndThenFoundInMemory) {
    CPalette palette;
    HBITMAP first = Get(Url(kFace), 1, 1, &palette);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(BitmapSize(first), kFaceSize);
    // The picture has 12 x 7 = 84 pixels, yet the palette is expected at the full 256 entries, not
    // at the number of colours used.
    EXPECT_EQ(palette.GetEntryCount(), 256) << "the palette object gets the picture's palette";
    EXPECT_EQ(HttpRequests(), 1);
    ASSERT_EQ(g_urlRequests.size(), 1u);
    EXPECT_FALSE(g_urlRequests[0].hasTarget) << "a download";

    // the key compares without regard to case, and a hit gives the palette again
    CPalette again;
    std::string upper = Url(kFace);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The same handle must come back, not merely an equal picture. With the request count still at
    // 1, that shows the entry in memory answered.
    EXPECT_EQ(Get(upper, 1, 1, &again), first);
    EXPECT_EQ(again.GetEntryCount(), 256);
    EXPECT_EQ(HttpRequests(), 1);
    EXPECT_EQ(cache->Entries().size(), 1u);
}

TEST_P(AvatarCache, TheListHoldsOneEntryMoreThanTheSetting) {
    // With the setting at 1, the third picture pushes one out and two stay. All three are still
    // fetched, as none was asked for before.
    state->m_maxCache = 1;
    for (const char* path : {kFace, kOtherFace, kThirdFace}) EXPECT_NE(Get(Url(path)), nullptr) << path;
    EXPECT_EQ(cache->Entries().size(), 2u);
    EXPECT_EQ(HttpRequests(), 3);
}

// The entry used least recently goes; a hit makes an entry the most recent.
TEST_P(AvatarCache, TheLeastRecentlyUsedEntryIsEvicted) {
    // Without the hit the order of use is face, other, third, so face goes and other is left. With
    // the hit it is other, face, third, so other goes and face is left.
    const struct {
        bool hitFirst;
        const char* keptFirst;
    } rows[] = {{false, kOtherFace}, {true, kFace}};
    for (const auto& row : rows) {
        // Both rows run on the same cache. Entries left by the first row would otherwise take part
        // in the second row's evictions.
        cache->ReleaseAll();
        testsupport::FakeClock clock;
        clock.SetStepPerRead(1);  // the download waits still see time pass
        state->m_maxCache = 1;
        ASSERT_NE(Get(Url(kFace)), nullptr);
        // The steps between requests set the uses clearly apart in time, so the choice of the
        // oldest entry does not hang on a tie.
        clock.Advance(1000);
        ASSERT_NE(Get(Url(kOtherFace)), nullptr);
        clock.Advance(1000);
        if (row.hitFirst) {
            ASSERT_NE(Get(Url(kFace)), nullptr);
        }
        clock.Advance(1000);
        ASSERT_NE(Get(Url(kThirdFace)), nullptr);
        ASSERT_EQ(cache->Entries().size(), 2u);
        // The survivor stands first and the new picture last, so this checks the order of the list
        // as well as which entry was evicted.
        EXPECT_EQ(std::string(cache->Entries()[0]->key), Url(row.keptFirst)) << "hit first: " << row.hitFirst;
        EXPECT_EQ(std::string(cache->Entries()[1]->key), Url(kThirdFace));
    }
}

TEST_P(AvatarCache, WithoutDownloadsAnUnknownPictureIsTheDefaultOrNothing) {
    // In the disk mode this first call also appends a placeholder record to the index, so the
    // second call takes another path there. Both modes still have to give the same results and
    // keep no entry in memory.
    EXPECT_EQ(Get(Url(kFace), 0, 0), cache->DefaultPicture());
    EXPECT_EQ(Get(Url(kFace), 1, 0), nullptr);
    EXPECT_TRUE(g_urlRequests.empty());
    EXPECT_TRUE(cache->Entries().empty());
}

// Files that yield no picture: each request gives NULL, and the kept empty entry answers later
// requests for the key without another download.
TEST_P(AvatarCache, APictureThatDoesNotDecodeGivesNothingAndIsNotFetchedAgain) {
    const struct {
        const char* path;
        QByteArray body;
    } files[] = {
        {"/bad/text.gif", QByteArray("<h1>not a picture</h1>")},
        {"/bad/empty.gif", QByteArray()},
        {"/bad/over_the_bound.gif", GifFixture("bad_bound_over.gif")},
        {"/bad/cut.gif", GifFixture("bad_cut_in_lzw_data.gif")},
    };
    for (const auto& file : files) {
        Serve(file.path, file.body);
        // The request counter runs on from row to row, so each row compares with its own starting
        // value.
        const int before = HttpRequests();
        // noDefault is 0 and the result is still NULL: a picture that arrived but can't be decoded
        // is not replaced by the default picture, unlike one that never arrived.
        EXPECT_EQ(Get(Url(file.path)), nullptr) << file.path;
        EXPECT_EQ(HttpRequests(), before + 1) << file.path;
        EXPECT_EQ(Get(Url(file.path)), nullptr) << file.path;
        EXPECT_EQ(HttpRequests(), before + 1) << file.path << ": asked again";
    }
}

// A download that never comes (the server has no such picture) ends with the wait: the default
// picture; while the time-out mark stands nothing more is fetched.
TEST_P(AvatarCache, ADownloadThatNeverComesGivesTheDefaultPicture) {
    // The fourth argument is the wait in seconds. One second is enough because nothing will
    // arrive, and it keeps the test short.
    EXPECT_EQ(cache->GetImage(Url("/missing.gif").c_str(), 0, 1, 1, 0, nullptr), cache->DefaultPicture());
    EXPECT_EQ(state->m_urlFetchTimedOut, 1);
    // This picture is served and would load, so NULL here comes from the time-out mark alone. The
    // single recorded request is the one for the missing picture.
    EXPECT_EQ(cache->GetImage(Url(kFace).c_str(), 1, 1, 1, 0, nullptr), nullptr);
    EXPECT_EQ(g_urlRequests.size(), 1u) << "no request while the mark stands";
}

TEST_P(AvatarCache, WithNoKeepAFreshPictureBelongsToTheCaller) {
    // The fifth argument, noKeep, is 1: the fresh picture is handed over without an entry in the
    // list, so nothing else will free it and the test has to delete it.
    HBITMAP picture = cache->GetImage(Url(kFace).c_str(), 1, 1, kDownloadSeconds, 1, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(BitmapSize(picture), kFaceSize);
    EXPECT_TRUE(cache->Entries().empty());
    DeleteObject(picture);
}

TEST_P(AvatarCache, AKeyIsKeptInMemoryUpTo151Characters) {
    // The path alone has 1 + 300 + 4 = 305 characters, so the whole URL is well past the limit of
    // the stored key.
    const std::string longPath = "/" + std::string(300, 'p') + ".gif";
    Serve(longPath, GifFixture("good_12x7_extensions.gif"));
    EXPECT_NE(Get(Url(longPath)), nullptr);
    ASSERT_EQ(cache->Entries().size(), 1u);
    EXPECT_EQ(std::string(cache->Entries()[0]->key), Url(longPath).substr(0, 151));
    // The asked key is longer than the kept one and must still match it. A comparison over the
    // full length would miss and raise the request count to 2.
    EXPECT_NE(Get(Url(longPath)), nullptr);
    EXPECT_EQ(HttpRequests(), 1);
}

// ---- the memory-only mode ----

class AvatarMemoryCache : public PictureWindowTest {
protected:
    // Only one picture is served here. The other one reaches the cache as a local file delivered
    // by the test itself.
    void SetUp() override {
        PictureWindowTest::SetUp();
        Serve(kFace, GifFixture("good_12x7_extensions.gif"));
        ASSERT_NO_FATAL_FAILURE(OpenWindowWithCache(false));
    }
    HBITMAP Get(const std::string& key, int noDefault = 0) {
        return cache->GetImage(key.c_str(), noDefault, 1, kDownloadSeconds, 0, nullptr);
    }
};

// Any delivery ends a download wait; another picture's delivery does not become the asked one.
TEST_F(AvatarMemoryCache, AnotherPicturesDeliveryIsNotTakenForTheAskedOne) {
    const std::string otherFile = home.path("other.gif");
    std::ofstream(otherFile, std::ios::binary) << GifFixture("good_17x9_4bit_small_blocks.gif").toStdString();
    // The fetcher is swapped for one that records the request, and the answer below hands over a
    // different picture under that picture's own URL.
    browser.geturl = RecordUrlRequest;
    g_answerDownload = [this, otherFile](const UrlRequest&) {
        dlg()->StoreDownloadedFile(otherFile.c_str(), Url(kOtherFace).c_str());
    };
    // The wait ends with a delivery but no entry for the asked key, so the result follows
    // noDefault: first the default picture, then NULL.
    EXPECT_EQ(Get(Url(kFace)), cache->DefaultPicture());
    EXPECT_EQ(Get(Url(kFace), 1), nullptr);
    EXPECT_TRUE(cache->Entries().empty()) << "nothing kept under the asked key";
    // Nothing is remembered about the failed request, in contrast to a picture that doesn't
    // decode. No time-out mark stands either, or the second request would not have gone out.
    EXPECT_EQ(g_urlRequests.size(), 2u) << "asked again";

    // With the real fetcher back, the same key loads normally, so the wrong delivery left nothing
    // behind that blocks it.
    browser.geturl = FetchPicture;
    EXPECT_EQ(BitmapSize(Get(Url(kFace))), kFaceSize);
}

// ---- the disk cache ----

class AvatarDiskCache : public PictureWindowTest {
protected:
    void SetUp() override {
        PictureWindowTest::SetUp();
        Serve(kFace, GifFixture("good_12x7_extensions.gif"));
        Serve(kOtherFace, GifFixture("good_17x9_4bit_small_blocks.gif"));
        ASSERT_NO_FATAL_FAILURE(OpenWindowWithCache(true));
    }
    HBITMAP Get(const std::string& key, int noDefault = 0, int mayDownload = 1) {
        return cache->GetImage(key.c_str(), noDefault, mayDownload, kDownloadSeconds, 0, nullptr);
    }
    // Sorting by name gives a fixed order, which lets a test compare the whole list and so catch
    // any extra file as well.
    QStringList CacheFiles() const {
        return QDir(QString::fromStdString(CacheDir())).entryList(QDir::Files, QDir::Name);
    }
    // WriteOnly truncates, so the given bytes become the whole index and replace whatever was
    // there.
    void WriteIndex(const QByteArray& bytes) const {
        QFile file(QString::fromStdString(IndexPath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Builds a record with the same Encode the cache's code provides. A mistake in the layout
    // shared by Encode and Decode would not show through this helper, which is why one test below
    // spells out the bytes by hand.
    static QByteArray Record(const std::string& key, const std::string& file, std::int32_t time = 0) {
        AvatarIndexRecord record;
        CopyBounded(record.key, sizeof record.key, key.c_str());
        CopyBounded(record.file, sizeof record.file, file.c_str());
        record.time = time;
        QByteArray bytes(static_cast<qsizetype>(INDEX_RECORD_SIZE), '\0');
        record.Encode(reinterpret_cast<unsigned char*>(bytes.data()));
        return bytes;
    }
};

// The 172 bytes a first lookup without a download appends, written out by hand.
TEST_F(AvatarDiskCache, TheFirstLookupCreatesTheIndexWithOnePlaceholderRecord) {
    const std::string key = Url(kFace);
    // The record carries the real time, so it is checked against readings taken just before and
    // just after the lookup, in whole seconds.
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    EXPECT_EQ(Get(key, 0, 0), cache->DefaultPicture());
    const auto after = static_cast<std::uint32_t>(std::time(nullptr));

    const QByteArray bytes = IndexBytes();
    ASSERT_EQ(bytes.size(), 172);
    // Layout: the key from byte 0, the file name from byte 150, the time in bytes 168 to 171. The
    // buffer starts as zeros, so the comparison also demands that the unused rest of both text
    // fields is zero.
    QByteArray expected(172, '\0');
    expected.replace(0, static_cast<qsizetype>(key.size()), key.c_str());
    expected.replace(150, 12, "$$@#DFLT.IMG");
    // The time is left out here because it differs from run to run. Hex makes a mismatch readable
    // in the failure message.
    EXPECT_EQ(bytes.left(168).toHex(), expected.left(168).toHex());
    const auto* time = reinterpret_cast<const unsigned char*>(bytes.constData() + 168);
    // The time is stored lowest byte first. The top byte is widened to unsigned before the shift,
    // since shifting a value of 128 or more by 24 would not fit a signed int.
    const std::uint32_t stamp = time[0] | (time[1] << 8) | (time[2] << 16) | (std::uint32_t{time[3]} << 24);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);

    // asked again: the placeholder answers, without a download and without a second record
    EXPECT_EQ(Get(key, 1, 1), nullptr);
    EXPECT_EQ(Get(key, 0, 1), cache->DefaultPicture());
    EXPECT_TRUE(g_urlRequests.empty());
    EXPECT_EQ(IndexBytes().size(), 172);
}

TEST_F(AvatarDiskCache, ADownloadedGifIsStoredUnderAQovNameAndNamedInItsRecord) {
    HBITMAP picture = Get(Url(kFace));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(BitmapSize(picture), kFaceSize);

    const std::vector<AvatarIndexRecord> records = IndexRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].key, Url(kFace).c_str());
    const QString stored = QString::fromLatin1(records[0].file);
    // The longest name this allows is 3 + 4 + 4 = 11 characters, such as QOV12AB.GIF, which stays
    // within the 12 checked below.
    EXPECT_TRUE(QRegularExpression("^QOV[0-9A-F]{1,4}\\.GIF$").match(stored).hasMatch())
        << stored.toStdString();
    EXPECT_LE(stored.size(), 12);
    EXPECT_EQ(CacheFiles(), QStringList({stored, QString(AVATAR_INDEX_NAME)})) << "no .TMP file left";
    EXPECT_EQ(FileBytes(QString::fromStdString(CacheDir()) + "/" + stored),
              GifFixture("good_12x7_extensions.gif"));
}

TEST_F(AvatarDiskCache, ADeliveredJpgIsStoredWithoutExtensionAndDoesNotDecode) {
    // The length is given explicitly: 4 bytes of header and 10 of text make 14. The space after
    // \xe0 also ends the hex escape.
    http.Serve("/pics/photo.JPG", "image/jpeg", QByteArray("\xff\xd8\xff\xe0 not a gif", 14));
    EXPECT_EQ(Get(Url("/pics/photo.JPG")), nullptr);
    // Although nothing decoded, the file was stored and its record names it, so storing a download
    // does not depend on being able to show it.
    const std::vector<AvatarIndexRecord> records = IndexRecords();
    ASSERT_EQ(records.size(), 1u);
    const QString stored = QString::fromLatin1(records[0].file);
    EXPECT_TRUE(QRegularExpression("^QOV[0-9A-F]{1,4}$").match(stored).hasMatch()) << stored.toStdString();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(CacheDir()) + "/" + stored));
}

// A later chat window finds the stored copy through the index and never fetches it again.
TEST_F(AvatarDiskCache, AStoredPictureIsDecodedFromDiskByTheNextCache) {
    ASSERT_NE(Get(Url(kFace)), nullptr);
    ASSERT_EQ(HttpRequests(), 1);

    // A second cache on the same directory starts with an empty memory list, so whatever it finds
    // has to come through the index and the stored file.
    CAvatarCache next(state);
    next.SetCacheDir(CacheDir().c_str(), 1000000);
    next.LoadSettings();
    EXPECT_GT(next.DiskUse(), 0u) << "the stored GIF is measured";
    // mayDownload is 0 and noKeep is 1. A picture read from disk still goes into the list, so it
    // belongs to the cache and must not be deleted here, unlike a fresh download with noKeep.
    HBITMAP picture = next.GetImage(Url(kFace).c_str(), 1, 0, 0, 1, nullptr);
    EXPECT_EQ(BitmapSize(picture), kFaceSize);
    EXPECT_EQ(next.Entries().size(), 1u) << "kept even with noKeep";
    EXPECT_EQ(HttpRequests(), 1);
}

// Two downloads stored one after the other (in the same second, as a room's first lines do) get
// their own files: a number whose temporary file is gone is not taken again.
TEST_F(AvatarDiskCache, DownloadsStoredInTheSameSecondKeepTheirOwnFiles) {
    EXPECT_EQ(BitmapSize(Get(Url(kFace))), kFaceSize);
    EXPECT_EQ(BitmapSize(Get(Url(kOtherFace))), kOtherSize);
    const std::vector<AvatarIndexRecord> records = IndexRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STRNE(records[0].file, records[1].file);

    // Different names alone would not prove that each record points to the right content. Reading
    // both back through a new cache and comparing sizes does.
    CAvatarCache next(state);
    next.SetCacheDir(CacheDir().c_str(), 1000000);
    EXPECT_EQ(BitmapSize(next.GetImage(Url(kFace).c_str(), 1, 0, 0, 0, nullptr)), kFaceSize);
    EXPECT_EQ(BitmapSize(next.GetImage(Url(kOtherFace).c_str(), 1, 0, 0, 0, nullptr)), kOtherSize);
}

TEST_F(AvatarDiskCache, AKeyLongerThan149CharactersIsCutInTheIndexAndStillFound) {
    const std::string longPath = "/" + std::string(300, 'q') + ".gif";
    Serve(longPath, GifFixture("good_12x7_extensions.gif"));
    const std::string key = Url(longPath);
    ASSERT_NE(Get(key), nullptr);
    const QByteArray bytes = IndexBytes();
    ASSERT_EQ(bytes.size(), 172);
    // The key field has 150 bytes: 149 characters and a terminating zero, two characters fewer
    // than the memory list keeps.
    EXPECT_EQ(bytes.left(149), QByteArray(key.c_str(), 149));
    EXPECT_EQ(bytes.at(149), '\0');

    CAvatarCache next(state);
    next.SetCacheDir(CacheDir().c_str(), 1000000);
    EXPECT_EQ(BitmapSize(next.GetImage(key.c_str(), 1, 0, 0, 0, nullptr)), kFaceSize);
    // The lookup has to cut the asked key the same way before comparing. If it compared the full
    // key it would miss and append a second record, making 344 bytes.
    EXPECT_EQ(IndexBytes().size(), 172) << "found, not appended again";
}

// A cut record at the end is no record: lookups read the whole ones, and the next record goes
// after the last whole one.
TEST_F(AvatarDiskCache, ADamagedIndexIsReadToItsLastWholeRecordAndAppendedAfterIt) {
    const std::string known = "http://pictures.invalid/known.gif";
    // The index starts at 172 + 50 = 222 bytes. The new record has to begin at 172, over the cut
    // tail, giving 2 x 172 = 344. Appended at the very end it would give 394 and stand off the
    // record boundaries.
    WriteIndex(Record(known, "$$@#DFLT.IMG", 7) + QByteArray(50, 'x'));
    EXPECT_EQ(Get(known, 1, 1), nullptr) << "the whole record answers as a placeholder";
    EXPECT_EQ(Get(Url(kFace), 0, 0), cache->DefaultPicture());
    const QByteArray bytes = IndexBytes();
    ASSERT_EQ(bytes.size(), 344);
    // The first record keeps its time of 7, so being looked up does not rewrite it.
    EXPECT_EQ(bytes.left(172), Record(known, "$$@#DFLT.IMG", 7));
    const AvatarIndexRecord appended =
        AvatarIndexRecord::Decode(reinterpret_cast<const unsigned char*>(bytes.constData() + 172));
    EXPECT_STREQ(appended.key, Url(kFace).c_str());
    EXPECT_STREQ(appended.file, "$$@#DFLT.IMG");
    EXPECT_TRUE(g_urlRequests.empty());
}

// Only copies the cache made are read: a record naming any other file, inside the directory or
// out of it, decodes nothing.
TEST_F(AvatarDiskCache, ARecordNamingAnyOtherFileDecodesNothing) {
    const QByteArray picture = GifFixture("good_12x7_extensions.gif");
    const QString dir = QString::fromStdString(CacheDir());
    // Both files hold a picture that decodes, so a NULL below can't be put down to a missing or
    // broken file. Only the check of the name is left to explain it.
    QFile outside(dir + "/../outside.gif");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(picture);
    outside.close();
    QFile inside(dir + "/avatar.gif");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.write(picture);
    inside.close();

    // The last three come close to a name the cache makes: five hex digits where four is the most,
    // a letter that is no hex digit, and a valid name with a path after it.
    const char* fields[] = {"../outside.gif", "avatar.gif", "/etc/passwd",
                            "QOV12345.GIF",   "QOVZ.GIF",   "QOV1.GIF/x"};
    QByteArray index;
    for (const char* field : fields) index += Record(std::string("http://x.invalid/") + field, field);
    WriteIndex(index);
    for (const char* field : fields)
        EXPECT_EQ(Get(std::string("http://x.invalid/") + field, 0, 0), nullptr) << field;
    EXPECT_TRUE(g_urlRequests.empty());
}

// Another holder of the index (another process sharing the directory) keeps it locked: the lookup
// gives up after its retries, and a delivery stays unnamed.
TEST_F(AvatarDiskCache, ALockedIndexFailsTheLookupAndTheStore) {
    testsupport::FakeClock clock;  // the retries' pauses move it on
    // flock ties the lock to the open file description, so this separate open conflicts with the
    // cache's own even within one process. O_CREAT is needed as no lookup has made the index yet.
    const int held = ::open(IndexPath().c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // NULL even with noDefault at 0: an index that can't be locked counts as a failure, not as an
    // unknown picture.
    EXPECT_EQ(Get(Url(kFace), 0, 0), nullptr);
    const std::string delivered = home.path("delivered.gif");
    std::ofstream(delivered, std::ios::binary) << GifFixture("good_12x7_extensions.gif").toStdString();
    EXPECT_EQ(cache->StoreDownload(delivered.c_str(), Url(kFace).c_str()), 0);
    // One lookup and one store each give up after about 1000 ms of pauses, so together at least
    // 2000. The fake clock makes that cost no real time.
    EXPECT_GE(clock.SleptMilliseconds(), 2000u) << "each tried for a second of pauses";
    ::close(held);
    EXPECT_EQ(IndexBytes().size(), 0);
    // The copy is made even though its record can't be written, so StoreDownload can return 0 and
    // still leave a file in the directory.
    EXPECT_EQ(CacheFiles().filter(QRegularExpression("^QOV[0-9A-F]{1,4}\\.GIF$")).size(), 1)
        << "the copy stays";
    EXPECT_TRUE(CacheFiles().filter(".TMP").isEmpty());
}

TEST_F(AvatarDiskCache, ADeliveryUnderAnotherUrlNamesNoRecord) {
    testsupport::FakeClock clock;
    EXPECT_EQ(Get(Url(kFace), 0, 0), cache->DefaultPicture());
    const std::string delivered = home.path("delivered.gif");
    std::ofstream(delivered, std::ios::binary) << GifFixture("good_12x7_extensions.gif").toStdString();
    // The only record has another key, so there is nothing to put the file name in: the result is
    // 0 and the placeholder stays as it was. A null file name also gives 0.
    EXPECT_EQ(cache->StoreDownload(delivered.c_str(), "http://elsewhere.invalid/face.gif"), 0);
    EXPECT_EQ(cache->StoreDownload(nullptr, Url(kFace).c_str()), 0);
    const std::vector<AvatarIndexRecord> records = IndexRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].file, "$$@#DFLT.IMG");
}

// A picture that arrives after its wait has ended is still stored, and found from then on.
TEST_F(AvatarDiskCache, ALateDeliveryIsStoredAndFoundAfterwards) {
    EXPECT_EQ(Get(Url(kFace), 0, 0), cache->DefaultPicture());
    const std::string delivered = home.path("late.gif");
    std::ofstream(delivered, std::ios::binary) << GifFixture("good_12x7_extensions.gif").toStdString();
    // the key's records all get the file, whatever the case of the delivered URL
    std::string upper = Url(kFace);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The placeholder from the lookup above is what the delivery fills in. Without that record it
    // would end like the delivery under another URL, with 0.
    EXPECT_EQ(cache->StoreDownload(delivered.c_str(), upper.c_str()), 1);
    // With downloads off and noDefault set, the stored copy is the only place the picture can come
    // from. It also shows that a placeholder does not block the key once a file is named.
    EXPECT_EQ(BitmapSize(Get(Url(kFace), 1, 0)), kFaceSize);
    EXPECT_TRUE(g_urlRequests.empty());
}

TEST_F(AvatarDiskCache, TheDiskUseSumsTheGifFilesOfTheDirectory) {
    const QString dir = QString::fromStdString(CacheDir());
    const struct {
        // Only QOV1.GIF and other.gif count: 100 + 50 = 150. The ending decides in either case,
        // not the QOV prefix or the content, and the directory named folder.gif adds nothing.
        const char* name;
        int size;
    } files[] = {{"QOV1.GIF", 100}, {"other.gif", 50}, {"QOV2", 70}, {"notes.txt", 30}};
    for (const auto& file : files) {
        QFile out(dir + "/" + file.name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(file.size, 'g'));
    }
    QDir(dir).mkdir("folder.gif");
    EXPECT_EQ(cache->MeasureDiskUse(), 150u);
}

// ---- settings ----

class AvatarCacheSettings : public TempHomeTest {};

TEST_F(AvatarCacheSettings, MaxCacheIsHeldBetween1And100) {
    // The row without a stored value has to come first. Each later row writes the setting, and it
    // stays written for the rows after it.
    const struct {
        const char* stored;
        int expected;
    } rows[] = {{nullptr, 15}, {"0", 1}, {"250", 100}, {"-3", 1}, {"1", 1}, {"100", 100}, {"42", 42}};
    for (const auto& row : rows) {
        if (row.stored != nullptr) {
            ASSERT_TRUE(AfxGetApp()->WriteProfileString("Main", "Max Cache", row.stored));
        }
        ChatState state;
        CAvatarCache cache(&state);
        cache.SetCacheDir(home.path("cache").c_str(), 1000000);
        cache.LoadSettings();
        EXPECT_EQ(state.m_maxCache, row.expected) << (row.stored ? row.stored : "(none)");
        EXPECT_EQ(cache.DiskUse(), 0u) << "no directory, nothing measured";
    }
}

TEST_F(AvatarCacheSettings, TheDiskLimitIsNinetyPerCentOfTheBudgetOfAtLeast200000) {
    // The budget is raised to 200000 first, so 150000 gives 180000. The last two rows pin the
    // rounding: 200099 / 100 = 2000 in whole numbers, times 90 is 180000, where an exact 90 per
    // cent would be 180089.
    const struct {
        int budget;
        long long limit;
    } rows[] = {{150000, 180000}, {1000000, 900000}, {0, 180000},
                {-5, 180000},     {200099, 180000},  {1000099, 900000}};
    for (const auto& row : rows) {
        // Setting the directory and reading the limit work without a ChatState, and the directory
        // need not exist.
        CAvatarCache cache(nullptr);
        cache.SetCacheDir("/somewhere", row.budget);
        EXPECT_EQ(cache.DiskLimit(), row.limit) << row.budget;
    }
}

TEST_F(AvatarCacheSettings, ADirectoryThatDoesNotFitIsNoDirectory) {
    ChatState state;
    state.m_useDiskCache = 1;
    CAvatarCache cache(&state);
    // A path of 500 characters is refused as a whole and not cut, since a cut path would name some
    // other directory. 499 is the longest that fits.
    cache.SetCacheDir(std::string(500, 'd').c_str(), 1000000);
    EXPECT_STREQ(cache.CacheDir(), "");
    // Without a directory the disk mode gives NULL even though noDefault is 0, the same result as
    // for an index that can't be locked.
    EXPECT_EQ(cache.GetImage("http://x.invalid/a.gif", 0, 0, 0, 0, nullptr), nullptr) << "no index to open";
    cache.SetCacheDir(std::string(499, 'd').c_str(), 1000000);
    EXPECT_EQ(std::strlen(cache.CacheDir()), 499u);
}

TEST_F(AvatarCacheSettings, ImageTypesByTheEndOfTheName) {
    // The type comes from the ending with its dot, in any case of letters: "gif" alone has no dot,
    // and in "a.gif.txt" only the last ending counts. An empty name is accepted and unknown.
    const struct {
        const char* name;
        int type;
    } rows[] = {{"a.gif", IMAGE_GIF},         {"A.GIF", IMAGE_GIF}, {"x.Jpeg", IMAGE_JPEG},
                {"x.JPG", IMAGE_JPEG},        {"b.bmp", IMAGE_BMP}, {"gif", IMAGE_UNKNOWN},
                {"a.gif.txt", IMAGE_UNKNOWN}, {"", IMAGE_UNKNOWN},  {"download-Ab12", IMAGE_UNKNOWN}};
    for (const auto& row : rows) EXPECT_EQ(CAvatarCache::GetImageType(row.name), row.type) << row.name;
}

}  // namespace
}  // namespace chat_dlg_test
