/*
 * Narrows the process's file mask, then tightens what already exists of the settings, the database
 * with its side files, and the web stores. The mask comes first, so files created during the walk
 * already get the narrow mode. Paths that do not exist are left out of the list.
 */
#include "platform/private_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace zv {

namespace {

constexpr auto ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr auto ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

} // namespace

QStringList privatePaths()
{
    QStringList paths;
    const auto add = [&paths](const QString& path) {
        if (QFileInfo::exists(path))
            paths << path;
    };
    const QString settings = QSettings().fileName();
    add(settings);
#ifndef Q_OS_MACOS
    // On macOS the file lies in the shared Preferences folder, which is not ours.
    add(QFileInfo(settings).absolutePath());
#endif
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    add(data);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        add(data + QStringLiteral("/zv_browser.db") + QLatin1String(suffix));
    const QString web = data + QStringLiteral("/webengine");
    add(web);
    const QStringList stores =
        QDir(web).entryList({QStringLiteral("store-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& store : stores)
        add(web + u'/' + store);
    return paths;
}

void keepPrivate(const QString& path)
{
#ifdef Q_OS_UNIX
    const QFileInfo info(path);
    // Setting permissions follows a link, so it would change the target, which may lie outside the
    // app's folders.
    if (!info.exists() || info.isSymLink())
        return;
    const QFile::Permissions wanted = info.isDir() ? ownerOnlyFolder : ownerOnlyFile;
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    const QFile::Permissions now = info.permissions();
    // The user bits repeat what the current user may do, so they do not count as looser. A 0644
    // file keeps its group and other bits past the mask and becomes 0600; a 0400 file fails the
    // second test and becomes 0600 too.
    if ((now & ~(owner | user)) || (now & owner) != wanted)
        QFile::setPermissions(path, wanted);
#else
    Q_UNUSED(path);
#endif
}

void keepFilesPrivate()
{
#ifdef Q_OS_UNIX
    ::umask(S_IRWXG | S_IRWXO);
#endif
    for (const QString& path : privatePaths())
        keepPrivate(path);
}

} // namespace zv
