#pragma once

#include <QList>
#include <QWidget>

namespace zv {

// The home page's grid of cards: columns by the width it gets, gaps of 14, cells
// taller than wide. It takes the height of all its rows and never scrolls itself.
class ServiceGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int gap = 14;
    static constexpr double cellRatio = 0.82; // width to height

    explicit ServiceGrid(QWidget* parent = nullptr);

    // 4 columns above 900 pixels, 3 above 600, else 2.
    static int columnsForWidth(int width);
    static QSize cellSize(int width);

    // The grid takes the cards, in order, replacing those it had.
    void setCards(const QList<QWidget*>& cards);
    const QList<QWidget*>& cards() const { return m_cards; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QList<QWidget*> m_cards;
};

} // namespace zv
