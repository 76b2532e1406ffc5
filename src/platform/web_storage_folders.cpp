#include "platform/web_storage_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace zv {

namespace {

const QRegularExpression& storeName()
{
    static const QRegularExpression pattern(QStringLiteral("^store-[0-9]{1,20}$"));
    return pattern;
}

// The engine's cookie database and its journal.
const QStringList cookieFiles{QStringLiteral("Cookies"), QStringLiteral("Cookies-journal")};

} // namespace

WebStorageFolders::WebStorageFolders(QString root)
    : m_root(std::move(root))
{
}

QString WebStorageFolders::activeName() const
{
    QFile file(m_root + u'/' + pointerFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only a store name is taken: the file can never point outside the root.
    const QString name = QString::fromUtf8(file.read(64)).trimmed();
    if (!storeName().match(name).hasMatch() || !QDir(m_root + u'/' + name).exists())
        return {};
    return name;
}

QString WebStorageFolders::active() const
{
    const QString name = activeName();
    return name.isEmpty() ? m_root : m_root + u'/' + name;
}

QString WebStorageFolders::startFresh(const QString& carryCookiesFrom, QString* error) const
{
    QString name;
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
    if (!carryCookiesFrom.isEmpty()) {
        for (const QString& file : cookieFiles) {
            const QString from = carryCookiesFrom + u'/' + file;
            if (QFile::exists(from) && !QFile::copy(from, folder + u'/' + file)) {
                *error = QStringLiteral("cannot copy ") + from;
                QDir(folder).removeRecursively();
                return {};
            }
        }
    }
    QSaveFile pointer(m_root + u'/' + pointerFile);
    if (!pointer.open(QIODevice::WriteOnly) || pointer.write(name.toUtf8()) < 0
        || !pointer.commit()) {
        *error = pointer.errorString();
        QDir(folder).removeRecursively();
        return {};
    }
    return folder;
}

void WebStorageFolders::removeInactive() const
{
    const QString keep = activeName();
    if (keep.isEmpty())
        return; // the root itself is the store
    const QDir root(m_root);
    const auto entries =
        root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == keep || entry.fileName() == pointerFile)
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace zv
