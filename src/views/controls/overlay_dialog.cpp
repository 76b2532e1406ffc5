/*
 * Shows a card over a dimmed picture of the window behind it, in a frameless modal dialog laid
 * exactly over that window. openOver() and execOver() both run prepare() first, for the picture,
 * the position and the sheet's rise; the first then returns at once and the second waits for the
 * result. Resizes and animation steps both lead to placeCard(), which asks cardGeometry() where
 * the card belongs.
 */
#include "views/controls/overlay_dialog.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace zv {

namespace {

constexpr int sheetRiseMs = 200;
constexpr int cardWidth = 400;

} // namespace

// Taking the parent's top-level window makes prepare() cover the whole window, even when `parent`
// is a control deep inside it. `parent` must not be null.
OverlayDialog::OverlayDialog(Placement placement, QWidget* parent)
    : QDialog(parent->window(), Qt::FramelessWindowHint | Qt::Dialog)
    , m_placement(placement)
    , m_card(new QFrame(this))
{
    setModal(true);
    m_card->setObjectName(QStringLiteral("dialogCard"));
    m_card->setAutoFillBackground(true);
    m_card->setAttribute(Qt::WA_StyledBackground);
    const QString radius = placement == Placement::Centre
                               ? QStringLiteral("border-radius: 16px;")
                               : QStringLiteral("border-top-left-radius: 16px;"
                                                " border-top-right-radius: 16px;");
    m_card->setStyleSheet(
        QStringLiteral("#dialogCard { background: palette(base); %1 }").arg(radius));
    if (placement == Placement::BottomSheet) {
        m_rise = new QVariantAnimation(this);
        m_rise->setDuration(sheetRiseMs);
        m_rise->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_rise, &QVariantAnimation::valueChanged, this, &OverlayDialog::placeCard);
    }
}

void OverlayDialog::prepare()
{
    // The app as it stands, dimmed, behind the card: no compositor needed.
    QWidget* window = parentWidget();
    m_backdrop = window->grab();
    // The dialog is a window of its own, so it needs screen coordinates.
    setGeometry(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
    if (m_rise) {
        m_rise->setStartValue(0.0);
        m_rise->setEndValue(1.0);
        m_rise->start();
    }
}

void OverlayDialog::openOver()
{
    prepare();
    open();
}

int OverlayDialog::execOver()
{
    prepare();
    return exec();
}

QRect OverlayDialog::cardGeometry() const
{
    const QSize hint = m_card->sizeHint();
    if (m_placement == Placement::Centre) {
        // At least 400 wide, more if the content asks for it, but with 16 px free at each side: a
        // dialog 360 wide gives 328.
        const int width = std::min(std::max(cardWidth, hint.width()), this->width() - 32);
        const int height =
            m_card->hasHeightForWidth() ? m_card->heightForWidth(width) : hint.height();
        return {(this->width() - width) / 2, (this->height() - height) / 2, width, height};
    }
    const int width = std::min(this->width(), 640);
    const int height = std::min(hint.height(), this->height());
    const double shown = m_rise ? m_rise->currentValue().toDouble() : 1.0;
    // The sheet keeps its height and slides up from below the edge: 300 high in a dialog of 800,
    // its top goes from 800 through 650 at half way to 500.
    return {(this->width() - width) / 2, this->height() - int(height * shown), width, height};
}

void OverlayDialog::placeCard()
{
    m_card->setGeometry(cardGeometry());
}

void OverlayDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeCard();
}

void OverlayDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_backdrop.isNull())
        painter.drawPixmap(rect(), m_backdrop);
    painter.fillRect(rect(), QColor(0, 0, 0, 82)); // 32 %
}

void OverlayDialog::mousePressEvent(QMouseEvent* event)
{
    // A press beside the card counts as a dismissal, the same as reject() from elsewhere.
    if (!m_card->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

} // namespace zv
