#include "start_page_marks.h"

#include "bench_marks.h"

#include "app/startup.h"
#include "models/browser_model.h"
#include "platform/first_frame.h"
#include "views/web/prepared_page.h"
#include "views/web/web_page.h"
#include "views/web/web_view_tab.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace zv::runner {

namespace {

// The engine does not tell when the renderer of a page that has loaded nothing
// is up: it is looked for every 2 ms.
void markRenderer(QPointer<WebPage> page, int triesLeft)
{
    if (!page || triesLeft == 0)
        return;
    if (page->renderProcessPid() > 0) {
        mark("renderer");
        return;
    }
    QTimer::singleShot(2, page, [page, triesLeft] { markRenderer(page, triesLeft - 1); });
}

// The page is made on a turn of the event loop right after the first frame;
// this looks on the turns after that.
void markPreparedPage(QPointer<ZVBrowserApp> root, int turnsLeft)
{
    if (!root || turnsLeft == 0)
        return;
    const PreparedPage* prepared = root->preparedPage();
    WebPage* page = prepared ? prepared->page() : nullptr;
    if (!page) {
        QTimer::singleShot(0, root, [root, turnsLeft] { markPreparedPage(root, turnsLeft - 1); });
        return;
    }
    mark("page-ready");
    markRenderer(page, 250);
}

} // namespace

void markStartPage(Startup& startup, QWidget& window)
{
    if (!qEnvironmentVariableIsSet("ZV_BENCH_MARKS"))
        return;
    const QPointer<ZVBrowserApp> root = startup.root();
    afterFirstFrame(window, false, [root] { markPreparedPage(root, 20); });
    auto tabSeen = std::make_shared<QMetaObject::Connection>();
    *tabSeen =
        QObject::connect(&root->browserModel(), &BrowserModel::changed, root, [root, tabSeen] {
            auto* tab = root->findChild<WebViewTab*>();
            if (!tab)
                return;
            QObject::disconnect(*tabSeen);
            mark("tab");
            QObject::connect(tab, &WebViewTab::pageLoadBegan, tab, [] { mark("load-began"); });
            QObject::connect(tab, &WebViewTab::pageLoadEnded, tab, [] { mark("load-ended"); });
        });
}

} // namespace zv::runner
