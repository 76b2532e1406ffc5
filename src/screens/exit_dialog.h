#pragma once

#include <QDialog>

#include <optional>

namespace zv {

// "Chiqish" confirmation. Gives true for "Ha, chiqish", false for "Yo'q", and
// none when closed any other way (Esc, the window's close button).
class ExitDialog : public QDialog {
    Q_OBJECT
public:
    enum Answer { NoAnswer = 0, No = 1, Yes = 2 };

    explicit ExitDialog(QWidget* parent = nullptr);

    static std::optional<bool> toChoice(int result);
};

} // namespace zv
