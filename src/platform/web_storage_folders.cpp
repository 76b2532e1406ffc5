/*
 * Keeps the engine's site data in store folders below one root, with two small text files as the
 * only lasting state: one names the active store, the other lists retired ones. Objects hold just
 * the root path and read those files anew on each call. Starting fresh builds the new folder,
 * lists the old store, then rewrites the pointer file, and a later cleanup deletes what is listed.
 * The retired list is read, changed and written back without a lock, so calls that change it must
 * not overlap.
 */
#include "platform/web_storage_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace zv {

namespace {

// The pattern allows no slash and no dots, so a name that passes is a single folder directly below
// the root. Twenty digits leave room for any positive qint64 stamp, which has at most nineteen.
const QRegularExpression& storeName()
{
    static const QRegularExpression pattern(QStringLiteral("^store-[0-9]{1,20}$"));
    return pattern;
}

bool isStoreName(const QString& name)
{
    return storeName().match(name).hasMatch();
}

// The engine's cookie database and its journal.
const QStringList cookieFiles{QStringLiteral("Cookies"), QStringLiteral("Cookies-journal")};

// QSaveFile writes to a temporary file and puts it in place on commit, so a process that ends
// midway leaves the old content whole. `error` may be null.
bool writeWhole(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace

WebStorageFolders::WebStorageFolders(QString root)
    : m_root(std::move(root))
{
}

// A missing file, a malformed name and a name whose folder is gone all give an empty text, which
// active() turns into the root. The longest valid name has 26 characters, so reading 64 bytes is
// enough.
QString WebStorageFolders::activeName() const
{
    QFile file(m_root + u'/' + pointerFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only a store name is taken: the file can never point outside the root.
    const QString name = QString::fromUtf8(file.read(64)).trimmed();
    if (!isStoreName(name) || !QDir(m_root + u'/' + name).exists())
        return {};
    return name;
}

QString WebStorageFolders::active() const
{
    const QString name = activeName();
    return name.isEmpty() ? m_root : m_root + u'/' + name;
}

QString WebStorageFolders::nameOf(const QString& folder) const
{
    const QString name = QDir(folder) == QDir(m_root) ? rootStore : QFileInfo(folder).fileName();
    return name == rootStore || isStoreName(name) ? name : QString();
}

QString WebStorageFolders::startFresh(const QString& carryCookiesFrom, const QString& replacing,
                                      QString* error) const
{
    QString name;
    // Counts up from the current millisecond until the name is free: if store-1000 exists,
    // store-1001 is tried next.
    for (qint64 stamp = QDateTime::currentMSecsSinceEpoch();; ++stamp) {
        name = QStringLiteral("store-") + QString::number(stamp);
        if (!QFileInfo::exists(m_root + u'/' + name))
            break;
    }
    const QString folder = m_root + u'/' + name;
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create ") + folder;
        return {};
    }
    // Set before the cookies are copied in, so they never lie in a folder with wider permissions.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!carryCookiesFrom.isEmpty()) {
        for (const QString& file : cookieFiles) {
            const QString from = carryCookiesFrom + u'/' + file;
            // A cookie file that does not exist is skipped. A failed copy drops the new folder
            // while the pointer file is still untouched, so the old store stays active.
            if (QFile::exists(from) && !QFile::copy(from, folder + u'/' + file)) {
                *error = QStringLiteral("cannot copy ") + from;
                QDir(folder).removeRecursively();
                return {};
            }
        }
    }
    // Listed first: the switch below is the step that retires it.
    const QStringList retiredBefore = retiredNames();
    const QString replaced = replacing.isEmpty() ? QString() : nameOf(replacing);
    if (!replaced.isEmpty() && !retiredBefore.contains(replaced)
        && !writeRetired(retiredBefore + QStringList{replaced})) {
        *error = QStringLiteral("cannot write ") + m_root + u'/' + retiredFile;
        QDir(folder).removeRecursively();
        return {};
    }
    // Until this write succeeds the old store is the active one. On failure the earlier list is
    // put back, so that store does not stay listed as retired.
    if (!writeWhole(m_root + u'/' + pointerFile, name.toUtf8(), error)) {
        writeRetired(retiredBefore);
        QDir(folder).removeRecursively();
        return {};
    }
    return folder;
}

QStringList WebStorageFolders::retiredNames() const
{
    QFile file(m_root + u'/' + retiredFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    // Only store names are taken: the list can never name anything outside the root.
    for (const QByteArray& line : file.read(64 * 1024).split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if ((isStoreName(name) || name == rootStore) && !names.contains(name))
            names << name;
    }
    return names;
}

// An empty list is kept as no file at all. Removing a file that is not there fails, so the second
// check counts that case as success.
bool WebStorageFolders::writeRetired(const QStringList& names) const
{
    if (names.isEmpty())
        return QFile::remove(m_root + u'/' + retiredFile)
               || !QFile::exists(m_root + u'/' + retiredFile);
    return writeWhole(m_root + u'/' + retiredFile, names.join(u'\n').toUtf8() + '\n', nullptr);
}

void WebStorageFolders::retire(const QString& folder) const
{
    const QString name = nameOf(folder);
    if (name.isEmpty())
        return;
    QStringList names = retiredNames();
    if (!names.contains(name))
        writeRetired(names << name);
}

// Returns whether the name can leave the retired list, not whether something was deleted.
bool WebStorageFolders::removeStore(const QString& name, const QString& activeName) const
{
    if (name == rootStore) {
        // The first layout's files, once a store of its own is active: everything
        // in the root but the stores and the app's own two files.
        if (activeName.isEmpty())
            return false;
        bool removed = true;
        const auto entries = QDir(m_root).entryInfoList(QDir::AllEntries | QDir::Hidden
                                                        | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            const QString entryName = entry.fileName();
            if (entryName == pointerFile || entryName == retiredFile || isStoreName(entryName))
                continue;
            // A link to a folder is removed as a link, leaving its target alone. `removed` stands
            // last in each expression so that one failure does not stop the other entries from
            // being tried.
            if (entry.isDir() && !entry.isSymLink())
                removed = QDir(entry.absoluteFilePath()).removeRecursively() && removed;
            else
                removed = QFile::remove(entry.absoluteFilePath()) && removed;
        }
        return removed;
    }
    if (name == activeName)
        return true; // in use again: no longer retired, and never deleted
    const QString folder = m_root + u'/' + name;
    const QFileInfo info(folder);
    if (!info.exists())
        return true;
    if (info.isSymLink())
        return QFile::remove(folder);
    return QDir(folder).removeRecursively();
}

void WebStorageFolders::removeRetired(const QStringList& inUse) const
{
    const QString keep = activeName();
    QStringList busy;
    for (const QString& folder : inUse)
        busy << nameOf(folder);
    QStringList left;
    const QStringList names = retiredNames();
    // With store-1 and store-2 listed and store-2 active, store-1 is deleted and both names leave
    // the list. A busy store or a failed deletion stays in `left`, in its old order, so the lists
    // differ only when a name was dropped.
    for (const QString& name : names) {
        if (busy.contains(name) || !removeStore(name, keep))
            left << name;
    }
    if (left != names)
        writeRetired(left);
}

} // namespace zv
