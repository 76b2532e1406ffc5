#include "test_environment.h"

#include "views/icons.h"
#include "views/load_failure.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

using namespace zv;

// Small parts of the views: the icon set and the reasons a page could not load.
class TestViewParts : public QObject {
    Q_OBJECT

private slots:
    void everyIconDrawsCrisplyAtEachScale_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<qreal>("scale");
        for (int icon = int(Icon::Back); icon <= int(Icon::AdminSettings); ++icon) {
            for (const qreal scale : {1.0, 2.0})
                QTest::addRow("icon %d at %gx", icon, scale) << icon << scale;
        }
    }

    void everyIconDrawsCrisplyAtEachScale()
    {
        QFETCH(int, icon);
        QFETCH(qreal, scale);
        const QPixmap pixmap =
            makeIcon(Icon(icon), Qt::black).pixmap(QSize(24, 24), scale, QIcon::Normal);
        QCOMPARE(pixmap.devicePixelRatio(), scale);
        QCOMPARE(pixmap.size(), QSize(24, 24) * scale);
        const QImage image = pixmap.toImage();
        int inked = 0;
        int solid = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                inked += alpha > 0 ? 1 : 0;
                solid += alpha > 200 ? 1 : 0;
            }
        }
        // Drawn at the device's resolution: strokes have solid cores, not a blur.
        QVERIFY(inked > image.width());
        QVERIFY(solid > inked / 4);
    }

    void serviceKeysPickTheirIcons()
    {
        QCOMPARE(_getIcon(QStringLiteral("cart")), Icon::Cart);
        QCOMPARE(_getIcon(QStringLiteral("3d")), Icon::Cube);
        QCOMPARE(_getIcon(QStringLiteral("architecture")), Icon::Architecture);
        QCOMPARE(_getIcon(QStringLiteral("people")), Icon::People);
        QCOMPARE(_getIcon(QStringLiteral("admin")), Icon::WebPage);
        QCOMPARE(_getIcon(QString()), Icon::WebPage);
    }

    void unreachableReasons_data()
    {
        using Info = QWebEngineLoadingInfo;
        QTest::addColumn<int>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cancelled") << int(Info::ConnectionErrorDomain) << -3 << QString();
        QTest::newRow("offline") << int(Info::ConnectionErrorDomain) << -106
                                 << "Internetga ulanish yo'q.";
        QTest::newRow("name not found")
            << int(Info::ConnectionErrorDomain) << -105 << "Server manzili topilmadi.";
        QTest::newRow("refused") << int(Info::ConnectionErrorDomain) << -102
                                 << "Server javob bermayapti.";
        QTest::newRow("timed out")
            << int(Info::ConnectionErrorDomain) << -118 << "Server javob bermayapti.";
        QTest::newRow("untrusted certificate")
            << int(Info::CertificateErrorDomain) << -202
            << "Serverning xavfsizlik sertifikati tasdiqlanmadi.";
        QTest::newRow("certificate code") << int(Info::ConnectionErrorDomain) << -201
                                          << "Serverning xavfsizlik sertifikati tasdiqlanmadi.";
        QTest::newRow("anything else")
            << int(Info::InternalErrorDomain) << -1 << "Sahifani yuklab bo'lmadi.";
    }

    void unreachableReasons()
    {
        QFETCH(int, domain);
        QFETCH(int, code);
        QFETCH(QString, reason);
        const std::optional<QString> given =
            unreachableReason(QWebEngineLoadingInfo::ErrorDomain(domain), code);
        QCOMPARE(given.value_or(QString()), reason);
        QCOMPARE(given.has_value(), !reason.isNull());
    }
};

ZV_TEST_MAIN(TestViewParts, QApplication)
#include "tst_view_parts.moc"
