/*
 * Builds the top strip as a row with the home button above a progress indicator that is handed the
 * browser model directly. A click on the button leaves as homeRequested, so what going home means
 * is left to the listener.
 */
#include "screens/header_bar.h"

#include "views/progress_indicator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv {

HeaderBar::HeaderBar(BrowserModel& model, QWidget* parent)
    : QWidget(parent)
    , m_homeButton(new QToolButton(this))
    , m_progress(new BrowserProgressIndicator(model, this))
{
    setObjectName(QStringLiteral("header"));
    setAutoFillBackground(true);

    m_homeButton->setObjectName(QStringLiteral("homeButton"));
    m_homeButton->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    m_homeButton->setIconSize(QSize(18, 18));
    m_homeButton->setFixedSize(32, 32);
    m_homeButton->setAutoRaise(true);
    m_homeButton->setToolTip(QStringLiteral("Bosh sahifa"));
    connect(m_homeButton, &QToolButton::clicked, this, &HeaderBar::homeRequested);

    auto* row = new QHBoxLayout;
    // 5 above and 5 below the 32-high button give 42, which is rowHeight.
    row->setContentsMargins(4, 5, 4, 5);
    row->addWidget(m_homeButton);
    row->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row);
    // Takes up spare height, keeping the row at the top and the progress bar on the bottom edge.
    column->addStretch();
    column->addWidget(m_progress);
}

void HeaderBar::setProgressVisible(bool visible)
{
    m_progress->setVisible(visible);
}

void HeaderBar::setAccentColor(const QColor& color)
{
    // Starts from the current palette so that the other roles stay; the fill switched on in the
    // constructor paints with Window.
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

} // namespace zv
