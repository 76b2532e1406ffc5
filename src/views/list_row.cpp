/*
 * Builds the rows of a settings list, with the icon view, heading and text button that go with
 * them. A row lays out a leading widget, a column of title and subtitle, and a trailing widget.
 * The row is itself the button, so its labels and leading widget let the mouse through to it,
 * while a trailing control keeps its own clicks. setActionable() decides whether the row takes
 * focus and paints feedback.
 */
#include "views/list_row.h"

#include "views/icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

IconView::IconView(Icon icon, int size, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(color)
{
    setFixedSize(size, size);
}

void IconView::setIcon(Icon icon, const QColor& color)
{
    m_icon = icon;
    m_color = color;
    update();
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintIcon(painter, rect(), m_icon, m_color);
}

SectionHeader::SectionHeader(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setContentsMargins(16, 16, 16, 4);
    setStyleSheet(QStringLiteral("color: palette(highlight); font-size: 14px; font-weight: 600;"));
    setAccessibleName(text);
}

// A row starts without an action: no focus, and the arrow in place of the hand that Pressable
// sets. The column of texts has the only stretch, which keeps a trailing control at the row's end.
ListRow::ListRow(const QString& title, QWidget* parent)
    : Pressable(Qt::NoFocus, parent)
    , m_layout(new QHBoxLayout(this))
    , m_title(new QLabel(title, this))
    , m_subtitle(new QLabel(this))
{
    setCursor(Qt::ArrowCursor);
    setMinimumHeight(56);
    for (QLabel* label : {m_title, m_subtitle}) {
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_title->setStyleSheet(QStringLiteral("font-size: 16px; color: palette(window-text);"));
    m_subtitle->setStyleSheet(QStringLiteral("font-size: 14px; color: palette(dark);"));
    // A hidden label takes no room in the column, so a title alone stays centred in the row.
    m_subtitle->hide();
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_layout->setContentsMargins(16, 8, 16, 8);
    m_layout->setSpacing(16);
    m_layout->addLayout(texts, 1);
    setAccessibleName(title);
}

// The row owns the widget and deletes the one it replaces. The new widget must be neither null nor
// the current one, since the deletion comes first.
void ListRow::setLeading(QWidget* leading)
{
    delete m_leading;
    m_leading = leading;
    leading->setParent(this);
    leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout->insertWidget(0, leading, 0, Qt::AlignVCenter);
}

void ListRow::setLeadingIcon(Icon icon, const QColor& color)
{
    // An IconView already in place keeps its size and only changes its picture; any other leading
    // widget, or none, gives way to a new 24-pixel view.
    if (auto* view = qobject_cast<IconView*>(m_leading))
        return view->setIcon(icon, color);
    setLeading(new IconView(icon, 24, color));
}

void ListRow::setTitle(const QString& title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

void ListRow::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    setAccessibleDescription(subtitle);
}

// Deletes the old control, so a pointer taken earlier from trailing() is no longer valid. Null
// leaves the row without a control.
void ListRow::setTrailing(QWidget* trailing)
{
    delete m_trailing;
    m_trailing = trailing;
    if (trailing)
        m_layout->addWidget(trailing, 0, Qt::AlignVCenter);
}

void ListRow::setActionable(bool actionable)
{
    m_actionable = actionable;
    setFocusPolicy(actionable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(actionable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QString ListRow::title() const
{
    return m_title->text();
}

QString ListRow::subtitle() const
{
    return m_subtitle->text();
}

// The child labels paint their texts over this fill. A press wins over hover: black at alpha 26 of
// 255 darkens the row by about 10 percent, at alpha 10 by about 4.
void ListRow::paintEvent(QPaintEvent*)
{
    if (!m_actionable)
        return;
    QPainter painter(this);
    if (isDown())
        painter.fillRect(rect(), QColor(0, 0, 0, 26));
    else if (underMouse())
        painter.fillRect(rect(), QColor(0, 0, 0, 10));
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, rect(), 4);
}

QPushButton* makeTextButton(const QString& label, const QColor& color, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setFlat(true);
    // Return presses the button that has the focus.
    button->setAutoDefault(true);
    button->setCursor(Qt::PointingHandCursor);
    // An invalid colour leaves the rule out, and the text keeps the theme's colour.
    const QString colour = color.isValid()
                               ? QStringLiteral("color: %1; ").arg(color.name(QColor::HexArgb))
                               : QString();
    button->setStyleSheet(
        QStringLiteral("QPushButton { %1font-weight: 600; padding: 8px 14px; }").arg(colour));
    return button;
}

} // namespace zv
