// Draws the app's icon into a hicolor theme folder at the usual sizes:
//   zv-app-icon OUTDIR   writes OUTDIR/hicolor/NxN/apps/zarvona-uz.png
#include "views/app_icon.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zv-app-icon OUTDIR\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor");
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            zv::paintAppIcon(painter, QRectF(0, 0, size, size));
        }
        if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/zarvona-uz.png"))) {
            std::fprintf(stderr, "zv-app-icon: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
