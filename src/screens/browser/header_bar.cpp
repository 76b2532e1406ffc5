/*
 * Lays out the browser's top row and turns button clicks into the header's own signals. The
 * constructor builds the widgets, puts them in a row of fixed height and stacks the progress bar
 * under it; afterwards setAccent() and showHomePage() adjust the look. Reload is not connected
 * here: its control is handed out through reloadControl().
 */
#include "screens/browser/header_bar.h"

#include "screens/browser/tab_strip.h"
#include "views/controls/browser_progress_indicator.h"
#include "views/controls/icon_button.h"
#include "views/controls/reload_control.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zv {

HeaderBar::HeaderBar(BrowserModel& model, const QString& menuButtonKey, QWidget* parent)
    : QWidget(parent)
    , m_back(_buildNavIcon(Icon::Back, QStringLiteral("Orqaga"), &HeaderBar::backClicked))
    , m_forward(_buildNavIcon(Icon::Forward, QStringLiteral("Oldinga"), &HeaderBar::forwardClicked))
    , m_reload(new ReloadControl(this))
    , m_home(_buildNavIcon(Icon::Home, QStringLiteral("Bosh sahifa"), &HeaderBar::homeClicked))
    , m_strip(new TabStrip(this))
    , m_menu(new IconButton(Icon::MoreVertical, 20, iconColor, this))
    , m_progress(new BrowserProgressIndicator(model, this))
{
    setObjectName(QStringLiteral("header"));
    setAutoFillBackground(true);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_forward->setObjectName(QStringLiteral("forwardButton"));
    m_home->setObjectName(QStringLiteral("homeButton"));

    m_reload->setObjectName(QStringLiteral("reloadButton"));
    m_reload->setLabel(QStringLiteral("Yangilash"));
    // The ten seconds are written out in the text and equal ReloadHold::holdTime, so a new hold
    // time needs new wording here.
    m_reload->setToolTip(
        QStringLiteral("Yangilash\n10 soniya bosib turilsa: kesh va cookie tozalanadi"));
    m_reload->setFixedSize(30, 30);

    m_menu->setObjectName(menuButtonKey);
    m_menu->setLabel(QStringLiteral("Menyu"));
    m_menu->setMinimumSize(32, 32);
    connect(m_menu, &IconButton::clicked, this, &HeaderBar::menuClicked);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(4);
    row->addWidget(m_back);
    row->addWidget(m_forward);
    row->addWidget(m_reload);
    row->addWidget(m_home);
    row->addSpacing(4);
    // The one widget with a stretch factor: the strip takes the spare width of the row.
    row->addWidget(m_strip, 1);
    row->addWidget(m_menu);
    row->addSpacing(4);

    auto* rowBox = new QWidget(this);
    rowBox->setFixedHeight(rowHeight);
    // Setting the layout hands the widgets over from the header to rowBox, which is their parent
    // from then on.
    rowBox->setLayout(row);
    m_strip->setFixedHeight(rowHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(rowBox);
    column->addWidget(m_progress);
    // Spare height collects below the bar, so the row stays at the top.
    column->addStretch();
}

// Runs in the constructor's initialiser list, before the later members are set, so it must not
// touch them. The signal passed as action is emitted directly by the click.
IconButton* HeaderBar::_buildNavIcon(Icon icon, const QString& label, void (HeaderBar::*action)())
{
    auto* button = new IconButton(icon, 18, iconColor, this);
    button->setFixedSize(32, 32);
    button->setHighlight(IconButton::Highlight::Circle);
    button->setLabel(label);
    connect(button, &IconButton::clicked, this, action);
    return button;
}

void HeaderBar::setAccent(const QColor& accent)
{
    // Only the Window role changes; it shows because the constructor turned on autoFillBackground.
    QPalette p = palette();
    p.setColor(QPalette::Window, accent);
    setPalette(p);
}

void HeaderBar::showHomePage(bool showHomePage)
{
    // Reload acts on a shown page only.
    m_reload->setEnabled(!showHomePage);
    m_reload->setColor(showHomePage ? inactiveColor : iconColor);
    // Room for the progress bar only while tabs are shown; the bar itself stays
    // empty unless the current page loads.
    m_progress->setVisible(!showHomePage);
}

} // namespace zv
