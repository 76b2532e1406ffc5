#pragma once

#include "views/controls/overlay_dialog.h"

#include <QPersistentModelIndex>
#include <QPointer>

#include <optional>
#include <vector>

class QAbstractItemModel;
class QListWidget;
class QPushButton;

namespace zv {

// Asks which screen or window a page may share, from the lists the engine
// offers, at every request: nothing is remembered. "Ko'rsatish" shares the
// chosen one; "Bekor qilish", Escape or a click beside it shares nothing. The
// lists follow the engine's models while the dialog is open (a window may come
// or go).
class ScreenPicker : public OverlayDialog {
    Q_OBJECT
public:
    enum class Source { Screen, Window };
    struct Choice {
        Source source = Source::Screen;
        int row = 0; // in the engine's model of that source
        bool operator==(const Choice&) const = default;
    };

    ScreenPicker(const QString& host, QAbstractItemModel* screens, QAbstractItemModel* windows,
                 QWidget* parent);

    // What the user chose, once the dialog has closed with "Ko'rsatish".
    std::optional<Choice> choice() const { return m_choice; }

    QListWidget* list() const { return m_list; }
    QPushButton* shareButton() const { return m_share; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void fill();
    void follow(QAbstractItemModel* model);
    std::optional<Choice> selected() const;

    // One for each line of the list, in its order.
    struct Entry {
        Source source;
        QPersistentModelIndex index;
    };
    std::vector<Entry> m_entries;
    QPointer<QAbstractItemModel> m_screens;
    QPointer<QAbstractItemModel> m_windows;
    QListWidget* m_list;
    QPushButton* m_cancel;
    QPushButton* m_share;
    std::optional<Choice> m_choice;
};

} // namespace zv
