/*
 * Gives a test process its own home folder and control over its preference file. The redirection
 * works through environment variables, which hold for the whole process, so it has to come before
 * anything reads and keeps a path from them. The preference helpers find their file through a
 * default QSettings and so follow the application's names.
 */
#include "test_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace zv::test {

TemporaryHome::TemporaryHome()
{
    if (!m_dir.isValid())
        qFatal("cannot create a temporary home");
    pointHomeAt(m_dir.path());
}

void pointHomeAt(const QString& home)
{
    const auto set = [&](const char* name, const QString& sub) {
        const QString path = home + sub;
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    };
    set("HOME", QString());
    set("XDG_CONFIG_HOME", QStringLiteral("/.config"));
    set("XDG_DATA_HOME", QStringLiteral("/.local/share"));
    set("XDG_CACHE_HOME", QStringLiteral("/.cache"));
    set("XDG_RUNTIME_DIR", QStringLiteral("/runtime"));
    // Qt expects the runtime folder to be open to its owner alone and warns about wider
    // permissions.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

UnwritablePreferences::UnwritablePreferences()
{
    QSettings settings;
    settings.sync();
    m_folder = QFileInfo(settings.fileName()).absolutePath();
    m_aside = m_folder + QStringLiteral(".aside");
    // The rename needs a folder to move, even when no setting was ever written.
    QDir().mkpath(m_folder);
    if (!QDir().rename(m_folder, m_aside))
        qFatal("cannot move the preference folder aside");
    QFile blocker(m_folder);
    if (!blocker.open(QIODevice::WriteOnly))
        qFatal("cannot block the preference folder");
}

UnwritablePreferences::~UnwritablePreferences()
{
    // The blocking file goes first, since the folder can return only to a free name.
    QFile::remove(m_folder);
    QDir().rename(m_aside, m_folder);
}

void clearPreferences()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

} // namespace zv::test
