/*
 * Checks on real folders how a store of web data is replaced by a fresh one and how the old one is
 * removed. WebStorageFolders does the disk work: a file named active in the root names the store
 * in use, and a file named retired lists those to delete. WebStorageKeeper runs that work through
 * a queue and timers, and the tests pass in hand-driven ones to choose the order of events. The
 * rule behind the tests is that cleaning up must spare the active store and whatever was not
 * retired. Comparing whole folder listings shows leftovers as well as losses.
 */
#include "test_environment.h"

#include "manual_timers.h"

#include "platform/web_storage_folders.h"
#include "platform/web_storage_keeper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace zv;

namespace {

// Makes the parent folders first, so that a test can name a deep path directly. A failed open
// marks the test as failed but returns just from this helper.
void write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Hidden entries are included so that leftovers can't go unnoticed, and sorting by name lets the
// result be compared with a fixed list.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

// Folder work the test runs by hand, in the order it was queued.
class ManualQueue {
public:
    // The returned function points back to this object, so the queue must outlive the keeper that
    // uses it. The tests declare the queue first for that reason.
    WebStorageKeeper::Queue queue()
    {
        return [this](std::function<void()> work) { m_work.append(std::move(work)); };
    }
    int size() const { return int(m_work.size()); }
    // Work may queue more work, so this goes on until nothing is left. Each piece is taken off the
    // list before it runs, so the list may grow meanwhile.
    void runAll()
    {
        while (!m_work.isEmpty())
            m_work.takeFirst()();
        QCoreApplication::processEvents(); // the answers come back on this thread
    }

private:
    QList<std::function<void()>> m_work;
};

class TestWebStorageFolders : public QObject {
    Q_OBJECT

private slots:
    void theRootIsTheStoreUntilAFreshOneStarts()
    {
        QTemporaryDir root;
        write(root.path() + QStringLiteral("/Local Storage/leveldb/000003.log"), "old");
        // There is no active file yet, so the root folder itself is the store.
        const WebStorageFolders folders(root.path());
        QCOMPARE(folders.active(), root.path());
        folders.removeRetired(); // nothing is retired yet
        QVERIFY(QFile::exists(root.path() + QStringLiteral("/Local Storage/leveldb/000003.log")));
    }

    void aFreshStoreCarriesCookiesAndTheRetiredOneGoes()
    {
        QTemporaryDir root;
        write(root.path() + QStringLiteral("/Cookies"), "cookie-db");
        write(root.path() + QStringLiteral("/IndexedDB/https_zarvona.test_0/data"), "old");
        write(root.path() + QStringLiteral("/Service Worker/Database/x"), "old");
        const WebStorageFolders folders(root.path());
        QString error;
        // The first folder is the one whose cookies are carried over. The second, the store being
        // replaced, is left empty here, so nothing is marked for removal until retire() below.
        const QString fresh = folders.startFresh(root.path(), QString(), &error);
        QVERIFY2(!fresh.isEmpty(), qPrintable(error));
        QCOMPARE(folders.active(), fresh);
        QFile cookies(fresh + QStringLiteral("/Cookies"));
        QVERIFY(cookies.open(QIODevice::ReadOnly));
        QCOMPARE(cookies.readAll(), QByteArray("cookie-db"));
        // Just the cookies come along; the databases and service workers of the old store do not.
        QCOMPARE(entries(fresh), QStringList{QStringLiteral("Cookies")});

        // The fresh store lies inside the root that is being retired. Removal therefore has to
        // clear the root's own entries and leave the active file and the fresh store.
        folders.retire(root.path());
        folders.removeRetired();
        // The retired list is not in the listing either: it goes once its work is done.
        QCOMPARE(entries(root.path()),
                 (QStringList{QStringLiteral("active"), QFileInfo(fresh).fileName()}));

        // Again, from a store of its own: only the newest stays.
        const QString third = folders.startFresh(QString(), QString(), &error);
        QVERIFY(!third.isEmpty() && third != fresh);
        folders.retire(fresh);
        folders.removeRetired();
        QCOMPARE(entries(root.path()),
                 (QStringList{QStringLiteral("active"), QFileInfo(third).fileName()}));
    }

