// The engine's own surfaces as the app shows them: the page's menu, its dialogs,
// printing, file uploads and permission requests.
#include "app_harness.h"
#include "engine_environment.h"
#include "manual_timers.h"
#include "page_surfaces.h"
#include "settle.h"
#include "tab_harness.h"

#include "platform/web_profile.h"
#include "screens/browser/browser_controls.h"
#include "screens/browser/header_bar.h"
#include "services/permission_store.h"
#include "views/controls/message_bar.h"
#include "views/web/notice_panel.h"
#include "views/web/page_dialog.h"
#include "views/web/permission_bar.h"
#include "views/web/print_job.h"
#include "views/web/web_page.h"
#include "views/web/web_view_tab.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

using namespace zv;
using namespace zv::test;
using namespace Qt::StringLiterals;

namespace {

// Drives real web pages through a small stub server and checks what the app puts around them:
// menus, dialogs, print jobs, PDFs, file choosers and permission answers. initTestCase sets up the
// served pages once, and the tests then open them either in a lone tab (TabHarness) or in the
// app's window (AppHarness). Print dialogs and file choosers are replaced by callbacks that play
// the user, while page dialogs are answered by a DialogAnswerer or a polling timer. Much of the
// engine's work is asynchronous, so results are mostly awaited with QTRY checks, and a pause comes
// before checking that nothing more happened.
const QString platform = u"https://zarvona.test"_s;

// A one-page PDF, its page filled with one colour.
QByteArray pdfDocument(const QColor& colour)
{
    // The buffer writes straight into this array, so it must be declared first and outlive the
    // buffer and the writer.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    // The rectangle is in the writer's own device pixels, so it covers the whole printable area
    // whatever the writer's resolution is.
    painter.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height())), colour);
    // Ending the painter writes the closing part of the PDF. Left to the destructors, that would
    // happen after the return value was taken, and the document would be cut short.
    painter.end();
    return bytes;
}

// How much of the window shows `colour` (give or take the viewer's scaling).
double shareOfColour(QWidget& window, const QColor& colour)
{
    // Reads the screen rather than rendering the widget, so the result is what the display really
    // shows. The window must therefore be exposed before this is called.
    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    qsizetype matching = 0;
    // Every fourth pixel in each direction is enough for a share and keeps the slow pixelColor
    // calls down. A 900 by 700 shot gives 225 × 175 = 39375 samples.
    for (int y = 0; y < shot.height(); y += 4) {
        for (int x = 0; x < shot.width(); x += 4) {
            const QColor pixel = shot.pixelColor(x, y);
            // Each channel may differ by up to 23. For crimson (220, 20, 60) that accepts red 197
            // to 243, green 0 to 43 and blue 37 to 83.
            matching += std::abs(pixel.red() - colour.red()) < 24
                                && std::abs(pixel.green() - colour.green()) < 24
                                && std::abs(pixel.blue() - colour.blue()) < 24
                            ? 1
                            : 0;
        }
    }
    // Counts the samples the loops take, which is exact when both sides are multiples of four. The
    // result runs from 0.0, no match, to 1.0, the whole window.
    return double(matching) / double((shot.height() / 4) * (shot.width() / 4));
}

// A file in the build folder that a print goes to, not there yet.
QString printedFile(const QString& name)
{
    const QString file = QDir(QStringLiteral(ZV_BUILD_DIR)).filePath(name);
    // A file left by an earlier run would make a print look successful, or make a print that must
    // not happen look as if it had. Removing a file that is not there does no harm.
    QFile::remove(file);
    return file;
}

