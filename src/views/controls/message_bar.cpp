/*
 * Shows a short text in a rounded bar over the bottom of its window and hides it when a timer
 * fires. showMessage() fills, places and raises the bar and starts the timer; an event filter on
 * the window places it again after a resize.
 */
#include "views/controls/message_bar.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zv {

namespace {

constexpr int margin = 16;
constexpr int maxWidth = 720;

} // namespace

MessageBar::MessageBar(QWidget* window, const TimerSource& timers)
    : QWidget(window)
    , m_label(new QLabel(this))
    , m_timers(timers)
{
    setObjectName(QStringLiteral("messageBar"));
    setAccessibleName(QStringLiteral("Xabar"));
    // It informs; it never stands between the user and the controls below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setObjectName(QStringLiteral("messageText"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(m_label);

    window->installEventFilter(this);
    hide();
}

QString MessageBar::text() const
{
    return m_label->text();
}

void MessageBar::showMessage(const QString& text, const QColor& background,
                             std::chrono::milliseconds duration)
{
    m_label->setText(text);
    m_background = background;
    m_duration = duration;
    // Comes after the new text is set, since the wrapped text decides the bar's height.
    place();
    show();
    // Puts the bar above sibling widgets, including those created after it.
    raise();
    update();
    // A new message replaces the old one's timer too.
    m_hideTimer = m_timers.start(duration, [this] { hide(); });
    QAccessibleEvent announce(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&announce);
    emit messageShown(text, background);
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    // The filter only watches; the window still gets its event.
    return QWidget::eventFilter(watched, event);
}

void MessageBar::place()
{
    const QWidget* window = parentWidget();
    // A window 1000 wide gives a bar of 720 at x = 140; one 400 wide gives 368 at x = 16.
    const int width = std::min(window->width() - 2 * margin, maxWidth);
    // The height must fit the text as wrapped at this width. A layout without such a height
    // returns -1, and the size hint is used.
    const int height =
        layout()->heightForWidth(width) > 0 ? layout()->heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - margin - height, width, height);
}

void MessageBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

} // namespace zv
