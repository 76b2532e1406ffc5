#pragma once

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

namespace zv {

// A flat button with coloured text, as dialogs and rows use.
QPushButton* makeTextButton(const QString& label, const QColor& color, QWidget* parent);

} // namespace zv
