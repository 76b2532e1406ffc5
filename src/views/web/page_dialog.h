#pragma once

#include "views/controls/overlay_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zv {

// A page's own question to the user (alert, confirm, prompt, or whether to leave
// it), in Uzbek, naming the page's host. The page's text shows as plain text,
// never as markup. When the page asks again and again, the dialog offers to stop
// its further dialogs.
class PageDialog : public OverlayDialog {
    Q_OBJECT
public:
    // Print: the page asked to be printed again and again; asked before the print
    // dialog opens once more.
    enum class Kind { Alert, Confirm, Prompt, Leave, Print };

    PageDialog(Kind kind, const QString& host, const QString& text, const QString& value,
               bool offerToStop, QWidget* parent);

    QString value() const;
    bool stopAsked() const;

    QPushButton* acceptButton() const { return m_accept; }
    QPushButton* rejectButton() const { return m_reject; }

    // What a page asks of the user, and the answer once the dialog has closed.
    struct Request {
        Kind kind = Kind::Alert;
        QString host;
        QString text;
        QString value; // a prompt's default, then what the user typed
        bool offerToStop = false;
        // The answer.
        bool shown = false;
        bool accepted = false;
        bool stopAsked = false;
    };
    // Shows the request's dialog over `over`'s window and waits for the answer.
    static void present(Request& request, QWidget* over);

private:
    QLineEdit* m_field = nullptr;
    QCheckBox* m_stop = nullptr;
    QPushButton* m_accept;
    QPushButton* m_reject = nullptr;
};

} // namespace zv
