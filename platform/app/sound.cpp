#include "platform/app/sound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "platform/internal/resource_data.h"

namespace {

// RIFF WAVE layout: "RIFF", size of the rest, "WAVE", then chunks of id, size and data (padded
// to an even size).
constexpr int kRiffHeaderSize = 12;
constexpr int kChunkHeaderSize = 8;
constexpr int kRiffSizeOffset = 4;
constexpr int kRiffTypeOffset = 8;
constexpr int kFmtMinimumSize = 16;
constexpr int kFmtChannelsOffset = 2;
constexpr int kFmtByteRateOffset = 8;
constexpr std::uint16_t kWaveFormatPcm = 0x0001;
constexpr std::uint16_t kWaveFormatFloat = 0x0003;
constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;
constexpr qint64 kMillisecondsPerSecond = 1000;
/// A synchronous sound is waited for at most its length and this much more.
constexpr qint64 kSyncMarginMs = 2000;
constexpr std::uintptr_t kIntegerResourceLimit = 0x10000;
constexpr UINT kStandardBeep = 0;
DWORD g_beepCount = 0;

std::uint32_t ReadLe32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint16_t ReadLe16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

bool HasRiffWaveHeader(const char* bytes) {
    return std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + kRiffTypeOffset, "WAVE", 4) == 0;
}

/// What playback needs to know of a WAVE image: whether it can be played and how long it lasts.
struct WaveInfo {
    bool playable = false;
    qint64 durationMs = 0;
};

WaveInfo InspectWave(const QByteArray& image) {
    WaveInfo info;
    if (image.size() < kRiffHeaderSize || !HasRiffWaveHeader(image.constData())) return info;
    std::uint32_t byteRate = 0;
    bool haveFormat = false;
    for (qsizetype at = kRiffHeaderSize; at + kChunkHeaderSize <= image.size();) {
        const char* chunk = image.constData() + at;
        qint64 size = ReadLe32(chunk + 4);
        qint64 available = image.size() - at - kChunkHeaderSize;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= kFmtMinimumSize && available >= kFmtMinimumSize) {
            const char* fmt = chunk + kChunkHeaderSize;
            std::uint16_t tag = ReadLe16(fmt);
            byteRate = ReadLe32(fmt + kFmtByteRateOffset);
            haveFormat = (tag == kWaveFormatPcm || tag == kWaveFormatFloat || tag == kWaveFormatExtensible) &&
                         ReadLe16(fmt + kFmtChannelsOffset) > 0 && byteRate > 0;
        } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
            info.playable = true;
            info.durationMs = std::min(size, available) * kMillisecondsPerSecond / byteRate;
            return info;
        }
        at += kChunkHeaderSize + size + (size & 1);
    }
    return info;
}

/// A WAVE image held in memory is played from a temporary copy (the sound effect reads files);
/// one copy per distinct image for the life of the module.
std::map<QByteArray, std::unique_ptr<QTemporaryFile>> g_imageFiles;

/// The one sound effect of the module, owned by the application object; deleted at unload when
/// the application outlives the module.
struct SoundEffectHolder {
    QPointer<QSoundEffect> effect;
    ~SoundEffectHolder() { delete effect.data(); }
};
SoundEffectHolder g_player;

/// A resource found by FindResource: its bytes, kept while the module is loaded.
struct LoadedResource {
    QByteArray bytes;
};
std::map<QString, std::unique_ptr<LoadedResource>> g_resources;

QString ImageFile(const QByteArray& image) {
    QByteArray digest = QCryptographicHash::hash(image, QCryptographicHash::Sha256);
    auto found = g_imageFiles.find(digest);
    if (found != g_imageFiles.end()) return found->second->fileName();
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/zelto-sound-XXXXXX.wav");
    if (!file->open() || file->write(image) != image.size() || !file->flush()) return QString();
    file->close();
    QString name = file->fileName();
    g_imageFiles.emplace(digest, std::move(file));
    return name;
}

/// The WAVE image at a pointer: its length is in the RIFF header.
QByteArray ImageAt(const char* sound) {
    if (!sound || !HasRiffWaveHeader(sound)) return QByteArray();
    qint64 length = static_cast<qint64>(ReadLe32(sound + kRiffSizeOffset)) + kChunkHeaderSize;
    return QByteArray(sound, static_cast<qsizetype>(length));
}

