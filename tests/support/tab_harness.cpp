#include "tab_harness.h"

#include "engine_environment.h"

#include "app/tab_views.h"

#include <QVBoxLayout>
#include <QtTest>

namespace zv::test {

TabHarness::TabHarness(const QString& url, const QSize& size, PageStart start,
                       TabPageCollaborators with, std::unique_ptr<QWebEngineView> prepared)
    : model(browser.addTab(url))
    , tab(makeTabView(*model, browser, EngineEnvironment::current().profile(), &window, start,
                      std::move(with), std::move(prepared)))
    , m_loadEnds(tab, &WebViewTab::pageLoadEnded)
{
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tab);
    window.resize(size);
    window.show();
}

TabHarness::~TabHarness()
{
    // The tab was built on the model, the browser and the window, so it goes before those members
    // do.
    delete tab;
}

bool TabHarness::waitForLoadEnd(int timeoutMs)
{
    // Each call takes the next load end, including one recorded earlier. A timeout uses up its
    // turn too, and returns false just as a failed load does.
    const qsizetype index = m_waited++;
    if (!QTest::qWaitFor([&] { return m_loadEnds.size() > index; }, timeoutMs))
        return false;
    return m_loadEnds.at(index).at(0).toBool();
}

void TabHarness::click(const QPoint& point)
{
    // The web view takes input through its focus proxy; events sent to the view itself would not
    // reach the page.
    QWidget* target = tab->view()->focusProxy();
    QTest::mouseMove(target, point);
    QTest::mouseClick(target, Qt::LeftButton, {}, point);
}

QVariant TabHarness::runScript(const QString& script)
{
    QVariant result;
    bool done = false;
    page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return {};
    return result;
}

} // namespace zv::test
