#include "screens/browser/tab_strip.h"

#include "models/browser_model.h"
#include "screens/browser/desktop_tab.h"
#include "views/controls/icon_button.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace zv {

TabStrip::TabStrip(QWidget* parent)
    : QScrollArea(parent)
    , m_row(new QWidget)
    , m_layout(new QHBoxLayout)
    , m_newTabBox(new QWidget(m_row))
    , m_newTab(new IconButton(Icon::Plus, 17, QColor::fromRgba(0xFF555555), m_newTabBox))
{
    setObjectName(QStringLiteral("tabStrip"));
    setAccessibleName(QStringLiteral("Tablar"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    // The header's accent colour shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);

    m_newTab->setObjectName(QStringLiteral("newTabButton"));
    m_newTab->setLabel(QStringLiteral("Yangi tab"));
    m_newTab->setHighlight(IconButton::Highlight::Rounded, 8);
    m_newTab->setFixedSize(30, 30);
    connect(m_newTab, &IconButton::clicked, this, &TabStrip::newTabClicked);

    // The new-tab button's margins are its box's alone (2 left and right, 4 above
    // and below): no spacing of the row adds to them.
    auto* box = new QHBoxLayout(m_newTabBox);
    box->setContentsMargins(2, 4, 2, 4);
    box->addWidget(m_newTab);
    m_newTabBox->setFixedSize(box->sizeHint());

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(m_layout);
    // At the foot of the row, as the tabs are.
    row->addWidget(m_newTabBox, 0, Qt::AlignBottom);
    row->addStretch();
    m_newTabBox->hide();
    setWidget(m_row);
}

DesktopTab* TabStrip::_buildDesktopTab(WebViewModel& tab, int index)
{
    auto* item = new DesktopTab(tab, index, m_row);
    connect(item, &DesktopTab::chosen, this, &TabStrip::tabClicked);
    connect(item, &DesktopTab::closeClicked, this, &TabStrip::tabCloseClicked);
    return item;
}

void TabStrip::sync(const BrowserModel& model, bool showHomePage)
{
    // The same tabs in the same order: only which one is active may differ, and
    // the row is not laid out again.
    const bool sameTabs = std::equal(
        m_items.cbegin(), m_items.cend(), model.tabs().cbegin(), model.tabs().cend(),
        [](const DesktopTab* item, const WebViewModel* tab) { return item->model() == tab; });
    if (sameTabs) {
        showActive(model.currentIndex(), showHomePage);
        return;
    }
    QList<DesktopTab*> items;
    QList<DesktopTab*> old = m_items;
    DesktopTab* active = nullptr;
    for (int i = 0; i < model.tabs().size(); ++i) {
        WebViewModel* tab = model.tabs().at(i);
        const auto kept = std::find_if(old.begin(), old.end(),
                                       [tab](DesktopTab* item) { return item->model() == tab; });
        DesktopTab* item = nullptr;
        if (kept != old.end()) {
            item = *kept;
            old.erase(kept);
        } else {
            item = _buildDesktopTab(*tab, i);
        }
        item->setIndex(i);
        item->setActive(i == model.currentIndex() && !showHomePage);
        if (item->isActive())
            active = item;
        items.append(item);
    }
    qDeleteAll(old);

    // The tabs, in order; the new-tab button follows them.
    for (int i = 0; i < items.size(); ++i) {
        m_layout->removeWidget(items.at(i));
        m_layout->insertWidget(i, items.at(i), 0, Qt::AlignBottom);
        items.at(i)->show();
    }
    m_items = items;
    m_newTabBox->setVisible(!m_items.isEmpty());
    // Tab order follows the strip.
    QWidget* previous = nullptr;
    for (DesktopTab* item : std::as_const(m_items)) {
        if (previous)
            setTabOrder(previous, item);
        previous = item;
    }
    if (previous)
        setTabOrder(previous, m_newTab);
    if (active)
        scrollIntoView(active);
}

void TabStrip::showActive(int currentIndex, bool showHomePage)
{
    for (int i = 0; i < m_items.size(); ++i) {
        DesktopTab* item = m_items.at(i);
        const bool active = i == currentIndex && !showHomePage;
        if (active == item->isActive())
            continue;
        item->setActive(active);
        if (active)
            scrollIntoView(item);
    }
}

void TabStrip::scrollIntoView(DesktopTab* item)
{
    // After the layout has placed the new items.
    QTimer::singleShot(0, this, [this, item = QPointer<DesktopTab>(item)] {
        if (item)
            ensureWidgetVisible(item, 0, 0);
    });
}

void TabStrip::wheelEvent(QWheelEvent* event)
{
    // A plain wheel moves along the strip.
    const QPoint delta = event->angleDelta();
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() - step / 2);
    event->accept();
}

} // namespace zv
