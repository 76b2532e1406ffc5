#include "views/web/notice_panel.h"

#include "views/controls/outlined_button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zv {

NoticePanel::NoticePanel(Icon icon, const QString& buttonText, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_text(new QLabel(this))
    , m_note(new QLabel(this))
    , m_button(new OutlinedButton(buttonText, Icon::Reload, this))
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto* picture = new QLabel(this);
    picture->setPixmap(makeIcon(icon, QColor::fromRgba(0xFF9CA3AF)).pixmap(44, 44));
    picture->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {m_title, m_text, m_note}) {
        // Never markup: the reason may carry outside text one day.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    m_title->setStyleSheet(QStringLiteral("color: #111827; font-size: 18px; font-weight: 600;"));
    m_text->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 14px;"));
    m_note->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 13px;"));
    m_note->setObjectName(QStringLiteral("noticeNote"));
    m_note->hide();
    connect(m_button, &OutlinedButton::clicked, this, &NoticePanel::buttonClicked);

    // The texts take the column's whole width, centred inside it: a wrapped label
    // that the layout aligns gets its one-line height and loses its second line.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 0);
    column->addStretch(2);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(m_title);
    column->addSpacing(6);
    column->addWidget(m_text);
    column->addSpacing(6);
    column->addWidget(m_note);
    column->addSpacing(20);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addStretch(3);
}

void NoticePanel::setTexts(const QString& title, const QString& text)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_text->setText(text);
}

void NoticePanel::setNote(const QString& note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

QString NoticePanel::note() const
{
    return m_note->text();
}

QString NoticePanel::title() const
{
    return m_title->text();
}

QString NoticePanel::text() const
{
    return m_text->text();
}

} // namespace zv
