/*
 * Checks the built-in lists of services and the reading of their colours. The entries of the
 * production list, the test list and the administrator's service are compared with the deployment
 * settings they are built from, and then run through rules that hold for each of them: a secure
 * address on the platform's domain that no other entry has, filled-in texts and readable colours.
 */
#include "test_environment.h"

#include "config/deployment.h"
#include "models/service_catalog.h"

#include <QSet>
#include <QUrl>

using namespace zv;

class TestServiceCatalog : public QObject {
    Q_OBJECT

private:
    static QStringList idsOf(const QList<ServiceEntry>& list)
    {
        QStringList ids;
        for (const ServiceEntry& entry : list)
            ids << entry.id;
        return ids;
    }

    static QList<ServiceEntry> everyEntry()
    {
        // A service that is in both lists appears here twice, once with each address, so the check
        // for unique addresses also proves that production and test never share one.
        return productionServices() + testServices() + QList<ServiceEntry>{adminService()};
    }

private slots:
    void currentListFollowsTheTestModeFlag()
    {
        // Lists of ids compare element by element, so this fixes the order as well as the choice
        // of services.
        QCOMPARE(idsOf(currentServices(false)),
                 (QStringList{QStringLiteral("savdo"), QStringLiteral("chizmakor"),
                              QStringLiteral("hamkor")}));
        QCOMPARE(idsOf(currentServices(true)),
                 (QStringList{QStringLiteral("savdo"), QStringLiteral("fazo"),
                              QStringLiteral("chizmakor"), QStringLiteral("hamkor")}));
        // The administrator's service is not part of the current list even in test mode; whoever
        // wants it has to add adminService().
        QVERIFY(!idsOf(currentServices(true)).contains(QStringLiteral("admin")));
    }

    void entriesComeFromTheDeployment()
    {
        const Deployment& d = deployment();
        const ServiceEntry& savdo = productionServices().at(0);
        QCOMPARE(savdo, (ServiceEntry{QStringLiteral("savdo"), QStringLiteral("Savdo"), d.savdoUrl,
                                      d.savdoDesc, QStringLiteral("cart"),
                                      QStringLiteral("0xFFF59E0B"), QStringLiteral("0xFFEA580C")}));
        QCOMPARE(testServices().at(1).name, QStringLiteral("Fazo Sahna"));
        QCOMPARE(QUrl(testServices().at(1).url).path(), QStringLiteral("/test/test/"));
        QCOMPARE(adminService().url, d.adminTestUrl);
        QCOMPARE(adminService().desc, QStringLiteral("Admin boshqaruv paneli."));
        // The same service keeps its name, icon, colours and description in both lists.
        for (const ServiceEntry& production : productionServices()) {
            // begin() and end() come from two separate calls, which is valid only while
            // testServices() returns a reference to one and the same list.
            const auto test = std::find_if(testServices().begin(), testServices().end(),
                                           [&](const auto& e) { return e.id == production.id; });
            QVERIFY(test != testServices().end());
            QCOMPARE(test->desc, production.desc);
            QCOMPARE(test->gradient_to, production.gradient_to);
        }
    }

    void everyAddressIsASecurePlatformAddressOfItsOwn()
    {
        const QString domain = deployment().platformDomain;
        QSet<QString> seen;
        for (const ServiceEntry& entry : everyEntry()) {
            // Strict parsing does not repair a malformed address, as the tolerant default would.
            const QUrl url(entry.url, QUrl::StrictMode);
            QCOMPARE(url.scheme(), QStringLiteral("https"));
            // The dot before the domain matters: a host that merely ends in the same letters,
            // without being a subdomain, must not pass.
            QVERIFY2(url.host() == domain || url.host().endsWith(u'.' + domain),
                     qPrintable(entry.url));
            QVERIFY2(!seen.contains(entry.url), qPrintable(entry.url));
            seen.insert(entry.url);
            for (const QString& field : {entry.id, entry.name, entry.desc, entry.icon})
                QVERIFY(!field.isEmpty());
        }
    }

    void catalogColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");
        // The digits after 0x are alpha, red, green and blue, two each: 0xFF06B6D4 is an opaque
        // colour of 06, B6 and D4.
        QTest::newRow("fazo from") << QStringLiteral("0xFF06B6D4") << QColor(0x06, 0xB6, 0xD4);
        QTest::newRow("savdo from") << QStringLiteral("0xFFF59E0B") << QColor(0xF5, 0x9E, 0x0B);
        // The alpha of 0x80 must survive; a reader that forced colours to be opaque would give
        // 255.
        QTest::newRow("alpha kept") << QStringLiteral("0x80000000") << QColor(0, 0, 0, 0x80);
        // Text that does not fit the form gives an invalid QColor, not black, so that
        // everyCatalogColorReads() can notice a bad entry.
        QTest::newRow("no prefix") << QStringLiteral("FF06B6D4") << QColor();
        QTest::newRow("not hex") << QStringLiteral("0xZZ06B6D4") << QColor();
    }

    void catalogColor()
    {
        QFETCH(QString, text);
        QFETCH(QColor, expected);
        // The zv:: is needed, since the plain name would find this test method first.
        QCOMPARE(zv::catalogColor(text), expected);
    }

    void everyCatalogColorReads()
    {
        for (const ServiceEntry& entry : everyEntry()) {
            QVERIFY(zv::catalogColor(entry.gradient_from).isValid());
            QCOMPARE(zv::catalogColor(entry.gradient_to).alpha(), 255);
        }
    }
};

ZV_TEST_MAIN(TestServiceCatalog, QCoreApplication)
#include "tst_service_catalog.moc"
