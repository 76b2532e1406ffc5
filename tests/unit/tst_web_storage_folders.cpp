#include "test_environment.h"

#include "platform/web_storage_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace zv;

namespace {

void write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

class TestWebStorageFolders : public QObject {
    Q_OBJECT

private slots:
    void theRootIsTheStoreUntilAFreshOneStarts()
    {
        QTemporaryDir root;
        write(root.path() + QStringLiteral("/Local Storage/leveldb/000003.log"), "old");
        const WebStorageFolders folders(root.path());
        QCOMPARE(folders.active(), root.path());
        folders.removeInactive(); // nothing is inactive yet
        QVERIFY(QFile::exists(root.path() + QStringLiteral("/Local Storage/leveldb/000003.log")));
    }

    void aFreshStoreCarriesCookiesAndTheOldOneGoes()
    {
        QTemporaryDir root;
        write(root.path() + QStringLiteral("/Cookies"), "cookie-db");
        write(root.path() + QStringLiteral("/IndexedDB/https_zarvona.test_0/data"), "old");
        write(root.path() + QStringLiteral("/Service Worker/Database/x"), "old");
        const WebStorageFolders folders(root.path());
        QString error;
        const QString fresh = folders.startFresh(root.path(), &error);
        QVERIFY2(!fresh.isEmpty(), qPrintable(error));
        QCOMPARE(folders.active(), fresh);
        QFile cookies(fresh + QStringLiteral("/Cookies"));
        QVERIFY(cookies.open(QIODevice::ReadOnly));
        QCOMPARE(cookies.readAll(), QByteArray("cookie-db"));
        QCOMPARE(entries(fresh), QStringList{QStringLiteral("Cookies")});

        folders.removeInactive();
        QCOMPARE(entries(root.path()),
                 (QStringList{QStringLiteral("active"), QFileInfo(fresh).fileName()}));

        // Again, from a store of its own: only the newest stays.
        const QString third = folders.startFresh(QString(), &error);
        QVERIFY(!third.isEmpty() && third != fresh);
        folders.removeInactive();
        QCOMPARE(entries(root.path()),
                 (QStringList{QStringLiteral("active"), QFileInfo(third).fileName()}));
    }

    void aPointerOutsideTheRootIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("pointer");
        QTest::newRow("parent folder") << QByteArray("..");
        QTest::newRow("absolute path") << QByteArray("/etc");
        QTest::newRow("climbing name") << QByteArray("store-1/../../x");
        QTest::newRow("missing store") << QByteArray("store-42");
        QTest::newRow("empty") << QByteArray();
    }

    void aPointerOutsideTheRootIsIgnored()
    {
        QFETCH(QByteArray, pointer);
        QTemporaryDir root;
        write(root.path() + QStringLiteral("/active"), pointer);
        write(root.path() + QStringLiteral("/keep/me"), "data");
        const WebStorageFolders folders(root.path());
        QCOMPARE(folders.active(), root.path());
        folders.removeInactive();
        QVERIFY(QFile::exists(root.path() + QStringLiteral("/keep/me")));
    }

    void aRootThatCannotHoldAStoreReportsWhy()
    {
        QTemporaryDir parent;
        const QString root = parent.path() + QStringLiteral("/root");
        write(root, "a file, not a folder");
        QString error;
        QVERIFY(WebStorageFolders(root).startFresh(QString(), &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }
};

ZV_TEST_MAIN(TestWebStorageFolders, QCoreApplication)
#include "tst_web_storage_folders.moc"