// A valid picture made in memory, so that the image on the menu page really loads and the engine
// reports an image under the pointer.
QByteArray pngImage()
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestPageSurfaces : public QObject {
    Q_OBJECT

private:
    // One server serves the whole run, so its routes stay from test to test and its request log
    // has to be cleared between them.
    HttpsPlatform& server() { return EngineEnvironment::current().platform(); }

    // The page's menu at a point, as "label" lines ("—" for separators, "(off)"
    // after disabled entries); the menu is closed again.
    static QStringList menuAt(TabHarness& h, const QPoint& point)
    {
        // A web view hands its input to an inner widget, its focus proxy. Mouse events sent to the
        // view itself would not reach the page.
        QWidget* target = h.tab->view()->focusProxy();
        QTest::mouseMove(target, point);
        QTest::mouseClick(target, Qt::RightButton, {}, point);
        QMenu* menu = nullptr;
        // The engine first has to report what lies under the pointer, so the menu appears some
        // time after the click. The lambda looks it up anew on each try, and leaves the found menu
        // in the outer variable.
        if (!QTest::qWaitFor([&] {
                menu = h.tab->findChild<QMenu*>(u"pageContextMenu"_s);
                return menu && menu->isVisible();
            }))
            return {u"no menu"_s};
        // The entries are copied into plain text while the menu is alive, since it goes away after
        // closing.
        QStringList lines;
        for (QAction* action : menu->actions())
            lines << (action->isSeparator()
                          ? u"—"_s
                          : action->text() + (action->isEnabled() ? QString() : u" (off)"_s));
        menu->close();
        // Waits until the menu is gone as a child, not just hidden, so that no later lookup by
        // name can find the old one. A menu that stays adds a line, which makes the caller's
        // comparison fail with a readable reason.
        if (!QTest::qWaitFor([&] { return !h.tab->findChild<QMenu*>(u"pageContextMenu"_s); }))
            lines << u"the menu stayed"_s;
        return lines;
    }

private slots:
    void initTestCase()
    {
        HttpsPlatform& s = server();
        // Serves a fixed HTML body for a path. The handler keeps its own copy of the body, because
        // it runs long after the argument given here has gone.
        const auto page = [&](const QString& path, const QByteArray& body) {
            s.route(u"*"_s, path,
                    [body](const PlatformRequest&) { return PlatformResponse::html(body); });
        };
        // The script runs while the page is still being parsed, so the alert holds up the first
        // load until someone answers it.
        page(u"/early-alert"_s, "<title>Erta</title><script>alert('erta')</script><p>Erta</p>");
        // Fixed positions make the test's points certain: the links cover y 100 to 140 and 200 to
        // 240, the input 300 to 330, and the image 400 to 500. The point (100, 220), for one,
        // falls on the foreign link.
        page(
            u"/menu"_s,
            "<title>Menyu</title><body style='margin:0'>"
            "<p style='position:fixed;left:0;top:0;margin:0;width:300px;height:50px'>oddiy matn</p>"
            "<a href='https://hamkor.zarvona.test/x' style='position:fixed;left:0;top:100px;"
            "width:300px;height:40px;display:block'>platforma</a>"
            "<a href='https://foreign.example/y' style='position:fixed;left:0;top:200px;"
            "width:300px;height:40px;display:block'>tashqi</a>"
            "<input style='position:fixed;left:0;top:300px;width:300px;height:30px'>"
            "<img src='/pic.png' "
            "style='position:fixed;left:0;top:400px;width:100px;height:100px'>");
        s.route(u"*"_s, u"/pic.png"_s, [](const PlatformRequest&) {
            PlatformResponse response;
            response.contentType = "image/png";
            response.body = pngImage();
            return response;
        });
        page(u"/plain"_s, "<title>Oddiy</title><p>oddiy</p>");
        // The foreign host really has the PDF to give. When aForeignPdfIsRefused then counts no
        // requests, it is because none was sent, not because there was nothing to serve.
        for (const char* host : {"*", "foreign.example"}) {
            s.route(QString::fromLatin1(host), u"/invoice.pdf"_s, [](const PlatformRequest&) {
                PlatformResponse response;
                response.contentType = "application/pdf";
                response.body = pdfDocument(QColor(u"crimson"_s));
                return response;
            });
        }
        // The link fills the whole page, so a click needs no exact position to follow it.
        page(u"/invoices"_s, "<title>Hisob-fakturalar</title><a href='/invoice.pdf' "
                             "style='position:fixed;left:0;top:0;width:100%;height:100%'>"
                             "hisob-faktura</a>");
        // Enough text for many printed pages, so that a print of it runs long enough for a test to
        // step in.
        QByteArray paragraphs;
        for (int i = 0; i < 150; ++i)
            paragraphs += "<p>Hisobotning " + QByteArray::number(i)
                          + "-qatori: Zarvona platformasidagi buyurtmalar ro'yxati.</p>";
        page(u"/long"_s, "<title>Uzun hisobot</title>" + paragraphs);
        // The names are valid both in CSS and for QColor, so a test can build the path and the
        // expected pixel from the same word.
        for (const char* colour : {"crimson", "seagreen", "royalblue"})
            page(u"/tint/"_s + QLatin1StringView(colour),
                 "<title>Rang</title><body style='background:" + QByteArray(colour) + "'>");
        // The engine lets a page object to being left only after the user has interacted with it.
        // The page notes its first mouse press in "touched", so a test can tell that its click
        // arrived; the tall paragraph gives the click something to land on.
        page(u"/leave"_s, "<title>Qoldiring</title><script>onbeforeunload = e => "
                          "{ e.preventDefault(); e.returnValue = ''; }; var touched = false; "
                          "addEventListener('mousedown', () => touched = true);</script>"
                          "<p style='height:100vh'>o'zgarishlar bor</p>");
        // The file input covers the page, so a click on it opens the chooser. Its "multiple" and
        // "accept" attributes are what the chooser callback is later checked against.
        page(u"/upload-form"_s,
             "<title>Yuklash</title><form method=post enctype='multipart/form-data' "
             "action='/upload'>"
             "<input type=file name=f id=f multiple accept='.txt,image/png' "
             "style='position:fixed;left:0;top:0;width:100%;height:100%'></form>");
        s.route(u"*"_s, u"/upload"_s, [](const PlatformRequest&) {
            return PlatformResponse::html("<title>Yuklandi</title>");
        });
    }

    // Runs before each test and each data row, so a count such as "one request to /upload" covers
    // that row alone.
    void init() { server().clearRequests(); }

    void menuEntries_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QStringList>("entries");
        // These three entries lead the menu wherever it opens. Back and forward are off because
        // each row opens a new tab, which has no history yet.
        const QStringList page{u"Orqaga (off)"_s, u"Oldinga (off)"_s, u"Qayta yuklash"_s};
        QTest::newRow("plain page space") << QPoint(400, 600) << page;
        QTest::newRow("platform link")
            << QPoint(100, 120)
            << page
                   + QStringList{u"—"_s, u"Havolani yangi tabda ochish"_s,
                                 u"Havola manzilini nusxalash"_s};
        // Compared with the platform link, the entry for opening a new tab is missing: a foreign
        // address can be copied but not opened in the app.
        QTest::newRow("foreign link")
            << QPoint(100, 220) << page + QStringList{u"—"_s, u"Havola manzilini nusxalash"_s};
        // The field is empty and nothing is selected, so cut, copy and select all are off. Paste
        // is listed as enabled, and menuEntries evens out the case where it is not.
        QTest::newRow("input field")
            << QPoint(100, 315)
            << page
                   + QStringList{u"—"_s, u"Kesib olish (off)"_s, u"Nusxa olish (off)"_s,
                                 u"Qo'yish"_s, u"Hammasini belgilash (off)"_s};
        QTest::newRow("image") << QPoint(50, 450)
                               << page
                                      + QStringList{u"—"_s, u"Rasmni nusxalash"_s,
                                                    u"Rasm manzilini nusxalash"_s};
    }

    void menuEntries()
    {
        QFETCH(QPoint, point);
        QFETCH(QStringList, entries);
        TabHarness h(platform + u"/menu"_s);
        QVERIFY(h.waitForLoadEnd());
        // The input widget may be created after the view itself, and menuAt uses it without
        // checking.
        QTRY_VERIFY(h.tab->view()->focusProxy());
        QStringList shown = menuAt(h, point);
        // Paste depends on what the machine's clipboard holds, so its "(off)" mark is dropped
        // before comparing. The other rows are compared as they are.
        if (point == QPoint(100, 315)) // the clipboard may or may not hold something
            shown.replaceInStrings(u"Qo'yish (off)"_s, u"Qo'yish"_s);
        QCOMPARE(shown, entries);
    }

    void linksOpenInANewTabOrCopy()
    {
        AppHarness app;
        app.screen().openService(platform + u"/menu"_s, u"Savdo"_s);
        QVERIFY(app.waitForPage(platform + u"/menu"_s));
        auto* tab = app.window.findChild<WebViewTab*>();
        QWidget* target = app.pageWidget();
        QTest::mouseClick(target, Qt::RightButton, {}, QPoint(100, 120));
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = tab->findChild<QMenu*>(u"pageContextMenu"_s)) && menu->isVisible());
        // Finds an entry by its exact text. The list is kept in a variable because actions()
        // returns a new list on each call, and begin and end must come from the same one.
        const auto entry = [menu](const QString& label) {
            const auto actions = menu->actions();
            return *std::find_if(actions.begin(), actions.end(),
                                 [&](QAction* action) { return action->text() == label; });
        };
        // Triggering an action from code does not close the menu, so both entries can be tried on
        // the same open menu.
        entry(u"Havola manzilini nusxalash"_s)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"https://hamkor.zarvona.test/x"_s);
        entry(u"Havolani yangi tabda ochish"_s)->trigger();
        menu->close();
        QCOMPARE(app.model().tabs().size(), 2);
        // Checked at once, without waiting for a load, so this title has to come from the app and
        // not from the linked page.
        QCOMPARE(app.model().currentTab()->title(), u"Hamkor Baza"_s);
        QCOMPARE(app.model().currentTab()->url(), QUrl(u"https://hamkor.zarvona.test/x"_s));
        // A tab in the model does not prove that anything loaded. One request at the partner host
        // shows that the new tab really fetched the link, and did so once.
        QTRY_COMPARE(server().countOf(u"hamkor.zarvona.test"_s, u"/x"_s), 1);
    }

    void pageDialogsAnswerThePage_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        // An alert returns nothing, so the script ends with a value of its own. Getting "done"
        // back shows that the page went on after the dialog closed.
        QTest::newRow("alert") << "alert('<b>qalin</b>'); 'done'" << true << ""
                               << "done";
        QTest::newRow("confirm, yes") << "confirm('Davom etamizmi?')" << true << ""
                                      << "true";
        QTest::newRow("confirm, no") << "confirm('Davom etamizmi?')" << false << ""
                                     << "false";
        QTest::newRow("prompt, answered") << "prompt('Ismingiz?', 'Ali')" << true << "Vali"
                                          << "Vali";
        // A cancelled prompt gives the page null, which would turn into an empty text on the way
        // to C++. String() makes it the word "null", distinct from an empty answer.
        QTest::newRow("prompt, cancelled") << "String(prompt('Ismingiz?', 'Ali'))" << false << ""
                                           << "null";
    }

    void pageDialogsAnswerThePage()
    {
        QFETCH(QString, script);
        QFETCH(bool, accept);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        TabHarness h(platform + u"/plain"_s);
        QVERIFY(h.waitForLoadEnd());
        // The answerer must be in place before the script runs: the script stands still inside
        // alert, confirm or prompt until the dialog is answered.
        DialogAnswerer answerer;
        answerer.accept = accept;
        answerer.typed = typed;
        QCOMPARE(h.runScript(script).toString(), result);
        QCOMPARE(answerer.seen.size(), 1);
        const DialogAnswerer::Seen& seen = answerer.seen.at(0);
        QCOMPARE(seen.title, u"Sahifa xabari"_s);
        QCOMPARE(seen.host, u"zarvona.test"_s);
        if (script.startsWith(u"alert"_s))
            QVERIFY(seen.texts.contains(u"<b>qalin</b>"_s)); // shown as text, not markup
    }

    // A page that asks something while it first loads, before its view has
    // joined the window, is shown in the window with its dialog over it.
    void aDialogDuringTheFirstLoadBringsThePageIntoTheWindow()
    {
        TabHarness h(platform + u"/early-alert"_s);
        // Holds only because no events have run since the tab was made. It fixes the starting
        // point, so that the later check proves the dialog caused the joining.
        QVERIFY(!h.tab->hasJoinedView());
        // The dialog runs its own loop: it is looked at and answered from a timer.
        bool answered = false;
        bool viewInWindow = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<PageDialog*>(widget);
                // The timer keeps ticking while the dialog closes, so "answered" prevents a second
                // click and a second reading of the view's state.
                if (!dialog || !dialog->isVisible() || answered)
                    continue;
                answered = true;
                // Read before the click, while the dialog is still open. Afterwards the load goes
                // on and could bring the view into the window by itself.
                viewInWindow = h.tab->hasJoinedView() && h.tab->view()->isVisible()
                               && h.tab->view()->window() == &h.window;
                dialog->acceptButton()->click();
            }
        });
        poll.start(20);
        // The load can end only after the alert is answered, so this wait also gives the timer the
        // time to do its work.
        QVERIFY(h.waitForLoadEnd());
        QVERIFY(answered);
        QVERIFY(viewInWindow);
        QCOMPARE(h.model->title(), u"Erta"_s);
    }

    // What the display shows: each tab's own page whenever its tab is chosen,
    // whether it was opened from the home page or beside a shown tab, and the
    // next tab's page when the shown one closes.
    void everyTabShowsItsOwnPageOnScreen()
    {
        AppHarness app({900, 700});
        QVERIFY(QTest::qWaitForWindowExposed(&app.window));
        const QStringList colours{u"crimson"_s, u"seagreen"_s, u"royalblue"_s};
        // The first page opens from the home page, the other two beside a tab that is already
        // shown.
        for (const QString& colour : colours) {
            app.screen().openService(platform + u"/tint/"_s + colour, u"Rang"_s);
            QVERIFY(app.waitForPage(platform + u"/tint/"_s + colour));
        }
        // Samples one pixel in the middle, two thirds of the way down, well below the controls at
        // the top. In a shot 700 pixels high that is row 466.
        const auto shownColour = [&] {
            const QImage shot = app.window.screen()->grabWindow(app.window.winId()).toImage();
            return shot.pixelColor(shot.width() / 2, shot.height() * 2 / 3);
        };
        // The order jumps both ways and returns to tabs shown before, so a view that is not raised
        // again, or still shows its neighbour, gives the wrong colour. It ends on 1, which makes
        // tab 1 the shown one for the closing step.
        for (const int i : {2, 0, 1, 2, 1}) {
            app.model().switchTab(i);
            QTRY_COMPARE(shownColour(), QColor(colours.at(i)));
        }
        // Closing the shown tab shows the next one's page.
        app.model().closeTab(1);
        // With the middle tab closed, crimson and royalblue remain. The page after the closed one
        // is expected, not the one before it.
        QTRY_COMPARE(shownColour(), QColor(colours.at(2)));
    }

    void aLoopOfDialogsCanBeStopped()
    {
        TabHarness h(platform + u"/plain"_s);
        QVERIFY(h.waitForLoadEnd());
        DialogAnswerer answerer;
        answerer.stopWhenOffered = true;
        // Six alerts are asked for, but the third offers to stop them and the answerer accepts.
        // The last three never show, so three are seen.
        h.runScript(u"for (let i = 0; i < 6; ++i) alert('yana ' + i); 'done'"_s);
        QCOMPARE(answerer.seen.size(), 3);
        QVERIFY(!answerer.seen.at(1).offeredToStop);
        QVERIFY(answerer.seen.at(2).offeredToStop);
        // Until the next load.
        h.controller()->reload();
        QVERIFY(h.waitForLoadEnd());
        h.runScript(u"alert('yangi'); 'done'"_s);
        // A reload clears both the user's refusal and the count, so a new alert shows again and
        // becomes the fourth one seen.
        QCOMPARE(answerer.seen.size(), 4);
    }

    // A page that asks again the moment each dialog closes is paced by the user:
    // however slowly the user answers, the third dialog offers to stop them.
    void aSlowUserIsOfferedToStopALoopOfDialogs()
    {
        TabHarness h(platform + u"/plain"_s);
        QVERIFY(h.waitForLoadEnd());
        DialogAnswerer answerer;
        // Three seconds an answer puts the dialogs far apart in time. A limit that counted dialogs
        // within a short span would never be reached here.
        answerer.answerAfterMs = 3000;
        answerer.stopWhenOffered = true;
        h.runScript(u"setInterval(() => alert('yana'), 50); 'ok'"_s);
        // Three answers of 3 s take about 9 s, more than the 5 s that QTRY_COMPARE waits by
        // default.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.seen.size(), 3, 30000);
        QVERIFY(!answerer.seen.at(0).offeredToStop);
        QVERIFY(!answerer.seen.at(1).offeredToStop);
        QVERIFY(answerer.seen.at(2).offeredToStop);
        // The page's interval would come round about 30 times in this pause, so an unchanged count
        // shows that the stop holds.
        settle(std::chrono::milliseconds(1500));
        QCOMPARE(answerer.seen.size(), 3);
    }

    void aSlowUserIsOfferedToStopALoopOfPrintRequests()
    {
        int asked = 0;
        // The user takes 3 s over each print dialog, then cancels.
        PrintJob::setDialog([&](QPrinter&, QWidget*) {
            ++asked;
            QTest::qWait(3000);
            return false;
        });
        TabHarness h(platform + u"/plain"_s);
        QVERIFY(h.waitForLoadEnd());
        DialogAnswerer answerer;
        answerer.stopWhenOffered = true;
        answerer.accept = false;
        h.runScript(u"setInterval(() => window.print(), 50); 'ok'"_s);
        // The first two requests open the print dialog. The third brings up the app's own question
        // instead, which is the one dialog the answerer sees.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.seen.size(), 1, 30000);
        QCOMPARE(answerer.seen.at(0).title, u"Chop etish so'rovi"_s);
        QVERIFY(answerer.seen.at(0).offeredToStop);
        QCOMPARE(asked, 2);
        settle(std::chrono::milliseconds(1500));
        QCOMPARE(asked, 2);
        QCOMPARE(answerer.seen.size(), 1);
        // The callback refers to local variables of this test, so it has to be taken out before
        // they go.
        PrintJob::setDialog({});
    }

    void closingATabAsksAPageWithChanges()
    {
        AppHarness app;
        app.screen().openService(platform + u"/leave"_s, u"Savdo"_s);
        QVERIFY(app.waitForPage(platform + u"/leave"_s));
        // Only a page the user has touched may ask; a click counts once the page
        // takes input, which may be a moment after its load.
        QVERIFY(QTest::qWaitFor(
            [&] {
                QTest::mouseClick(app.pageWidget(), Qt::LeftButton, {}, QPoint(200, 200));
                return app.runScript(u"touched"_s).toBool();
            },
            10000));
        DialogAnswerer answerer;
        answerer.accept = false; // "Qolish"
        app.screen()
            .header()
            ->findChild<QAbstractButton*>(u"closeTab_"_s + app.model().tabs().at(0)->id())
            ->click();
        QTRY_COMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen.at(0).title, u"Sahifadan chiqasizmi?"_s);
        // Closing waits for the page's answer, so a tab that is still there right after the click
        // would prove nothing. The pause gives a wrongly closed tab the time to vanish.
        settle(std::chrono::milliseconds(500));
        QCOMPARE(app.model().tabs().size(), 1);

        answerer.accept = true; // "Chiqish"
        app.screen()
            .header()
            ->findChild<QAbstractButton*>(u"closeTab_"_s + app.model().tabs().at(0)->id())
            ->click();
        QTRY_COMPARE(app.model().tabs().size(), 0);
        QVERIFY(app.screen().isShowingHomePage());
    }

    void printingGoesToThePrinterOnce()
    {
        const QString file = printedFile(u"printed-page.pdf"_s);
        int asked = 0;
        PrintJob::setDialog([&](QPrinter& printer, QWidget*) {
            ++asked;
            printToFile(printer, file);
            return true;
        });
        AppHarness app;
        app.screen().openService(platform + u"/plain"_s, u"Savdo"_s);
        QVERIFY(app.waitForPage(platform + u"/plain"_s));
        // Made before the print starts, so the message about its end cannot be missed.
        QSignalSpy messages(&app.root->messageBar(), &MessageBar::messageShown);
        // The page asks, and Ctrl+P asks again while the first job runs.
        app.runScript(u"setTimeout(() => window.print(), 0); 'ok'"_s);
        QTRY_COMPARE(asked, 1);
        app.screen().controls().printShownPage();
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 20000);
        QCOMPARE(messages.at(0).at(0).toString(), u"Chop etildi"_s);
        // The request made during the first job opened no second dialog. It was dropped, not
        // queued, since the job has ended by now.
        QCOMPARE(asked, 1);
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The size and the opening bytes tell a real document from a file that was merely created.
        QVERIFY(pdf.size() > 1000);
        QVERIFY(pdf.read(5) == "%PDF-");

        // Cancelling the dialog prints nothing and says nothing.
        PrintJob::setDialog([&](QPrinter&, QWidget*) {
            ++asked;
            return false;
        });
        app.screen().controls().printShownPage();
        // No waiting is needed: printShownPage runs the dialog callback before it returns.
        QCOMPARE(asked, 2);
        settle(std::chrono::milliseconds(500));
        QCOMPARE(messages.size(), 1);
        PrintJob::setDialog({});
    }

    void aPageAskingToPrintAgainAndAgainCanBeStopped()
    {
        int asked = 0;
        PrintJob::setDialog([&](QPrinter&, QWidget*) {
            ++asked;
            return false; // the user cancels, every time
        });
        TabHarness h(platform + u"/plain"_s);
        QVERIFY(h.waitForLoadEnd());
        DialogAnswerer answerer;
        answerer.stopWhenOffered = true;
        answerer.accept = false;
        // Asks again a moment after each cancel, as such a page does.
        h.runScript(u"setInterval(() => window.print(), 100); 'ok'"_s);
        // Cancelled requests count towards the limit too: two dialogs are cancelled, and the third
        // request brings the question.
        QTRY_COMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen.at(0).title, u"Chop etish so'rovi"_s);
        QVERIFY(answerer.seen.at(0).offeredToStop);
        QCOMPARE(asked, 2);
        settle();
        QCOMPARE(asked, 2);
        QCOMPARE(answerer.seen.size(), 1);

        // Until the next load.
        h.controller()->reload();
        QVERIFY(h.waitForLoadEnd());
        // The reload also ended the page's interval, so this is a single request, and "asked" goes
        // from 2 to 3 and stays there.
        h.runScript(u"window.print(); 'ok'"_s);
        QTRY_COMPARE(asked, 3);
        settle();
        QCOMPARE(asked, 3);
        PrintJob::setDialog({});
    }

    void aPageReplacedWhilePrintingLeavesNoPrintingBehind()
    {
        const QString file = printedFile(u"replaced-page.pdf"_s);
        AppHarness app;
        app.screen().openService(platform + u"/plain"_s, u"Savdo"_s);
        QVERIFY(app.waitForPage(platform + u"/plain"_s));
        int asked = 0;
        // The result is carried out of the callback and checked later, because QVERIFY returns
        // without a value and so cannot be used in a function that returns bool.
        bool clearedInTime = false;
        // While the first dialog is open, the engine's stored data is cleared, which
        // gives every tab a new page.
        PrintJob::setDialog([&](QPrinter& printer, QWidget*) {
            // Clears the data during the first dialog only, so that the second print runs
            // undisturbed.
            if (++asked == 1) {
                bool cleared = false;
                EngineEnvironment::current().profile().clearAllCaches(
                    [&](bool, const QString&) { cleared = true; });
                clearedInTime = QTest::qWaitFor([&] { return cleared; }, 10000);
            }
            // The dialog still ends in "print" after its page was replaced, so the job has to cope
            // with a yes for a page that is gone.
            printToFile(printer, file);
            return true;
        });
        app.screen().controls().printShownPage();
        QCOMPARE(asked, 1);
        QVERIFY(clearedInTime);
        QVERIFY(app.waitForPage(platform + u"/plain"_s));
        // The next print is not refused as if one still ran.
        QSignalSpy messages(&app.root->messageBar(), &MessageBar::messageShown);
        app.screen().controls().printShownPage();
        QCOMPARE(asked, 2);
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 20000);
        QCOMPARE(messages.at(0).at(0).toString(), u"Chop etildi"_s);
        PrintJob::setDialog({});
    }

    // The engine renders a print on a thread of its own, which needs the printer
    // and the printing view until it finishes: closing the tab or clearing the
    // stored data while it runs must neither crash nor lose the job.
    void printingSurvivesItsTabAndItsPage_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("afterMs");
        for (const char* what :
             {"close the tab", "clear the stored data", "close the tab, then clear the data"}) {
            // Three actions at three moments make nine rows, from early in the print to a point
            // where it may already be over.
            for (int afterMs : {100, 400, 1000})
                QTest::newRow(
                    qPrintable(u"%1 %2 ms into the print"_s.arg(QLatin1String(what)).arg(afterMs)))
                    << QString::fromLatin1(what) << afterMs;
        }
    }

    void printingSurvivesItsTabAndItsPage()
    {
        QFETCH(QString, what);
        QFETCH(int, afterMs);
        const QString file = printedFile(u"long-page.pdf"_s);
        QElapsedTimer printing;
        PrintJob::setDialog([&](QPrinter& printer, QWidget*) {
            printToFile(printer, file);
            printer.setResolution(300);
            // Started as the dialog is accepted, so the logged time is that of the print alone.
            printing.start();
            return true;
        });
        AppHarness app;
        app.screen().openService(platform + u"/long"_s, u"Savdo"_s);
        QVERIFY(app.waitForPage(platform + u"/long"_s));
        QSignalSpy messages(&app.root->messageBar(), &MessageBar::messageShown);
        app.screen().controls().printShownPage();
        // A guarded pointer turns null when the job is deleted, and the test uses that as the sign
        // that the print is over.
        QPointer<PrintJob> job = PrintJob::current();
        QVERIFY(job);
        QTest::qWait(afterMs);

        // True for two of the three rows: "close the tab" and "close the tab, then clear the
        // data". The comparison with the exact text further down picks the two rows that clear the
        // data.
        const bool closes = what.startsWith(QLatin1String("close the tab"));
        if (closes) {
            app.model().closeTab(0);
            QTRY_VERIFY(app.screen().isShowingHomePage());
            // Its page prints on, out of sight and silent.
            const auto kept = [] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (auto* view = qobject_cast<QWebEngineView*>(widget))
                        return QPointer<QWebEngineView>(view);
                }
                return QPointer<QWebEngineView>();
            };
            // A quick print may end before its view can be seen on its own, so a finished job is
            // accepted as well.
            QTRY_VERIFY(kept() || !job);
            if (QPointer<QWebEngineView> view = kept(); view && job)
                QVERIFY(!view->isVisible() && view->page()->isAudioMuted());
        }
        if (what != QLatin1String("close the tab")) {
            bool cleared = false;
            EngineEnvironment::current().profile().clearAllCaches(
                [&](bool, const QString&) { cleared = true; });
            QTRY_VERIFY(cleared);
            if (!closes)
                QVERIFY(app.waitForPage(platform + u"/long"_s));
        }
        // The long page gets up to a minute. The file is read only after this, since it is
        // incomplete while the job runs.
        QTRY_VERIFY_WITH_TIMEOUT(job.isNull(), 60000);
        qInfo() << "printed in" << printing.elapsed() << "ms";
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray printed = pdf.readAll();
        QVERIFY(printed.startsWith("%PDF-"));
        // A PDF ends with this marker, so finding it shows that the file was written to its end
        // and not cut off when the tab or page went away.
        QVERIFY(printed.trimmed().endsWith("%%EOF"));
        // The tab that lives on says how its print went.
        if (!closes) {
            QTRY_COMPARE(messages.size(), 1);
            QCOMPARE(messages.at(0).at(0).toString(), u"Chop etildi"_s);
        }
        // A print after it is its own job.
        if (!closes) {
            app.screen().controls().printShownPage();
            // The new job exists as soon as the call returns, so the finished one no longer stands
            // in its way.
            QVERIFY(PrintJob::current());
            QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, 60000);
        }
        PrintJob::setDialog({});
    }

    // Some prints the engine does not finish in time: the page moved on, or no
    // answer came at all. The job gives up and says so, and the next print from
    // the tab prints, on its own printer, once the engine has let go of the
    // page: Qt refuses any print of a page the engine still prints, and two
    // engine prints at once are not safe. (A renderer that ends while its print is
    // prepared takes Qt WebEngine 6.4.2 itself down, before the app hears of
    // it: that case is not played here.)
    void aPrintTheEngineNeverFinishesGivesUp_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("the page navigates") << u"navigates"_s;
        QTest::newRow("no answer for two minutes") << u"silent"_s;
    }

    void aPrintTheEngineNeverFinishesGivesUp()
    {
        QFETCH(QString, what);
        ManualTimers timers;
        QTemporaryDir folder;
        int asked = 0;
        const QString again = folder.filePath(u"again.pdf"_s);
        PrintJob::setDialog([&](QPrinter& printer, QWidget*) {
            ++asked;
            printToFile(printer, asked == 1 ? folder.filePath(u"never.pdf"_s) : again);
            printer.setResolution(300);
            return true;
        });
        AppHarness app({1200, 800}, &timers);
        app.screen().openService(platform + u"/long"_s, u"Savdo"_s);
        QVERIFY(app.waitForPage(platform + u"/long"_s));
        auto* tab =
            app.window.findChild<WebViewTab*>(u"webview_"_s + app.model().currentTab()->id());
        QSignalSpy messages(&app.root->messageBar(), &MessageBar::messageShown);
        // The engine already prints this page elsewhere: it answers the app's
        // print with a warning and never a finish.
        QPrinter elsewhere(QPrinter::HighResolution);
        printToFile(elsewhere, folder.filePath(u"elsewhere.pdf"_s));
        QSignalSpy elsewhereDone(tab->view(), &QWebEngineView::printFinished);
        if (what == QLatin1String("silent"))
            tab->view()->print(&elsewhere);

        app.screen().controls().printShownPage();
        QPointer<PrintJob> job = PrintJob::current();
        QVERIFY(job);
        if (what == QLatin1String("navigates")) {
            app.currentController()->load(QUrl(platform + u"/plain"_s));
        } else {
            QVERIFY(elsewhereDone.isEmpty());
            timers.advance(PrintJob::giveUpAfter);
        }
        QTRY_VERIFY(!PrintJob::current());
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).at(0).toString(), u"Chop etib bo'lmadi"_s);
        if (what == QLatin1String("silent"))
            QTRY_COMPARE_WITH_TIMEOUT(elsewhereDone.size(), 1, 60000);
        // It lasts until the engine has finished with the page.
        QTRY_VERIFY_WITH_TIMEOUT(!job, 60000);

        QVERIFY(app.waitForPage(what == QLatin1String("navigates") ? platform + u"/plain"_s
                                                                   : platform + u"/long"_s));
        app.screen().controls().printShownPage();
        QCOMPARE(asked, 2);
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, 60000);
        QCOMPARE(messages.at(1).at(0).toString(), u"Chop etildi"_s);
        QVERIFY(!PrintJob::current());
        QFile printed(again);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QByteArray pdf = printed.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
        PrintJob::setDialog({});
        // The engine may still be painting on the printers it was given.
        settle(std::chrono::milliseconds(3000));
    }

    // The tab goes while its print dialog is open: nothing prints, nothing of
    // it is left, and the dialog's printer outlives the dialog.
    void closingTheTabWhileThePrintDialogIsOpenPrintsNothing()
    {
        const QString file = printedFile(u"closed-during-dialog.pdf"_s);
        AppHarness app;
        app.screen().openService(platform + u"/plain"_s, u"Savdo"_s);
        QVERIFY(app.waitForPage(platform + u"/plain"_s));
        PrintJob::setDialog([&](QPrinter& printer, QWidget*) {
            // Closes the tab from inside the dialog callback, so printShownPage comes back to a
            // tab that is gone.
            app.model().closeTab(0);
            // Lets events run, so that whatever was put off at the closing is really deleted
            // before the printer is used again on the next line.
            QTest::qWait(300);
            printToFile(printer, file);
            return true;
        });
        app.screen().controls().printShownPage();
        QVERIFY(!PrintJob::current());
        settle(std::chrono::milliseconds(500));
        // The callback answered "print", so a file here would mean that the job went on without
        // its tab. printedFile removed any older one.
        QVERIFY(!QFile::exists(file));
        // A web view that is a window of its own would be one kept for a print, and here nothing
        // should be kept.
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QWebEngineView*>(widget));
        PrintJob::setDialog({});
    }

    // The app quits while a page prints: the job ends at once, and the app's
    // objects go without a crash while the engine may still be painting.
    void quittingDuringAPrintEndsTheJob()
    {
        const QString file = printedFile(u"quit-page.pdf"_s);
        // The callback holds "file" by reference and is set outside the block below, so it stays
        // valid until after the app has gone.
        PrintJob::setDialog([&](QPrinter& printer, QWidget*) {
            printToFile(printer, file);
            return true;
        });
        {
            AppHarness app;
            app.screen().openService(platform + u"/long"_s, u"Savdo"_s);
            QVERIFY(app.waitForPage(platform + u"/long"_s));
            app.screen().controls().printShownPage();
            QPointer<PrintJob> job = PrintJob::current();
            QVERIFY(job);
            // Lets the print get under way, so that quitting meets a job at work and not one that
            // has just been set up.
            QTest::qWait(300);
            app.model().closeTab(0); // its page is kept for the print
            // As QCoreApplication::exec() does once its loop has ended.
            QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
            // Checked with no wait: the job has to end during the signal itself, because an app
            // that quits runs no more events.
            QVERIFY(!PrintJob::current());
        }
        // The app's objects were destroyed at the end of the block, and the view kept for the
        // closed tab must have gone with them.
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QWebEngineView*>(widget));
        settle(std::chrono::milliseconds(3000));
        PrintJob::setDialog({});
    }

    // A platform PDF shows in its tab with the engine's viewer, whether a link or
    // a deep link opened it; a foreign one is refused like any foreign page.
    void aPlatformPdfShowsInItsTab_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("opened as a deep link") << u"deep link"_s;
        QTest::newRow("from a link of a platform page") << u"link"_s;
    }

    void aPlatformPdfShowsInItsTab()
    {
        QFETCH(QString, way);
        const bool link = way == QLatin1String("link");
        TabHarness h(platform + (link ? u"/invoices"_s : u"/invoice.pdf"_s), {900, 700});
        // The colour is read from the screen, so the window has to be on it first.
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        if (link) {
            QVERIFY(h.waitForLoadEnd());
            h.click();
        }
        // The viewer's own bars and margins take part of the window, so 15 per cent of it in the
        // page's colour is enough. No other part of the test's pages is crimson, and the long wait
        // covers the viewer's start.
        QTRY_VERIFY_WITH_TIMEOUT(shareOfColour(h.window, QColor(u"crimson"_s)) > 0.15, 20000);
        QCOMPARE(h.model->url(), QUrl(platform + u"/invoice.pdf"_s));
        // The panel may not have been created at all, so a missing one counts as hidden.
        QVERIFY(!h.tab->unreachablePanel() || !h.tab->unreachablePanel()->isVisible());
        // The viewer is the only plugin that came with it.
        const QStringList plugins =
            h.runScript(u"Array.from(navigator.plugins, p => p.name)"_s).toStringList();
        for (const QString& plugin : plugins)
            QVERIFY2(plugin.contains(u"PDF"_s), qPrintable(plugin));
    }

    void aForeignPdfIsRefused()
    {
        TabHarness h(u"https://foreign.example/invoice.pdf"_s, {900, 700});
        // The load is expected to fail, so the wait has to report false.
        QVERIFY(!h.waitForLoadEnd());
        QTRY_VERIFY(h.tab->unreachablePanel() && h.tab->unreachablePanel()->isVisible());
        settle();
        // The address was refused before anything went out. A request that was sent and then
        // dropped would show up in the server's log.
        QCOMPARE(server().requestsTo(u"foreign.example"_s).size(), 0);
        QCOMPARE(shareOfColour(h.window, QColor(u"crimson"_s)), 0.0);
    }

    void uploadsHandThePageOnlyWhatWasPicked_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::newRow("a file picked") << true;
        QTest::newRow("cancelled") << false;
    }

    void uploadsHandThePageOnlyWhatWasPicked()
    {
        QFETCH(bool, pick);
        QTemporaryDir folder;
        const QString picked = folder.filePath(u"hisobot.txt"_s);
        {
            QFile file(picked);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("yuklangan mazmun 42");
        }
        QStringList accepted;
        bool multiple = false;
        // Plays the system's file chooser: it notes what the page asked for and returns the picked
        // paths. An empty list means the user cancelled.
        WebPage::setFileChooser([&](QWebEnginePage::FileSelectionMode mode, const QStringList&,
                                    const QStringList& types) {
            multiple = mode == QWebEnginePage::FileSelectOpenMultiple;
            accepted = types;
            return pick ? QStringList{picked} : QStringList();
        });
        TabHarness h(platform + u"/upload-form"_s);
        QVERIFY(h.waitForLoadEnd());
        h.click(); // a user's click opens the chooser
        QTRY_VERIFY(!accepted.isEmpty());
        QVERIFY(multiple);
        // Sorted because the order of the types does not matter: ".txt" comes before "image/png".
        accepted.sort();
        QCOMPARE(accepted, (QStringList{u".txt"_s, u"image/png"_s}));
        QTRY_COMPARE(h.runScript(u"document.getElementById('f').files.length"_s).toInt(),
                     pick ? 1 : 0);
        // Submitted in both rows: with no file picked the form still sends a request, and its body
        // must then hold neither the name nor the content.
        h.runScript(u"document.forms[0].submit()"_s);
        QTRY_COMPARE(server().countOf(u"zarvona.test"_s, u"/upload"_s), 1);
        QByteArray body;
        for (const PlatformRequest& request : server().requests()) {
            if (request.path == QLatin1String("/upload"))
                body = request.body;
        }
        // Compared with "pick", so one line checks both that a picked file arrives and that
        // nothing arrives after a cancel.
        QCOMPARE(body.contains("yuklangan mazmun 42"), pick);
        QCOMPARE(body.contains("filename=\"hisobot.txt\""), pick);
        WebPage::setFileChooser({});
    }

    // A page's request is asked in the tab's bar, never in a dialog, and the
    // page goes on meanwhile; the clipboard stays out of reach without a word.
    void permissionsAskInABarNeverADialog_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("keeps"); // the refusal, for the origin's next requests
        QTest::newRow("notifications") << "Notification.requestPermission()" << true << true;
        QTest::newRow("location")
            << "new Promise((ok, no) => navigator.geolocation.getCurrentPosition(ok, e => "
               "no(e.code)))"
            << true << true;
        // Asked at every request.
        QTest::newRow("screen capture")
            << "navigator.mediaDevices.getDisplayMedia({video: true})" << true << false;
        QTest::newRow("clipboard reading") << "navigator.clipboard.readText()" << false << false;
    }

    void permissionsAskInABarNeverADialog()
    {
        QFETCH(QString, request);
        QFETCH(bool, asks);
        QFETCH(bool, keeps);
        AppHarness app;
        app.screen().openService(platform + u"/plain"_s, u"Savdo"_s);
        QVERIFY(app.waitForPage(platform + u"/plain"_s));
        PermissionStore& store = *app.root->permissionStore();
        for (const RememberedAnswer& kept : store.answers())
            store.forget(kept.host, kept.feature);
        app.runScript(u"window.answer = 'waiting'; (%1).then(v => { window.answer = 'granted: ' +"
                      " (typeof v === 'string' ? v : v && v.constructor ? v.constructor.name : v);"
                      " },"
                      " e => { window.answer = 'refused'; }); true"_s.arg(request));
        const auto bar = [&] { return app.window.findChild<PermissionBar*>(); };
        if (asks) {
            QTRY_VERIFY(bar() && bar()->isVisible());
            QCOMPARE(app.runScript(u"window.answer"_s).toString(), u"waiting"_s);
            QCOMPARE(app.runScript(u"6 * 7"_s).toInt(), 42);
            for (QWidget* widget : QApplication::topLevelWidgets())
                QVERIFY(!qobject_cast<QDialog*>(widget) || !widget->isVisible());
            auto* deny = bar()->findChild<QPushButton*>(u"permissionDenyButton"_s);
            QTRY_VERIFY(deny->isEnabled());
            deny->click();
        }
        QTRY_VERIFY(app.runScript(u"window.answer"_s).toString() != u"waiting"_s);
        const QString answer = app.runScript(u"window.answer"_s).toString();
        // Notification.requestPermission() resolves with the answer instead.
        QVERIFY2(answer == u"refused"_s || answer == u"granted: denied"_s, qPrintable(answer));
        if (request.startsWith(u"Notification"_s))
            QCOMPARE(app.runScript(u"Notification.permission"_s).toString(), u"denied"_s);
        if (!asks)
            QVERIFY(!bar());
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QDialog*>(widget) || !widget->isVisible());
        // The refusal is the user's, kept; later cases start without it.
        QCOMPARE(store.answers().size(), keeps ? 1 : 0);
        for (const RememberedAnswer& kept : store.answers())
            store.forget(kept.host, kept.feature);
        QVERIFY(store.waitForWrites(std::chrono::seconds(10)));
    }
};

ZV_ENGINE_TEST_MAIN(TestPageSurfaces)
#include "tst_page_surfaces.moc"
