#pragma once

#include "views/controls/icons.h"

#include <QColor>
#include <QWidget>

namespace zv {

// A small widget that only shows an icon.
class IconView : public QWidget {
    Q_OBJECT
public:
    IconView(Icon icon, int size, const QColor& color, QWidget* parent = nullptr);
    void setIcon(Icon icon, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon m_icon;
    QColor m_color;
};

} // namespace zv
