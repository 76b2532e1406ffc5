#pragma once

#include "views/controls/overlay_dialog.h"

class QLineEdit;
class QPushButton;

namespace zv {

// "Admin kirish": one obscured password field. "Kirish" or Return accepts it,
// "Bekor qilish", Escape or a click beside it close it with no answer. The typed
// text is handed out once and wiped from the field.
class AdminPasswordDialog : public OverlayDialog {
    Q_OBJECT
public:
    explicit AdminPasswordDialog(QWidget* parent);

    // The typed text, as typed (not trimmed); the field is emptied.
    QString takePassword();

    QLineEdit* field() const { return m_field; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_field;
    QPushButton* m_cancel;
    QPushButton* m_enter;
};

} // namespace zv
