#pragma once

#include <QColor>
#include <QWidget>

class QToolButton;

namespace zv {

// The strip across the top of the browser screen, drawn in the accent colour.
class HeaderBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 42;

    explicit HeaderBar(QWidget* parent = nullptr);

    void setAccentColor(const QColor& color);

signals:
    void homeRequested();

private:
    QToolButton* m_homeButton;
};

} // namespace zv
