// Draws the app's icon, with the same code that draws the window's icon (it
// follows packaging/zarvona-uz.svg), at build time:
//   zv-app-icon OUTDIR   writes OUTDIR/hicolor/NxN/apps/zarvona-uz.png, the
//                        hicolor theme's sizes, and OUTDIR/zarvona-uz.icns, the
//                        macOS bundle's icon at 16 to 1024 pixels with @2x.
#include "views/controls/app_icon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cstdio>

namespace {

QImage drawn(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    zv::paintAppIcon(painter, QRectF(0, 0, size, size));
    return image;
}

QByteArray png(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// An .icns file: "icns" and its length, then one element per image, each its
// type, its length and a PNG. The types are those of Apple's iconset (iconutil):
// 16, 32, 128, 256 and 512 points, each at 1x and 2x.
bool writeIcns(const QString& path)
{
    const struct {
        const char* type;
        int pixels;
    } elements[] = {
        {"icp4", 16},  {"ic11", 32},  {"icp5", 32},  {"ic12", 64},  {"ic07", 128},
        {"ic13", 256}, {"ic08", 256}, {"ic14", 512}, {"ic09", 512}, {"ic10", 1024},
    };
    QByteArray body;
    for (const auto& element : elements) {
        const QByteArray image = png(drawn(element.pixels));
        body += QByteArray(element.type, 4) + bigEndian(quint32(image.size() + 8)) + image;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
           && file.write("icns" + bigEndian(quint32(body.size() + 8)) + body) == body.size() + 8;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zv-app-icon OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(size);
        if (!QDir().mkpath(folder)
            || !drawn(size).save(folder + QStringLiteral("/zarvona-uz.png"))) {
            std::fprintf(stderr, "zv-app-icon: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    if (!writeIcns(out + QStringLiteral("/zarvona-uz.icns"))) {
        std::fprintf(stderr, "zv-app-icon: cannot write %s/zarvona-uz.icns\n", qPrintable(out));
        return 1;
    }
    return 0;
}
