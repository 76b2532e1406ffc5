#pragma once

#include <QSize>
#include <QtGlobal>

namespace zv {

// The size in device pixels of a pixmap QIconEngine::scaledPixmap is asked for:
// since Qt 6.8 QIcon passes the size in logical pixels beside the scale; before,
// it passed the size already scaled.
inline QSize iconPixels(const QSize& asked, qreal scale)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    return (QSizeF(asked) * scale).toSize();
#else
    Q_UNUSED(scale);
    return asked;
#endif
}

} // namespace zv
