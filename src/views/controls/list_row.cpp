/*
 * Lays out a row as a leading widget, a stretching column of title and subtitle, and a trailing
 * widget, and paints the row's own hover, press and focus feedback. Mouse events pass through the
 * labels and the leading widget to the row, while a trailing control is left to handle its own. A
 * new row starts without an action until setActionable() turns one on.
 */
#include "views/controls/list_row.h"

#include "views/controls/icon_button.h"
#include "views/controls/icon_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zv {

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

void ListRow::setLeading(QWidget* leading)
{
    // The row owns its leading widget, and deleting the old one also takes it out of the layout.
    // The new one must not be null.
    delete m_leading;
    m_leading = leading;
    leading->setParent(this);
    leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout->insertWidget(0, leading, 0, Qt::AlignVCenter);
}

void ListRow::setLeadingIcon(Icon icon, const QColor& color)
{
    // An IconView already in place is reused and keeps its size; an empty slot or another kind of
    // widget gets a new view.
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
    // A hidden label takes no room, so an empty subtitle leaves the title alone in the column.
    m_subtitle->setVisible(!subtitle.isEmpty());
    setAccessibleDescription(subtitle);
}

void ListRow::setTrailing(QWidget* trailing)
{
    // Null only removes the current control.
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

void ListRow::paintEvent(QPaintEvent*)
{
    // The labels are child widgets and paint themselves, so the text still shows.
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

} // namespace zv