    void onlyRetiredStoresGo_data()
    {
        QTest::addColumn<QByteArray>("retired"); // the list as the file holds it
        QTest::addColumn<QStringList>("left");
        // Sorted as entries() returns them, which puts store-1 at index 2; mid(0, 2) + mid(3) is
        // everything except that store.
        const QStringList all{QStringLiteral("active"), QStringLiteral("keep"),
                              QStringLiteral("store-1"), QStringLiteral("store-2"),
                              QStringLiteral("store-3")};
        // store-2 is active; store-3 is being made by a clearing (not active yet).
        QTest::newRow("a retired store") << QByteArray("store-1\n") << all.mid(0, 2) + all.mid(3);
        QTest::newRow("a store being made is not retired") << QByteArray() << all;
        // Being active outweighs being listed, so the store in use survives a list that names it.
        QTest::newRow("the active store, listed") << QByteArray("store-2\n") << all;
        // The list is read from disk, so its names are checked before anything is deleted. "keep"
        // does lie inside the root, but it is not a store and stays too.
        QTest::newRow("names outside the root")
            << QByteArray("..\n/etc\nstore-1/../keep\nkeep\n") << all;
    }

    void onlyRetiredStoresGo()
    {
        QFETCH(QByteArray, retired);
        QFETCH(QStringList, left);
        QTemporaryDir root;
        for (const char* store : {"store-1", "store-2", "store-3"})
            write(root.path() + u'/' + QLatin1String(store) + QStringLiteral("/Cookies"), "x");
        write(root.path() + QStringLiteral("/keep/me"), "data");
        write(root.path() + QStringLiteral("/active"), "store-2");
        write(root.path() + QStringLiteral("/retired"), retired);
        WebStorageFolders(root.path()).removeRetired();
        QStringList now = entries(root.path());
        // Whether the list file itself remains is not the question here, so it is left out of the
        // comparison.
        now.removeAll(QStringLiteral("retired"));
        QCOMPARE(now, left);
    }

    void aPointerOutsideTheRootIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("pointer");
        QTest::newRow("parent folder") << QByteArray("..");
        QTest::newRow("absolute path") << QByteArray("/etc");
        QTest::newRow("climbing name") << QByteArray("store-1/../../x");
        // A well-formed name, but no such folder exists.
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
        // A pointer that can't be used counts as none, and the root is the store again.
        QCOMPARE(folders.active(), root.path());
        // The root is still the store: it cannot be retired from under itself.
        folders.retire(root.path());
        folders.removeRetired();
        QVERIFY(QFile::exists(root.path() + QStringLiteral("/keep/me")));
    }

