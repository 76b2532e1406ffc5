#include "screens/exit_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

ExitDialog::ExitDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("exitDialog"));
    setWindowTitle(QStringLiteral("Chiqish"));

    auto* title = new QLabel(QStringLiteral("Chiqish"), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* text = new QLabel(QStringLiteral("Ilovadan chiqishni xohlaysizmi?"), this);

    auto* no = new QPushButton(QStringLiteral("Yo'q"), this);
    no->setObjectName(QStringLiteral("exitNoButton"));
    no->setFlat(true);
    auto* yes = new QPushButton(QStringLiteral("Ha, chiqish"), this);
    yes->setObjectName(QStringLiteral("exitYesButton"));
    yes->setFlat(true);
    yes->setStyleSheet(QStringLiteral("color: #F44336; font-weight: 600;"));
    no->setAutoDefault(false);
    yes->setAutoDefault(false);
    connect(no, &QPushButton::clicked, this, [this] { done(No); });
    connect(yes, &QPushButton::clicked, this, [this] { done(Yes); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(no);
    buttons->addWidget(yes);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addLayout(buttons);
}

std::optional<bool> ExitDialog::toChoice(int result)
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
