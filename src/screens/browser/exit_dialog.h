#pragma once

#include "views/controls/confirm_dialog.h"

namespace zv {

// "Chiqish": asks whether to leave the app. True for "Ha, chiqish", false for
// "Yo'q", none when closed any other way.
class ExitDialog : public ConfirmDialog {
    Q_OBJECT
public:
    explicit ExitDialog(QWidget* parent);
};

} // namespace zv
