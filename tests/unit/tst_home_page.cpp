#include "test_environment.h"
#include "window_activation.h"

#include "models/service_catalog.h"
#include "models/service_flags.h"
#include "screens/browser/home_page.h"
#include "screens/browser/service_card.h"
#include "screens/browser/service_grid.h"

#include <QApplication>
#include <QScrollBar>

using namespace zv;
using namespace Qt::StringLiterals;

namespace {

// Names come in the grid's order. The cast is unchecked and holds only while the grid contains
// nothing but ServiceCards; the administrator card is not among them, as the expected lists show.
QStringList cardNames(const HomePage& page)
{
    QStringList names;
    for (QWidget* card : page.grid()->cards())
        names << static_cast<ServiceCard*>(card)->name();
    return names;
}

} // namespace

class TestHomePage : public QObject {
    Q_OBJECT

private slots:
    // 600 and 900 are the last widths with two and three columns, so each is paired with the next
    // pixel. Narrower widths never drop below two.
    void columns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("600") << 600 << 2;
        QTest::newRow("601") << 601 << 3;
        QTest::newRow("900") << 900 << 3;
        QTest::newRow("901") << 901 << 4;
        QTest::newRow("narrow") << 300 << 2;
    }

    void columns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(ServiceGrid::columnsForWidth(width), columns);

        // Laid out: that many cards in the first row, cells 0.82 as wide as tall,
        // 14 pixels apart.
        ServiceGrid grid;
        // Five cards are more than the four columns of the widest row, so a second row exists and
        // cards.at(columns) is valid for each width.
        QList<QWidget*> cards;
        for (int i = 0; i < 5; ++i)
            cards << new QWidget;
        grid.setCards(cards);
        grid.show();
        grid.resize(width, grid.heightForWidth(width));
        const QRect first = cards.at(0)->geometry();
        // The card at index columns opens the second row, one cell and one gap down; the card
        // before it must still be in the first.
        QCOMPARE(cards.at(columns)->y(), first.height() + ServiceGrid::gap);
        QCOMPARE(cards.at(columns - 1)->y(), 0);
        QCOMPARE(cards.at(1)->x(), first.width() + ServiceGrid::gap);
        // Cells are whole pixels, so the ratio can only come close to 0.82.
        QVERIFY(qAbs(first.width() / double(first.height()) - 0.82) < 0.01);
        // Rounds up: five cards in two columns give (5 + 1) / 2 = 3 rows, with two gaps between
        // them.
        const int rows = (5 + columns - 1) / columns;
        QCOMPARE(grid.heightForWidth(width), rows * first.height() + (rows - 1) * ServiceGrid::gap);
    }

    // Unlocking the administrator changes nothing by itself: the administrator card needs test
    // mode as well. Test mode also adds Fazo Sahna in second place.
    void cardsFollowTheFlags_data()
    {
        QTest::addColumn<bool>("testMode");
        QTest::addColumn<bool>("adminUnlocked");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<bool>("testLabel");
        QTest::addColumn<bool>("adminCard");
        const QStringList production{u"Savdo"_s, u"Chizmakor"_s, u"Hamkor Baza"_s};
        const QStringList test{u"Savdo"_s, u"Fazo Sahna"_s, u"Chizmakor"_s, u"Hamkor Baza"_s};
        QTest::newRow("production") << false << false << production << false << false;
        QTest::newRow("production, administrator unlocked")
            << false << true << production << false << false;
        QTest::newRow("test, locked") << true << false << test << true << false;
        QTest::newRow("test, unlocked") << true << true << test << true << true;
    }

    void cardsFollowTheFlags()
    {
        QFETCH(bool, testMode);
        QFETCH(bool, adminUnlocked);
        QFETCH(QStringList, cards);
        QFETCH(bool, testLabel);
        QFETCH(bool, adminCard);
        ServiceFlags flags;
        HomePage page(flags);
        page.resize(1000, 800);
        page.show();
        // The flags change after the page is shown, so the page has to update itself and not just
        // read them when built.
        flags.setTestMode(testMode);
        flags.setAdminUnlocked(adminUnlocked);
        QCOMPARE(cardNames(page), cards);
        // isVisible() is true only when the parents are shown too, hence the show() above. The
        // widgets must exist even while hidden, as the lookup result is used unchecked.
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("testLabel"))->isVisible(), testLabel);
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("adminCard"))->isVisible(), adminCard);
        // The grid gets the page's width less its two margins.
        QCOMPARE(page.grid()->width(), page.viewport()->width() - 2 * HomePage::sideMargin);
    }

    void cardsOpenTheirService()
    {
        ServiceFlags flags;
        // Here the flags are set before the page is built, so it must also pick up their state at
        // the start.
        flags.setTestMode(true);
        flags.setAdminUnlocked(true);
        HomePage page(flags);
        page.show();
        QSignalSpy chosen(&page, &HomePage::serviceChosen);
        QTest::mouseClick(page.findChild<QWidget*>(QStringLiteral("card_fazo")), Qt::LeftButton);
        QTest::mouseClick(page.findChild<QWidget*>(QStringLiteral("adminCard")), Qt::LeftButton);
        QCOMPARE(chosen.size(), 2);
        // The signal carries the address first and the name second. Index 1 is Fazo Sahna, the
        // service that only test mode offers.
        QCOMPARE(chosen.at(0).at(0).toString(), testServices().at(1).url);
        QCOMPARE(chosen.at(0).at(1).toString(), QStringLiteral("Fazo Sahna"));
        QCOMPARE(chosen.at(1).at(0).toString(), adminService().url);
        QCOMPARE(chosen.at(1).at(1).toString(), QStringLiteral("Admin"));
    }

    void keyboardReachesAndOpensTheCards()
    {
        ServiceFlags flags;
        HomePage page(flags);
        page.resize(1000, 800);
        page.show();
        QVERIFY(zv::test::activateWindow(page));
        QSignalSpy chosen(&page, &HomePage::serviceChosen);
        QSignalSpy exit(&page, &HomePage::exitRequested);
        QWidget* savdo = page.findChild<QWidget*>(QStringLiteral("card_savdo"));
        savdo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(savdo, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("card_chizmakor"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(1).toString(), QStringLiteral("Chizmakor"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("exitButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(exit.size(), 1);
    }

    void longDescriptionsStopAtTwoLines()
    {
        const QString words = QStringLiteral("Mijozlar va hamkorlar bazasi bilan ishlash ");
        ServiceCard card(QStringLiteral("Hamkor Baza"), words.repeated(6), QStringLiteral("people"),
                         Qt::green, Qt::darkGreen);
        card.resize(200, 244);
        const QStringList lines = card.descriptionLines();
        QCOMPARE(lines.size(), 2);
        // U+2026 is the ellipsis that marks the cut text.
        QVERIFY(lines.at(1).endsWith(QChar(0x2026)));
        // Holds only while the first line is no longer than one repetition of the words, 43
        // characters, which a card 200 pixels wide ensures.
        QVERIFY(words.startsWith(lines.at(0)));

        ServiceCard shortCard(QStringLiteral("Savdo"), QStringLiteral("Sotuvlar."),
                              QStringLiteral("cart"), Qt::yellow, Qt::red);
        shortCard.resize(200, 244);
        QCOMPARE(shortCard.descriptionLines(), QStringList{u"Sotuvlar."_s});
    }

    void thePageScrollsAsAWhole()
    {
        ServiceFlags flags;
        HomePage page(flags);
        page.resize(620, 400);
        page.show();
        flags.setTestMode(true);
        flags.setAdminUnlocked(true);
        // The layout settles through events after the flags change, so both checks are retried
        // until they hold.
        QTRY_VERIFY(page.verticalScrollBar()->maximum() > 0);
        // The grid shows all its rows instead of scrolling them itself.
        QTRY_COMPARE(page.grid()->height(), page.grid()->heightForWidth(page.grid()->width()));
    }

    void theBackgroundIgnoresTheThemeMode()
    {
        ServiceFlags flags;
        HomePage page(flags);
        QPalette dark;
        dark.setColor(QPalette::Window, Qt::black);
        // Set on the whole application before the page is shown, as a dark theme would do it.
        QApplication::setPalette(dark);
        page.show();
        // The viewport lies behind the content widget, and either could let the theme's colour
        // through, so both are checked.
        QCOMPARE(page.viewport()->palette().color(QPalette::Window), HomePage::background);
        QCOMPARE(page.widget()->palette().color(QPalette::Window), HomePage::background);
    }
};

// Widgets need a full QApplication; a QCoreApplication is not enough here.
ZV_TEST_MAIN(TestHomePage, QApplication)
#include "tst_home_page.moc"