    void aRootThatCannotHoldAStoreReportsWhy()
    {
        QTemporaryDir parent;
        const QString root = parent.path() + QStringLiteral("/root");
        write(root, "a file, not a folder");
        QString error;
        // The root is a file, so no folder can be made below it. An empty result means failure,
        // and the reason is in error.
        QVERIFY(WebStorageFolders(root).startFresh(QString(), QString(), &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    // The process ends (killed, say) right after a clearing switched stores, before
    // its pages let go of the old one: the next start still removes it.
    void aClearedStoreGoesEvenIfTheAppEndsAtTheSwitch_data()
    {
        QTest::addColumn<bool>("firstLayout"); // the root itself is the old store
        QTest::newRow("the root's own store") << true;
        QTest::newRow("a store of its own") << false;
    }

    void aClearedStoreGoesEvenIfTheAppEndsAtTheSwitch()
    {
        QFETCH(bool, firstLayout);
        QTemporaryDir root;
        QString old = root.path();
        // Switches once beforehand, so that the old store is a folder of its own below the root.
        if (!firstLayout) {
            QString error;
            old = WebStorageFolders(root.path()).startFresh(QString(), QString(), &error);
            QVERIFY2(!old.isEmpty(), qPrintable(error));
        }
        write(old + QStringLiteral("/Cookies"), "cookie-db");
        write(old + QStringLiteral("/IndexedDB/https_zarvona.test_0/data"), "cleared");
        QString fresh;
        {
            // The timers and the queue are declared before the keeper and so outlive it when this
            // block ends.
            test::ManualTimers timers;
            ManualQueue queue;
            WebStorageKeeper keeper(root.path(), timers, queue.queue());
            // The old store is passed twice: as the source of the cookies and as the store being
            // replaced. The second is what lets the next start find it, since retire() is never
            // called.
            keeper.startFresh(old, old,
                              [&](const QString& folder, const QString&) { fresh = folder; });
            queue.runAll();
            QVERIFY(!fresh.isEmpty());
            // The cleanup this process queues meanwhile spares the store in use.
            keeper.removeRetired();
            queue.runAll();
            QVERIFY(QFile::exists(old + QStringLiteral("/IndexedDB/https_zarvona.test_0/data")));
        } // ends here, without retire()

        // Its queue runs the work at once, so removeRetired() has finished when it returns.
        WebStorageKeeper next(root.path(), TimerSource::system(), [](auto work) { work(); });
        // A new keeper knows the fresh store only from what the first one left on disk.
        QCOMPARE(next.active(), fresh);
        next.removeRetired();
        QCOMPARE(entries(root.path()),
                 (QStringList{QStringLiteral("active"), QFileInfo(fresh).fileName()}));
        QVERIFY(QFile::exists(fresh + QStringLiteral("/Cookies")));
    }

    // Two clearings 3 s apart: the cleanup the first one schedules falls due just
    // as the second starts, and both orders of the two on the queue must leave
    // the second's store active, whole and named for the next start.
    void clearingsAndCleanupsNeverLoseTheActiveStore_data()
    {
        QTest::addColumn<bool>("cleanupFirst");
        QTest::newRow("cleanup, then the second clearing") << true;
        QTest::newRow("the second clearing, then the cleanup") << false;
    }

    void clearingsAndCleanupsNeverLoseTheActiveStore()
    {
        QFETCH(bool, cleanupFirst);
        QTemporaryDir root;
        write(root.path() + QStringLiteral("/Cookies"), "cookie-db");
        write(root.path() + QStringLiteral("/Local Storage/x"), "old");
        test::ManualTimers timers;
        ManualQueue queue;
        WebStorageKeeper keeper(root.path(), timers, queue.queue());
        QStringList started;
        // The callback runs later, out of runAll(), when this function's parameters are gone;
        // previous is therefore captured by value.
        const auto clearing = [&](const QString& carryFrom, const QString& previous) {
            keeper.startFresh(
                carryFrom, previous, [&, previous](const QString& folder, const QString&) {
                    QVERIFY(!folder.isEmpty());
                    started << folder;
                    // Plays the web engine, which starts to fill the new store as soon as it is in
                    // use. A cleanup that took the wrong folder would lose this file.
                    write(folder + QStringLiteral("/Local Storage/profile"), "the engine's");
                    // Schedules the cleanup after retiredDelay, which is the one live timer
                    // checked below.
                    keeper.retire(previous);
                });
        };

        clearing(root.path(), root.path());
        queue.runAll();
        QCOMPARE(started.size(), 1);
        QCOMPARE(timers.live(), 1);

        // 3 s later: the cleanup falls due while the second clearing is queued.
        if (!cleanupFirst)
            clearing(started.at(0), started.at(0));
        // A timer that falls due only queues the cleanup, and runAll() does the work. The queue
        // then holds cleanup and clearing, or clearing and cleanup, depending on cleanupFirst.
        timers.advance(WebStorageKeeper::retiredDelay);
        if (cleanupFirst)
            clearing(started.at(0), started.at(0));
        queue.runAll();
        QCOMPARE(started.size(), 2);
        // The second clearing scheduled a cleanup of its own; this lets it remove the first fresh
        // store.
        timers.advance(WebStorageKeeper::retiredDelay);
        queue.runAll();

        const QString active = started.at(1);
        // Reads the pointer from disk with a new object instead of asking the keeper.
        QCOMPARE(WebStorageFolders(root.path()).active(), active); // what the next start uses
        QVERIFY(QFile::exists(active + QStringLiteral("/Local Storage/profile")));
        // The cookies were carried twice, from the root to the first store and from there to the
        // second.
        QVERIFY(QFile::exists(active + QStringLiteral("/Cookies")));
        QCOMPARE(entries(root.path()),
                 (QStringList{QStringLiteral("active"), QFileInfo(active).fileName()}));
    }
};

ZV_TEST_MAIN(TestWebStorageFolders, QCoreApplication)
#include "tst_web_storage_folders.moc"
