#pragma once

#include <QDialog>

#include <optional>

namespace zv {

// "Chiqish" confirmation. Gives true for "Ha, chiqish", false for "Yo'q", and
// none when closed any other way (Esc, the window's close button).
class ExitDialog : public QDialog {
    Q_OBJECT
public:
    // Kept clear of QDialog::Accepted, so neither answer emits accepted().
    enum Answer { NoAnswer = QDialog::Rejected, No = QDialog::Accepted + 1, Yes };

    explicit ExitDialog(QWidget* parent = nullptr);

    static std::optional<bool> toChoice(int result);
};

} // namespace zv
