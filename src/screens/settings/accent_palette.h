#pragma once

#include "views/controls/pressable.h"

#include <QColor>
#include <QList>
#include <QWidget>

namespace zv {

// One colour of the palette: a circle, marked while it is the accent colour.
class ColorCircle : public Pressable {
    Q_OBJECT
public:
    static constexpr int diameter = 48;

    ColorCircle(const QColor& color, QWidget* parent = nullptr);

    const QColor& color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    bool m_selected = false;
};

// The accent colours on offer, as circles that wrap onto further lines as the
// width requires. It reports the colour the user picks.
class AccentPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int gap = 12;
    static constexpr int padding = 16;

    explicit AccentPalette(const QList<QColor>& colors, QWidget* parent = nullptr);

    // Marks the circle whose colour text equals `hex` exactly, if any.
    void setSelectedText(const QString& hex);
    const QList<ColorCircle*>& circles() const { return m_circles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void colorChosen(const QColor& color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int perLine(int width) const;

    QList<ColorCircle*> m_circles;
};

} // namespace zv
