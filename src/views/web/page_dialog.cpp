/*
 * Asks the user a page's question in a dialog and carries the answer back in the object that
 * brought the question. `present()` builds the dialog from a `Request`, waits in `execOver()`,
 * then copies the outcome into that same `Request`. The constructor makes the prompt field, the
 * stop checkbox and the reject button only when the kind or `offerToStop` calls for them, so those
 * pointers may stay null and later code tests them.
 */
#include "views/web/page_dialog.h"
#include "views/controls/text_button.h"

#include "views/controls/list_row.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

namespace {

// `QLabel` guesses the format by default, so a page's text holding tags would be rendered as rich
// text; setting plain text shows the tags as typed.
QLabel* plainLabel(const QString& text, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

} // namespace

// The base is constructed first, so `card()` can already be used for `m_accept` in the initializer
// list.
PageDialog::PageDialog(Kind kind, const QString& host, const QString& text, const QString& value,
                       bool offerToStop, QWidget* parent)
    : OverlayDialog(Placement::Centre, parent)
    , m_accept(makeTextButton(kind == Kind::Leave   ? QStringLiteral("Chiqish")
                              : kind == Kind::Print ? QStringLiteral("Chop etish")
                                                    : QStringLiteral("OK"),
                              {}, card()))
{
    setObjectName(QStringLiteral("pageDialog"));
    const bool leave = kind == Kind::Leave;
    const QString title = leave                 ? QStringLiteral("Sahifadan chiqasizmi?")
                          : kind == Kind::Print ? QStringLiteral("Chop etish so'rovi")
                                                : QStringLiteral("Sahifa xabari");
    setWindowTitle(title);
    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(8);
    column->addWidget(
        plainLabel(title, QStringLiteral("font-size: 20px; font-weight: 600;"), card()));
    column->addWidget(
        plainLabel(host, QStringLiteral("font-size: 12px; color: palette(dark);"), card()));
    column->addSpacing(8);
    // When leaving, the page's own `text` is dropped for a fixed sentence.
    column->addWidget(plainLabel(
        leave ? QStringLiteral("Kiritgan o'zgarishlaringiz saqlanmasligi mumkin.") : text,
        QStringLiteral("font-size: 14px;"), card()));
    if (kind == Kind::Prompt) {
        m_field = new QLineEdit(value, card());
        m_field->setObjectName(QStringLiteral("pageDialogField"));
        m_field->setAccessibleName(QStringLiteral("Javob"));
        column->addWidget(m_field);
        connect(m_field, &QLineEdit::returnPressed, this, &QDialog::accept);
    }
    if (offerToStop) {
        m_stop = new QCheckBox(
            kind == Kind::Print ? QStringLiteral("Bu sahifaning boshqa chop etish "
                                                 "so'rovlarini ko'rsatmaslik")
                                : QStringLiteral("Bu sahifaning boshqa xabarlarini ko'rsatmaslik"),
            card());
        m_stop->setObjectName(QStringLiteral("pageDialogStop"));
        column->addWidget(m_stop);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // An alert has nothing to refuse: `m_reject` stays null and only the accept button shows.
    if (kind != Kind::Alert) {
        m_reject = makeTextButton(leave ? QStringLiteral("Qolish") : QStringLiteral("Bekor qilish"),
                                  {}, card());
        m_reject->setObjectName(QStringLiteral("pageDialogReject"));
        connect(m_reject, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(m_reject);
    }
    m_accept->setObjectName(QStringLiteral("pageDialogAccept"));
    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_accept);
    column->addSpacing(8);
    column->addLayout(buttons);
    // A prompt starts in its field; confirm, leave and print start on the refusing button, so a
    // stray key press does not agree; an alert has only its accept button.
    if (m_field)
        m_field->setFocus();
    else
        (m_reject ? m_reject : m_accept)->setFocus();
}

QString PageDialog::value() const
{
    return m_field ? m_field->text() : QString();
}

bool PageDialog::stopAsked() const
{
    return m_stop && m_stop->isChecked();
}

void PageDialog::present(Request& request, QWidget* over)
{
    // The dialog can be deleted during the wait; the `QPointer` then turns null, where a raw
    // pointer would dangle.
    QPointer<PageDialog> dialog = new PageDialog(request.kind, request.host, request.text,
                                                 request.value, request.offerToStop, over);
    const bool accepted = dialog->execOver() == QDialog::Accepted;
    // Gone with its window while it waited: no answer.
    if (!dialog)
        return;
    // Set only here, so a request whose dialog vanished keeps `shown` false and its other fields
    // untouched.
    request.shown = true;
    request.accepted = accepted;
    // Written after a cancel too, and emptied for kinds without a field, so `accepted` must be
    // read first.
    request.value = dialog->value();
    request.stopAsked = dialog->stopAsked();
    delete dialog;
}

} // namespace zv
