/*
 * Lays child cards out in rows of equal cells. The width alone decides the columns and the cell
 * size; heightForWidth, which a parent layout asks, and place, which positions the cards, both
 * work from these, so the height claimed matches the rows laid out.
 */
#include "screens/browser/service_grid.h"

namespace zv {

ServiceGrid::ServiceGrid(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("serviceGrid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ServiceGrid::columnsForWidth(int width)
{
    if (width > 900)
        return 4;
    if (width > 600)
        return 3;
    return 2;
}

QSize ServiceGrid::cellSize(int width)
{
    const int columns = columnsForWidth(width);
    // At 950 wide, 4 columns share 950 - 42 = 908, giving cells of 227 by 276; the floor of zero
    // covers widths smaller than the gaps.
    const double cellWidth = std::max(0.0, double(width - gap * (columns - 1)) / columns);
    return {int(cellWidth), int(cellWidth / cellRatio)};
}

void ServiceGrid::setCards(const QList<QWidget*>& cards)
{
    // The old cards are deleted here, so the new list must not contain any of them.
    qDeleteAll(m_cards);
    m_cards = cards;
    QWidget* previous = nullptr;
    for (QWidget* card : std::as_const(m_cards)) {
        card->setParent(this);
        card->show();
        if (previous)
            setTabOrder(previous, card);
        previous = card;
    }
    updateGeometry();
    // No resize event comes if the grid keeps its size, so the new cards are placed here.
    place();
}

int ServiceGrid::heightForWidth(int width) const
{
    if (m_cards.isEmpty())
        return 0;
    const int columns = columnsForWidth(width);
    // Rounds up: 5 cards in 2 columns take 3 rows.
    const int rows = int((m_cards.size() + columns - 1) / columns);
    return rows * cellSize(width).height() + (rows - 1) * gap;
}

QSize ServiceGrid::sizeHint() const
{
    return {600, heightForWidth(600)};
}

QSize ServiceGrid::minimumSizeHint() const
{
    return {0, 0};
}

void ServiceGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void ServiceGrid::place()
{
    const int columns = columnsForWidth(width());
    const QSize cell = cellSize(width());
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        m_cards.at(i)->setGeometry(column * (cell.width() + gap), row * (cell.height() + gap),
                                   cell.width(), cell.height());
    }
}

} // namespace zv
