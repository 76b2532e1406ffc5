#pragma once

#include <QString>

namespace zv {

// Where the engine keeps its site data, below one root folder. Clearing that data
// while pages run means starting a fresh folder and dropping the old one once no
// page uses it: the root holds at most one active store, named in the file
// "active"; with no such file the root itself is the store (the first layout).
class WebStorageFolders {
public:
    static inline const QString pointerFile = QStringLiteral("active");

    explicit WebStorageFolders(QString root);

    const QString& root() const { return m_root; }

    // The active store folder.
    QString active() const;

    // Disk work, for a worker thread. Makes a new, empty store with the cookie
    // files of `carryCookiesFrom` copied in (when given), and makes it the active
    // one. Gives the new folder, or an empty text and the reason in `error`.
    QString startFresh(const QString& carryCookiesFrom, QString* error) const;

    // Disk work, for a worker thread. Removes everything in the root but the
    // active store: the stores of earlier clearings (and the first layout's files
    // once a store of its own is active).
    void removeInactive() const;

private:
    QString activeName() const;

    QString m_root;
};

} // namespace zv
