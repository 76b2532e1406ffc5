#include "test_environment.h"

#include "utils/theme.h"
#include "views/controls/icons.h"
#include "views/web/load_failure.h"
#include "views/web/notice_panel.h"
#include "views/web/page_context_menu.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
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
        // Walks the enum by value, so an icon added between Back and AdminSettings is tested
        // without a new row. One added outside that range would need these bounds moved.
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
        // The size of a pixmap counts device pixels: 24 by 24 at 1x and 48 by 48 at 2x.
        QCOMPARE(pixmap.size(), QSize(24, 24) * scale);
        const QImage image = pixmap.toImage();
        // Counts pixels with a trace of ink and pixels that are nearly opaque. Their ratio
        // measures sharpness, because a blurred or enlarged drawing has many faint pixels and few
        // full ones.
        int inked = 0;
        int solid = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The icon is black on a transparent ground, so alpha alone tells where it was
                // drawn.
                const int alpha = qAlpha(image.pixel(x, y));
                inked += alpha > 0 ? 1 : 0;
                solid += alpha > 200 ? 1 : 0;
            }
        }
        // Drawn at the device's resolution: strokes have solid cores, not a blur.
        QVERIFY(inked > image.width());
        // With 100 inked pixels, at least 26 must be nearly opaque.
        QVERIFY(solid > inked / 4);
    }

    void serviceKeysPickTheirIcons()
    {
        QCOMPARE(iconFor(QStringLiteral("cart")), Icon::Cart);
        QCOMPARE(iconFor(QStringLiteral("3d")), Icon::Cube);
        QCOMPARE(iconFor(QStringLiteral("architecture")), Icon::Architecture);
        QCOMPARE(iconFor(QStringLiteral("people")), Icon::People);
        // Keys without an icon in this lookup, the null key included, get the general page icon.
        QCOMPARE(iconFor(QStringLiteral("admin")), Icon::WebPage);
        QCOMPARE(iconFor(QString()), Icon::WebPage);
    }

    void pageMenu_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("entries");
        // These entries open the menu in each situation; the other rows add a separator and their
        // own entries after them.
        const QStringList page{QStringLiteral("Orqaga"), QStringLiteral("Oldinga"),
                               QStringLiteral("Qayta yuklash")};
        // Stands for a separator in the expected lists; the test writes the same dash for a
        // separator entry.
        const QString sep = QStringLiteral("—");
        QTest::newRow("page space") << "page" << page;
        QTest::newRow("selected text") << "selection"
                                       << page
                                              + QStringList{sep, QStringLiteral("Nusxa olish"),
                                                            QStringLiteral("Hammasini belgilash")};
        // Cutting and pasting are offered just here, since selected text on a page can be copied
        // but not changed.
        QTest::newRow("editable field")
            << "editable"
            << page
                   + QStringList{sep, QStringLiteral("Kesib olish"), QStringLiteral("Nusxa olish"),
                                 QStringLiteral("Qo'yish"), QStringLiteral("Hammasini belgilash")};
        QTest::newRow("platform link")
            << "platform link"
            << page
                   + QStringList{sep, QStringLiteral("Havolani yangi tabda ochish"),
                                 QStringLiteral("Havola manzilini nusxalash")};
        QTest::newRow("foreign link")
            << "foreign link"
            << page + QStringList{sep, QStringLiteral("Havola manzilini nusxalash")};
        // The host belongs to the platform but the scheme is http, so the link is treated like a
        // foreign one: its address can be copied, but no new tab is offered.
        QTest::newRow("insecure platform link")
            << "http link" << page + QStringList{sep, QStringLiteral("Havola manzilini nusxalash")};
        QTest::newRow("image") << "image"
                               << page
                                      + QStringList{sep, QStringLiteral("Rasmni nusxalash"),
                                                    QStringLiteral("Rasm manzilini nusxalash")};
    }

    void pageMenu()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, entries);
        ContextInfo info;
        info.canGoBack = true;
        // Everything is allowed in each row, so an entry that is absent is absent because of the
        // situation and not because its action is switched off.
        info.canCopy = info.canCut = info.canPaste = info.canSelectAll = true;
        if (situation == QLatin1String("selection"))
            info.selectedText = QStringLiteral("matn");
        if (situation == QLatin1String("editable"))
            info.isEditable = true;
        if (situation == QLatin1String("platform link"))
            info.linkUrl = QUrl(QStringLiteral("https://hamkor.zarvona.test/x"));
        if (situation == QLatin1String("foreign link"))
            info.linkUrl = QUrl(QStringLiteral("https://foreign.example/"));
        if (situation == QLatin1String("http link"))
            info.linkUrl = QUrl(QStringLiteral("http://zarvona.test/"));
        if (situation == QLatin1String("image")) {
            // An image is described by the flag and its address together, so both are set.
            info.isImage = true;
            info.imageUrl = QUrl(QStringLiteral("https://zarvona.test/a.png"));
        }
        QStringList shown;
        for (const ContextEntry& entry : pageContextMenu(info))
            shown << (entry.action == ContextEntry::Separator ? QStringLiteral("—") : entry.label);
        QCOMPARE(shown, entries);
        // Back follows the page; forward, here, cannot.
        QVERIFY(pageContextMenu(info).at(0).enabled);
        // Positions 0 and 1 are back and forward in each row. canGoForward was never set above, so
        // forward is listed but disabled.
        QVERIFY(!pageContextMenu(info).at(1).enabled);
    }

    // The reason of the unreachable-page panel, wide and narrow, in both themes.
    void noticeTextsAreNeverClipped_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        // At 1000 pixels the reason fits on one line; at 150 it has to wrap, which is where a
        // label of fixed height would cut it off.
        QTest::addColumn<bool>("oneLine");
        for (const bool dark : {false, true}) {
            const char* theme = dark ? "dark" : "light";
            QTest::addRow("wide, %s", theme) << 1000 << dark << true;
            QTest::addRow("narrow, %s", theme) << 150 << dark << false;
        }
    }

    void noticeTextsAreNeverClipped()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QFETCH(bool, oneLine);
        // The palette belongs to the whole application, so the old one is copied before it is
        // replaced.
        const QPalette previous = QApplication::palette();
        QApplication::setPalette(
            AppTheme::palette(dark ? AppTheme::darkTheme() : AppTheme::lightTheme()));
        // QVERIFY leaves the function when it fails, so a guard restores the palette on each way
        // out. The panel is declared later and so is destroyed before the palette changes back.
        const auto restore = qScopeGuard([previous] { QApplication::setPalette(previous); });
        NoticePanel panel(Icon::Globe, QStringLiteral("Qayta urinish"));
        const QString reason = QStringLiteral("Server javob bermayapti.");
        panel.setTexts(QStringLiteral("Sahifa ochilmadi"), reason);
        panel.resize(width, 600);
        panel.show();
        // The geometry of the labels means something only once the window is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // The panel has other labels too, such as the title, so the right one is found by its
        // text.
        for (QLabel* label : panel.findChildren<QLabel*>()) {
            if (label->text() != reason)
                continue;
            const QFontMetrics metrics(label->font());
            // Whole: as tall as its text needs at its width, and inside the panel.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QString::number(label->height())));
            QVERIFY(panel.rect().contains(label->geometry()));
            if (oneLine) {
                // Wide enough for the text in one piece and lower than two lines: with a line
                // spacing of 16, the height needed must stay below 32.
                QVERIFY(label->width() >= metrics.horizontalAdvance(reason));
                QVERIFY(label->heightForWidth(label->width()) < 2 * metrics.lineSpacing());
            } else {
                // Makes sure that the text really wrapped; otherwise the narrow rows would test
                // the same thing as the wide ones.
                QVERIFY(label->heightForWidth(label->width()) >= 2 * metrics.lineSpacing());
            }
            // The first match ends the test. The failure below is reached when no label carries
            // the reason.
            return;
        }
        QFAIL("no reason shown");
    }

    void unreachableReasons_data()
    {
        using Info = QWebEngineLoadingInfo;
        QTest::addColumn<int>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        // Each code in the domain the engine reports it in (Qt names it by the
        // range of Chromium's code).
        QTest::newRow("stopped or cut short")
            << int(Info::InternalErrorDomain) << -3 << "Sahifa yuklanishi to'xtatildi.";
        QTest::newRow("offline") << int(Info::ConnectionErrorDomain) << -106
                                 << "Internetga ulanish yo'q.";
        QTest::newRow("network changed")
            << int(Info::InternalErrorDomain) << -21 << "Internetga ulanish yo'q.";
        QTest::newRow("name not found")
            << int(Info::ConnectionErrorDomain) << -105 << "Server manzili topilmadi.";
        QTest::newRow("refused") << int(Info::ConnectionErrorDomain) << -102
                                 << "Server javob bermayapti.";
        QTest::newRow("connection timed out")
            << int(Info::ConnectionErrorDomain) << -118 << "Server javob bermayapti.";
        QTest::newRow("timed out")
            << int(Info::InternalErrorDomain) << -7 << "Server javob bermayapti.";
        QTest::newRow("empty response")
            << int(Info::HttpErrorDomain) << -324 << "Server javob bermayapti.";
        QTest::newRow("untrusted certificate")
            << int(Info::CertificateErrorDomain) << -202
            << "Serverning xavfsizlik sertifikati tasdiqlanmadi.";
        QTest::newRow("expired certificate") << int(Info::CertificateErrorDomain) << -201
                                             << "Serverning xavfsizlik sertifikati tasdiqlanmadi.";
        QTest::newRow("an answer the engine cannot read")
            << int(Info::HttpErrorDomain) << -320 << "Sahifani yuklab bo'lmadi.";
        QTest::newRow("anything else")
            << int(Info::InternalErrorDomain) << -1 << "Sahifani yuklab bo'lmadi.";
    }

    void unreachableReasons()
    {
        QFETCH(int, domain);
        QFETCH(int, code);
        QFETCH(QString, reason);
        QCOMPARE(unreachableReason(QWebEngineLoadingInfo::ErrorDomain(domain), code), reason);
    }
};

ZV_TEST_MAIN(TestViewParts, QApplication)
#include "tst_view_parts.moc"
