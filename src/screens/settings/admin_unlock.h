#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace zv {

// The administrator unlock, step by step, apart from the page that shows it: the
// lock-out test before the dialog, the check of the typed password with its
// count of failures, and the lock. Each step gives what became of it, with the
// message to show; a store failure ends the step with nothing to show (and is
// logged as "SettingsScreen.<step> xatolik: …").
class AdminUnlock {
public:
    struct Outcome {
        enum class Kind {
            MayAsk,    // no lock-out: the dialog may open
            LockedOut, // a lock-out runs: the message says how long it has left
            Unlocked,  // the right password
            Wrong,     // a wrong one: the message says how many tries are left
            TooMany,   // a wrong one that started the lock-out
            Nothing,   // no answer, or an empty one: no attempt counted
            Failed,    // the store failed: nothing shown
        };
        Kind kind = Kind::Nothing;
        QString message; // empty when nothing is shown
        QColor colour;
    };

    // Before the dialog opens.
    static Outcome beforeAsking();
    // The dialog's answer (none when it was dismissed). The password is wiped
    // from the text handed in, whatever happens.
    static Outcome submit(std::optional<QString>& password);
    // "Yopish": false when the store failed.
    static bool lock();

    // "Juda ko'p urinish. 60 soniya bloklandi.", from the lock-out's length.
    static QString lockedOutMessage();
};

} // namespace zv
