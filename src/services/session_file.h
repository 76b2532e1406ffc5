#pragma once

#include "models/browser_model.h"
#include "models/session_state.h"
#include "utils/history_stream.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zv {

// What SessionFile::read() found.
struct StoredSession {
    enum class Kind {
        NoFile,
        Found,
        // Unreadable, broken or of another format: set aside and logged; the app
        // starts as if there was no file.
        SetAside,
    };
    Kind kind = Kind::NoFile;
    SessionState state; // Found only
    QString why;        // SetAside only
};

// The open tabs in "zv_session.dat" in the app's data folder (tests pass a
// folder of their own). Only platform https addresses go in or come out. The
// file is outside input when read: anything not exactly as written here is
// refused. Nothing here throws.
class SessionFile {
public:
    static inline const QString fileName = QStringLiteral("zv_session.dat");
    static inline const QString brokenSuffix = QStringLiteral(".broken");
    // The mark of a start that reopens the file's tabs: the file itself, renamed,
    // so that marking needs no disk space. See SessionRecovery.
    static inline const QString restoredSuffix = QStringLiteral(".restored");
    static constexpr quint32 magic = 0x5A56'5353; // "ZVSS"
    static constexpr quint16 formatVersion = 1;
    static constexpr qsizetype maxAddressBytes = 64 * 1024;
    static constexpr qsizetype maxServiceNameBytes = 1024;
    // The longest back/forward list checkHistoryStream() accepts.
    static constexpr qsizetype maxHistoryBytes = maxHistoryStreamBytes;
    // Every field at its largest (the header is 17 bytes, a tab's three lengths
    // 12); a longer file is refused unread.
    static constexpr qsizetype maxFileBytes =
        17 + BrowserModel::maxTabs * (12 + maxAddressBytes + maxServiceNameBytes + maxHistoryBytes);

    // The app's data folder, where the history database lies too.
    static QString defaultFolder();
    static QString path(const QString& folder);

    // Tabs whose address is not a platform https address are left out, at most
    // BrowserModel::maxTabs are kept, and a current tab left out passes to the
    // nearest kept one. A service name or history over its limit is dropped, not
    // its tab.
    static QByteArray encode(const SessionState& state);
    // Refuses anything encode() could not have made, saying why; tabs whose
    // address the navigation policy now refuses are dropped the same way.
    static std::optional<SessionState> decode(const QByteArray& data, QString* why = nullptr);

    // Replaces the file atomically (the old one or the new one, never half),
    // private to the user.
    static bool write(const QString& folder, const SessionState& state, QString* why = nullptr);
    // Only a regular file is read: a link is not followed and a FIFO or device is
    // not opened for reading. A file that cannot be used, or anything else in its
    // place, is set aside as "zv_session.dat.broken" and the reason logged; the
    // answer is then SetAside.
    static StoredSession read(const QString& folder);
    // After a clean end. No file is fine too.
    static bool remove(const QString& folder, QString* why = nullptr);
    // Renames the file to its name plus `suffix`, replacing an older one; a link
    // is renamed itself, never what it points to.
    static bool setAside(const QString& folder, const QString& suffix, QString* why = nullptr);

    // Whether the file named after the session file with `suffix` is there, as
    // anything (a link to nowhere too).
    static bool exists(const QString& folder, const QString& suffix);
    // Renames the file to its name plus restoredSuffix; fails if a mark is there.
    static bool markRestored(const QString& folder, QString* why = nullptr);
    // No mark is fine too.
    static bool removeRestoredMark(const QString& folder, QString* why = nullptr);
    // Moves the file named after the session file with `fromSuffix` to the name
    // plus `suffix` and the next number (".crashed.1", ".crashed.2", ...), never
    // over an earlier one, then drops all but the newest `keep` so numbered. Gives
    // the new name.
    static std::optional<QString> setAsideNumbered(const QString& folder, const QString& fromSuffix,
                                                   const QString& suffix, int keep,
                                                   QString* why = nullptr);
};

} // namespace zv