/// The file a path names; a path without an extension may leave out ".wav".
QString SoundFilePath(const char* path) {
    if (!path || !path[0]) return QString();
    QFileInfo info(QString::fromLocal8Bit(path));
    if (info.isFile()) return info.absoluteFilePath();
    if (!info.suffix().isEmpty()) return QString();
    QFileInfo withExtension(info.filePath() + ".wav");
    return withExtension.isFile() ? withExtension.absoluteFilePath() : QString();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

QSoundEffect* Player() {
    if (g_player.effect) return g_player.effect;
    if (!QCoreApplication::instance()) return nullptr;
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return nullptr;
    g_player.effect = new QSoundEffect(device, QCoreApplication::instance());
    return g_player.effect;
}

bool HaveAudioOutput() {
    if (g_player.effect) return true;
    return QCoreApplication::instance() && !QMediaDevices::defaultAudioOutput().isNull();
}

/// Waits (handling other messages) until the sound has played, failed or outlasted its length.
bool WaitUntilPlayed(QSoundEffect* effect, qint64 durationMs) {
    // play() marks the effect playing at once when it takes the source (also while it loads)
    if (!effect->isPlaying()) return false;
    QEventLoop loop;
    QObject::connect(effect, &QSoundEffect::playingChanged, &loop, [&] {
        if (!effect->isPlaying()) loop.quit();
    });
    QObject::connect(effect, &QSoundEffect::statusChanged, &loop, [&] {
        if (effect->status() == QSoundEffect::Error) loop.quit();
    });
    QTimer::singleShot(durationMs + kSyncMarginMs, &loop, &QEventLoop::quit);
    loop.exec();
    bool played = effect->status() != QSoundEffect::Error;
    effect->stop();
    return played;
}

/// Plays a checked WAVE file; replaces what plays.
BOOL PlayFile(const QString& path, const WaveInfo& info, DWORD flags) {
    QSoundEffect* effect = Player();
    if (!effect) return FALSE;
    effect->stop();
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
    if (flags & SND_ASYNC) return TRUE;
    return WaitUntilPlayed(effect, info.durationMs) ? TRUE : FALSE;
}

/// The common ending of a sound that cannot be had.
BOOL SoundMissing(DWORD flags) {
    if (!(flags & SND_NODEFAULT)) MessageBeep(kStandardBeep);
    return FALSE;
}

BOOL PlayImage(const QByteArray& image, DWORD flags) {
    WaveInfo info = InspectWave(image);
    if (!info.playable) return SoundMissing(flags);
    if (!HaveAudioOutput()) return FALSE;
    QString path = ImageFile(image);
    return path.isEmpty() ? FALSE : PlayFile(path, info, flags);
}

BOOL PlayPath(const char* sound, DWORD flags) {
    QString path = SoundFilePath(sound);
    WaveInfo info = InspectWave(ReadFile(path));
    if (!info.playable) return SoundMissing(flags);
    if (!HaveAudioOutput()) return FALSE;
    return PlayFile(path, info, flags);
}

BOOL StopSound() {
    if (g_player.effect) g_player.effect->stop();
    return TRUE;
}

QString ResourceName(const char* name) {
    auto value = reinterpret_cast<std::uintptr_t>(name);
    if (value < kIntegerResourceLimit) return QString::number(value);
    if (name[0] == '#') return QString::fromLatin1(name + 1);
    return QString::fromLatin1(name);
}

}  // namespace

BOOL MessageBeep(UINT /*type*/) {
    ++g_beepCount;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
    return TRUE;
}

BOOL PlaySound(const char* sound, HINSTANCE module, DWORD flags) {
    if (!sound) return StopSound();
    if ((flags & SND_RESOURCE) == SND_RESOURCE) {
        HRSRC found = FindResource(module, sound, "WAVE");
        if (!found) return SoundMissing(flags);
        return PlayImage(reinterpret_cast<LoadedResource*>(found)->bytes, flags);
    }
    if (flags & SND_MEMORY) return PlayImage(ImageAt(sound), flags);
    return PlayPath(sound, flags);
}

BOOL sndPlaySound(const char* sound, UINT flags) {
    return PlaySound(sound, nullptr, flags);
}

DWORD GetMessageBeepCount() {
    return g_beepCount;
}

HRSRC FindResource(HINSTANCE /*module*/, const char* name, const char* type) {
    if (!name || !type) return nullptr;
    QString path =
        FindResourceFile(QString::fromLatin1(type).toLower().toLatin1().constData(), ResourceName(name));
    if (path.isEmpty()) return nullptr;
    auto found = g_resources.find(path);
    if (found == g_resources.end()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return nullptr;
        auto loaded = std::make_unique<LoadedResource>();
        loaded->bytes = file.readAll();
        found = g_resources.emplace(path, std::move(loaded)).first;
    }
    return reinterpret_cast<HRSRC>(found->second.get());
}

HGLOBAL LoadResource(HINSTANCE /*module*/, HRSRC resource) {
    return resource;
}

const void* LockResource(HGLOBAL loaded) {
    return loaded ? static_cast<LoadedResource*>(loaded)->bytes.constData() : nullptr;
}

DWORD SizeofResource(HINSTANCE /*module*/, HRSRC resource) {
    return resource ? static_cast<DWORD>(reinterpret_cast<LoadedResource*>(resource)->bytes.size()) : 0;
}
