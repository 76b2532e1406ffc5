/*
 * Fills an OverlayDialog's card with a heading, a wrapped body and two buttons, and turns a click
 * on either button into its own dialog result code. toChoice() maps such a code back to an
 * optional answer.
 */
#include "views/controls/confirm_dialog.h"
#include "views/controls/text_button.h"

#include "views/controls/list_row.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

// The card already exists when the buttons are made: the base class is constructed before the
// members.
ConfirmDialog::ConfirmDialog(const QString& title, const QString& text, const QString& noLabel,
                             const QString& yesLabel, const QColor& yesColor, QWidget* parent)
    : OverlayDialog(Placement::Centre, parent)
    , m_no(makeTextButton(noLabel, {}, card()))
    , m_yes(makeTextButton(yesLabel, yesColor, card()))
{
    setWindowTitle(title);
    auto* heading = new QLabel(title, card());
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600;"));
    auto* body = new QLabel(text, card());
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("font-size: 14px;"));
    connect(m_no, &QPushButton::clicked, this, [this] { done(No); });
    connect(m_yes, &QPushButton::clicked, this, [this] { done(Yes); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_no);
    buttons->addWidget(m_yes);
    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(heading);
    column->addWidget(body);
    column->addLayout(buttons);
    // The safe answer has the keyboard first.
    m_no->setFocus();
}

// No is 2 and Yes is 3. A dismissal through reject() gives QDialog::Rejected, 0, which equals
// NoAnswer and falls to the default, as would a plain Accepted, 1.
std::optional<bool> ConfirmDialog::toChoice(int result)
{
    switch (result) {
    case Yes:
        return true;
    case No:
        return false;
    default:
        return std::nullopt;
    }
}

} // namespace zv
