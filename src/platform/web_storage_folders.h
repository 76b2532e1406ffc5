#pragma once

#include <QString>
#include <QStringList>

namespace zv {

// Where the engine keeps its site data, below one root folder. Clearing that data
// while pages run means starting a fresh folder and dropping the old one once no
// page uses it: the root holds at most one active store, named in the file
// "active"; with no such file the root itself is the store (the first layout).
// A store that no page uses any more is listed in the file "retired", and only
// stores listed there are ever deleted.
//
// All of it is disk work, for one worker thread at a time (WebStorageKeeper).
class WebStorageFolders {
public:
    static inline const QString pointerFile = QStringLiteral("active");
    static inline const QString retiredFile = QStringLiteral("retired");
    // How the retired list names the first layout's store, the root's own files.
    static inline const QString rootStore = QStringLiteral(".");

    explicit WebStorageFolders(QString root);

    const QString& root() const { return m_root; }

    // The active store folder.
    QString active() const;

    // Makes a new, empty store with the cookie files of `carryCookiesFrom` copied
    // in (when given), and makes it the active one. The store it replaces
    // (`replacing`, when given) is listed as retired before the switch, so a
    // process that ends right after it leaves nothing unlisted: a listed store
    // that is still active is never deleted. Gives the new folder, or an empty
    // text and the reason in `error`.
    QString startFresh(const QString& carryCookiesFrom, const QString& replacing,
                       QString* error) const;

    // Marks the store in `folder` (the root itself for the first layout) as one
    // no page uses any more.
    void retire(const QString& folder) const;
    // Deletes the retired stores, never the active one nor those in `inUse`
    // (folders this process's pages may still use). What is not deleted now
    // stays listed for the next time.
    void removeRetired(const QStringList& inUse = {}) const;

private:
    // The store's name in the lists; empty when `folder` is no store of the root.
    QString nameOf(const QString& folder) const;
    QString activeName() const;
    QStringList retiredNames() const;
    bool writeRetired(const QStringList& names) const;
    bool removeStore(const QString& name, const QString& activeName) const;

    QString m_root;
};

} // namespace zv
