#include "log_capture.h"

#include "platform/launcher_entry.h"

#include <QCoreApplication>
#include <QtTest>

using namespace zv;
using namespace Qt::StringLiterals;

class TestLauncherEntry : public QObject {
    Q_OBJECT

private slots:
    // Without a session bus the count goes nowhere, and says so once, not at
    // every change.
    void withoutABusItSaysSoOnce()
    {
        test::LogCapture log;
        LauncherEntry entry(QDBusConnection(u"none"_s), u"uz.zarvona.ZarvonaUz.desktop"_s);
        for (const int count : {1, 2, 0, 3}) {
            entry.showCount(count);
            QCoreApplication::processEvents();
        }
        QCOMPARE(
            log.lines(),
            QStringList{u"Unseen notifications not counted on the app's icon: no session bus"_s});
    }
};

QTEST_GUILESS_MAIN(TestLauncherEntry)
#include "tst_launcher_entry.moc"
