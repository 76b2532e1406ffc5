#pragma once

#include <QIcon>
#include <QRectF>

class QPainter;

namespace zv {

// The app's own icon: a white "Z" on a blue rounded square. The scalable file
// installed beside the program draws the same shape.
void paintAppIcon(QPainter& painter, const QRectF& box);
QIcon appIcon();

} // namespace zv
