#include "screens/browser/desktop_tab.h"

#include "models/web_view_model.h"
#include "views/controls/icon_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

namespace zv {

namespace {

constexpr int paddingLeft = 10;
constexpr int markSize = 14;
constexpr int markGap = 8;
constexpr int closeGap = 4;
constexpr int closeSize = 20;
constexpr int paddingRight = 6;
constexpr qreal cornerRadius = 10;
constexpr int dotSize = 8;
constexpr int dotGap = 5;
constexpr int dotLightness = 100;

// Screen readers meet each tab as a page tab, named by its label and selected
// while active.
class DesktopTabAccessible final : public QAccessibleWidget {
public:
    explicit DesktopTabAccessible(DesktopTab* tab)
        : QAccessibleWidget(tab, QAccessible::PageTab)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return tab()->spokenName();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = tab()->isActive();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            tab()->click();
    }

private:
    DesktopTab* tab() const { return static_cast<DesktopTab*>(widget()); }
};

// Qt asks the installed factories by meta-object class name, namespace included, so the string
// below must follow a renaming of the class. Returning null leaves other objects to other
// factories.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("zv::DesktopTab") && object && object->isWidgetType())
        return new DesktopTabAccessible(static_cast<DesktopTab*>(object));
    return nullptr;
}

} // namespace

DesktopTab::DesktopTab(WebViewModel& tab, int index, QWidget* parent)
    : Pressable(Qt::TabFocus, parent)
    , m_tab(&tab)
    , m_index(index)
    , m_close(new IconButton(Icon::Close, 13, QColor::fromRgba(0xFF999999), this))
{
    // A function-local static runs its initialiser once, so the factory is installed with the
    // first tab and not again for later ones.
    static const bool accessibilityInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibilityInstalled);

    setObjectName(QStringLiteral("tab_") + tab.id());
    m_close->setObjectName(QStringLiteral("closeTab_") + tab.id());
    m_close->setLabel(QStringLiteral("Tabni yopish"));
    m_close->setFixedSize(closeSize, closeSize);
    // The index is read when the click comes, so a tab renumbered through setIndex() reports its
    // new place.
    connect(this, &QAbstractButton::clicked, this, [this] { emit chosen(m_index); });
    connect(m_close, &IconButton::clicked, this, [this] { emit closeClicked(m_index); });
    connect(&tab, &WebViewModel::changed, this, &DesktopTab::refresh);
    refresh();
}

QString DesktopTab::labelFor(const WebViewModel& tab)
{
    // A service name that is set but empty still takes precedence over the title, and the result
    // is then the fixed text.
    const QString text = tab.serviceName() ? *tab.serviceName() : tab.title();
    return text.isEmpty() ? QStringLiteral("Yangi tab") : text;
}

QString DesktopTab::spokenName() const
{
    if (m_unseen == 0)
        return m_label;
    return QStringLiteral("%1, %2 ta yangi bildirishnoma").arg(m_label).arg(m_unseen);
}

void DesktopTab::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    m_close->setColor(QColor::fromRgba(active ? 0xFF555555 : 0xFF999999));
    m_activeChanged = true; // another weight: another width, and a repaint
    refresh();
    QAccessible::State changed;
    // In this event the flag tells which state changed, not its new value. The value comes from
    // state(), so m_active has to be set before the event goes out.
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QFont DesktopTab::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(m_active ? QFont::Medium : QFont::Normal);
    return font;
}

void DesktopTab::refresh()
{
    if (!m_tab)
        return;
    // A tab shows only its label: the page's progress and loading changes notify
    // too, and a repaint for nothing would compose the whole window again.
    const QString label = labelFor(*m_tab);
    const int unseen = m_tab->unseenNotifications();
    if (label == m_label && unseen == m_unseen && !m_activeChanged)
        return;
    m_activeChanged = false;
    if (label != m_label || unseen != m_unseen) {
        m_label = label;
        m_unseen = unseen;
        setToolTip(label);
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    // A little slack: the advance is rounded, and a label that fits must not elide.
    const int textWidth = QFontMetrics(labelFont()).horizontalAdvance(m_label) + 2;
    const int dotRoom = m_unseen > 0 ? dotGap + dotSize : 0;
    const int natural = paddingLeft + markSize + markGap + textWidth + dotRoom + closeGap
                        + closeSize + paddingRight;
    setFixedSize(std::clamp(natural, minimumWidth, maximumWidth), tabHeight);
    update();
}

QRect DesktopTab::labelRect() const
{
    const int left = paddingLeft + markSize + markGap;
    const int dotRoom = m_unseen > 0 ? dotGap + dotSize : 0;
    const int right = width() - paddingRight - closeSize - closeGap - dotRoom;
    return {left, 0, std::max(0, right - left), height()};
}

void DesktopTab::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    m_close->move(width() - paddingRight - closeSize, (height() - closeSize) / 2);
}

void DesktopTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Rounded at the top only, square where it meets the page.
    const QRectF box = rect();
    QPainterPath shape;
    shape.moveTo(box.bottomLeft());
    shape.lineTo(box.left(), box.top() + cornerRadius);
    shape.quadTo(box.topLeft(), {box.left() + cornerRadius, box.top()});
    shape.lineTo(box.right() - cornerRadius, box.top());
    shape.quadTo(box.topRight(), {box.right(), box.top() + cornerRadius});
    shape.lineTo(box.bottomRight());
    shape.closeSubpath();
    qreal opacity = m_active ? 0.95 : 0.20;
    if (!m_active && underMouse())
        opacity = 0.40;
    painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, opacity));

    const QRectF mark(paddingLeft, (height() - markSize) / 2.0, markSize, markSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_active ? 0xFF87885C : 0xFF999999));
    painter.drawRoundedRect(mark, 3, 3);
    paintIcon(painter, mark.adjusted(2, 2, -2, -2), Icon::Globe, Qt::white);

    painter.setFont(labelFont());
    painter.setPen(QColor::fromRgba(m_active ? 0xFF333333 : 0xFF666666));
    const QRect text = labelRect();
    const QString shown = painter.fontMetrics().elidedText(m_label, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, shown);

    if (m_unseen > 0) {
        // Right after the label, in the header's accent (its palette hands it
        // down), no lighter than the label's grey: a pale accent would not show
        // on a tab it tints.
        const int textRight =
            text.left() + std::min(text.width(), painter.fontMetrics().horizontalAdvance(shown));
        const QRectF dot(textRight + dotGap, (height() - dotSize) / 2.0, dotSize, dotSize);
        const QColor accent = palette().color(QPalette::Window);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsl(accent.hslHue(), accent.hslSaturation(),
                                         std::min(accent.lightness(), dotLightness)));
        painter.drawEllipse(dot);
    }

    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, box, 6);
}

} // namespace zv
