#include "test_environment.h"

#include "views/web/screen_picker.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStringListModel>

using namespace zv;
using namespace Qt::StringLiterals;

// The dialog that asks which screen or window a page may share.
class TestScreenPicker : public QObject {
    Q_OBJECT

private slots:
    void theUsersChoiceIsWhatIsShared_data()
    {
        QTest::addColumn<QString>("entry");     // what the user picks; empty for none
        QTest::addColumn<QString>("button");    // "share" or "cancel"
        QTest::addColumn<bool>("windowLeaves"); // the first window closes while it is open
        QTest::addColumn<QString>("shared");    // "screen N", "window N" or "nothing"
        QTest::newRow("a screen") << u"Ekran: Ikkinchi ekran"_s << "share" << false << "screen 1";
        QTest::newRow("a window") << u"Oyna: Hisobot"_s << "share" << false << "window 1";
        QTest::newRow("cancelled after a pick")
            << u"Ekran: Asosiy ekran"_s << "cancel" << false << "nothing";
        QTest::newRow("nothing picked") << QString() << "share" << false << "nothing";
        QTest::newRow("the window list changes under the pick")
            << u"Oyna: Hisobot"_s << "share" << true << "window 0";
    }

    void theUsersChoiceIsWhatIsShared()
    {
        QFETCH(QString, entry);
        QFETCH(QString, button);
        QFETCH(bool, windowLeaves);
        QFETCH(QString, shared);
        QWidget window;
        window.resize(900, 700);
        window.show();
        QStringListModel screens({u"Asosiy ekran"_s, u"Ikkinchi ekran"_s});
        QStringListModel windows({u"Terminal"_s, u"Hisobot"_s});
        ScreenPicker picker(u"chizmakor.zarvona.test"_s, &screens, &windows, &window);
        picker.openOver();
        QCOMPARE(picker.windowTitle(), u"Ekranni ko'rsatish"_s);
        QCOMPARE(picker.list()->count(), 4);
        QVERIFY(!picker.shareButton()->isEnabled());
        if (!entry.isEmpty()) {
            const QList<QListWidgetItem*> found = picker.list()->findItems(entry, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            picker.list()->setCurrentItem(found.first());
            QVERIFY(picker.shareButton()->isEnabled());
        }
        if (windowLeaves) {
            windows.removeRows(0, 1);
            QCOMPARE(picker.list()->count(), 3);
        }
        (button == QLatin1String("share") ? picker.shareButton() : picker.cancelButton())->click();

        const std::optional<ScreenPicker::Choice> choice = picker.choice();
        QString got = u"nothing"_s;
        if (choice)
            got = (choice->source == ScreenPicker::Source::Screen ? u"screen %1"_s : u"window %1"_s)
                      .arg(choice->row);
        QCOMPARE(got, shared);
        QCOMPARE(picker.isVisible(), !choice && button == QLatin1String("share"));
    }
};

ZV_TEST_MAIN(TestScreenPicker, QApplication)
#include "tst_screen_picker.moc"
