#pragma once

#include "views/controls/overlay_dialog.h"

#include <optional>

class QPushButton;

namespace zv {

// A question with two text buttons, the second one saying yes (in its own colour
// when given). Gives true for the second, false for the first, and none when it
// is closed any other way (Escape, a click beside it).
class ConfirmDialog : public OverlayDialog {
    Q_OBJECT
public:
    // Kept clear of QDialog::Accepted, so neither answer emits accepted().
    enum Answer { NoAnswer = QDialog::Rejected, No = QDialog::Accepted + 1, Yes };

    ConfirmDialog(const QString& title, const QString& text, const QString& noLabel,
                  const QString& yesLabel, const QColor& yesColor, QWidget* parent);

    QPushButton* noButton() const { return m_no; }
    QPushButton* yesButton() const { return m_yes; }

    static std::optional<bool> toChoice(int result);

private:
    QPushButton* m_no;
    QPushButton* m_yes;
};

} // namespace zv
