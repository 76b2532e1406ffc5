/*
 * Builds the scrolling start page and keeps it in step with the service flags. The constructor
 * makes the fixed parts once, lays them out and calls rebuildCards(), which runs again on each
 * ServiceFlags::changed. That method always updates the visibility of the test label and the
 * administrator card, but replaces the service cards only when the test mode differs from the one
 * they were built for. Clicks leave as serviceChosen() or exitRequested(). The flags are held by
 * reference and must outlive the page.
 */
#include "screens/browser/home_page.h"

#include "models/service_catalog.h"
#include "models/service_flags.h"
#include "screens/browser/admin_card.h"
#include "screens/browser/service_card.h"
#include "screens/browser/service_grid.h"
#include "utils/theme.h"
#include "views/controls/icons.h"
#include "views/controls/outlined_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zv {

namespace {

QLabel* textLabel(const QString& text, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

// "TEST REJIM" with a flask, on a light orange pill.
QWidget* testLabel(QWidget* parent)
{
    const QColor orange = status::orange;
    auto* pill = new QWidget(parent);
    pill->setObjectName(QStringLiteral("testLabel"));
    pill->setAttribute(Qt::WA_StyledBackground);
    // The selector names the pill alone, so the background and radius do not pass down to the two
    // labels in it.
    pill->setStyleSheet(QStringLiteral("#testLabel { background: #FFE0B2; border-radius: 10px; }"));
    auto* flask = new QLabel(pill);
    flask->setPixmap(makeIcon(Icon::Flask, orange).pixmap(14, 14));
    auto* text =
        textLabel(QStringLiteral("TEST REJIM"),
                  QStringLiteral("color: #FF9800; font-size: 12px; font-weight: bold;"), pill);
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(10, 4, 12, 4);
    row->setSpacing(6);
    row->addWidget(flask);
    row->addWidget(text);
    return pill;
}

} // namespace

HomePage::HomePage(const ServiceFlags& flags, QWidget* parent)
    : QScrollArea(parent)
    , m_testLabel(nullptr)
    , m_grid(new ServiceGrid)
    , m_adminSpace(new QWidget)
    , m_adminCard(new AdminCard)
    , m_exit(new OutlinedButton(QStringLiteral("Chiqish"), Icon::Logout))
    , m_flags(flags)
{
    setObjectName(QStringLiteral("homePage"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The same light page in both theme modes.
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Base, background);
    setPalette(p);
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);
    // The viewport and the content each fill their own background, so both get the palette.
    viewport()->setPalette(p);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("homeContent"));
    content->setAutoFillBackground(true);
    content->setPalette(p);
    m_testLabel = testLabel(content);
    auto* title = textLabel(
        QStringLiteral("Zarvona Uz"),
        QStringLiteral(
            "color: #111827; font-size: 26px; font-weight: bold; letter-spacing: -0.5px;"),
        content);
    title->setObjectName(QStringLiteral("homeTitle"));
    auto* subtitle = textLabel(QStringLiteral("Platforma xizmatlarini tanlang"),
                               QStringLiteral("color: #9CA3AF; font-size: 14px;"), content);
    // A widget and not addSpacing(), so that the gap can be hidden together with the administrator
    // card.
    m_adminSpace->setFixedHeight(14);
    connect(m_adminCard, &AdminCard::clicked, this,
            [this] { emit serviceChosen(adminService().url, adminService().name); });
    m_exit->setObjectName(QStringLiteral("exitButton"));
    connect(m_exit, &OutlinedButton::clicked, this, &HomePage::exitRequested);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(sideMargin, 32, sideMargin, 32);
    column->setSpacing(0);
    column->addWidget(m_testLabel, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(title);
    column->addSpacing(6);
    column->addWidget(subtitle);
    column->addSpacing(28);
    column->addWidget(m_grid);
    column->addWidget(m_adminSpace);
    column->addWidget(m_adminCard);
    column->addSpacing(28);
    column->addWidget(m_exit, 0, Qt::AlignHCenter);
    column->addStretch();
    setWidget(content);
    // Runs after the layout is in place: showing a widget that has no parent would open it as a
    // window of its own, and setTabOrder() needs its widgets in one window.
    rebuildCards();
    connect(&m_flags, &ServiceFlags::changed, this, &HomePage::rebuildCards);
}

void HomePage::rebuildCards()
{
    const bool testMode = m_flags.isTestMode();
    m_testLabel->setVisible(testMode);
    // Unlocking is not enough by itself: outside test mode the administrator card stays hidden.
    const bool admin = testMode && m_flags.isAdminUnlocked();
    m_adminSpace->setVisible(admin);
    m_adminCard->setVisible(admin);
    // The cards are made again only for the other list.
    if (!m_grid->cards().isEmpty() && testMode == m_builtForTestMode)
        return;
    // The first run gets here even with test mode off, because the grid is still empty. A change
    // of the administrator flag alone does not: it ends with the visibility set above.
    m_builtForTestMode = testMode;

    QList<QWidget*> cards;
    for (const ServiceEntry& service : currentServices(testMode)) {
        auto* card = ServiceCard::forEntry(service, m_grid);
        // The lambda keeps its own copy of the entry, since a click comes after the loop has
        // ended.
        connect(card, &ServiceCard::clicked, this,
                [this, service] { emit serviceChosen(service.url, service.name); });
        cards << card;
    }
    m_grid->setCards(cards);
    // Keyboard order: the cards, the administrator card, then the exit button.
    QWidget::setTabOrder(cards.constLast(), m_adminCard);
    // Linked again after each rebuild, as newly made widgets join the end of the focus chain.
    // constLast() above requires a card, so neither service list may be empty.
    QWidget::setTabOrder(m_adminCard, m_exit);
}

} // namespace zv
