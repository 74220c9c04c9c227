#include "platform/internal/resource_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace {

constexpr const char* kResourceRoot = ":/res/";

// GIF header: signature and logical screen (13 bytes), then the global colour table when the
// flags byte says there is one.
constexpr int kGifHeaderSize = 13;
constexpr int kGifFlagsOffset = 10;
constexpr unsigned char kGifGlobalTableFlag = 0x80;
constexpr unsigned char kGifTableSizeMask = 0x07;
constexpr int kRgbBytes = 3;

QList<QRgb> GifGlobalColourTable(const QByteArray& file) {
    if (file.size() < kGifHeaderSize || !file.startsWith("GIF8")) return {};
    unsigned char flags = static_cast<unsigned char>(file[kGifFlagsOffset]);
    if (!(flags & kGifGlobalTableFlag)) return {};
    int count = 2 << (flags & kGifTableSizeMask);
    if (file.size() < kGifHeaderSize + count * kRgbBytes) return {};
    QList<QRgb> table;
    for (int i = 0; i < count; ++i) {
        const char* rgb = file.constData() + kGifHeaderSize + i * kRgbBytes;
        table.append(qRgb(static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                          static_cast<unsigned char>(rgb[2])));
    }
    return table;
}

/// Qt decodes GIF pictures to 32-bit colour; an opaque picture drawn only in the colours of the
/// file's global table is put back on that table as an 8-bit indexed picture.
QImage IndexedFromGif(const QImage& decoded, const QString& path) {
    QFile file(path);
    if (decoded.isNull() || !file.open(QIODevice::ReadOnly)) return decoded;
    const QList<QRgb> table = GifGlobalColourTable(file.readAll());
    if (table.isEmpty()) return decoded;
    QHash<QRgb, int> indexOf;
    for (int i = static_cast<int>(table.size()) - 1; i >= 0; --i) indexOf.insert(table[i], i);
    QImage rgb = decoded.convertToFormat(QImage::Format_ARGB32);
    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* to = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            auto found = indexOf.constFind(from[x]);
            if (qAlpha(from[x]) != 0xFF || found == indexOf.constEnd()) return decoded;
            to[x] = static_cast<uchar>(found.value());
        }
    }
    return indexed;
}

}  // namespace

QStringList FindResourceFiles(const char* kind, const QString& name) {
    QStringList matches;
    if (!kind || name.isEmpty()) return matches;
    QDir directory(QString(kResourceRoot) + QString::fromLatin1(kind));
    const QStringList files = directory.entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        if (QFileInfo(file).baseName().compare(name, Qt::CaseInsensitive) == 0)
            matches.append(directory.filePath(file));
    }
    return matches;
}

QString FindResourceFile(const char* kind, const QString& name) {
    const QStringList matches = FindResourceFiles(kind, name);
    return matches.isEmpty() ? QString() : matches.first();
}

QImage LoadImageFile(const QString& path) {
    if (path.isEmpty()) return QImage();
    // read as stored: an 8-bit picture stays indexed with its colour table
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QByteArray format = reader.format();  // known before reading, forgotten after
    QImage image = reader.read();
    if (format == "gif") return IndexedFromGif(image, path);
    return image;
}

QImage LoadResourceImage(const char* kind, UINT id) {
    // a picture may have companions of the same number (a cursor's hot spot): the first file
    // that reads as a picture counts
    for (const QString& path : FindResourceFiles(kind, QString::number(id))) {
        QImage image = LoadImageFile(path);
        if (!image.isNull()) return image;
    }
    return QImage();
}

QByteArray LoadResourceData(const char* kind, UINT id) {
    QString path = FindResourceFile(kind, QString::number(id));
    if (path.isEmpty()) return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}
