#pragma once

#include "models/page_controller.h"
#include "models/web_view_model.h"
#include "platform/browsing_data.h"
#include "screens/browser/tab_stack.h"

#include <QList>
#include <QStringList>
#include <QWidget>

namespace zv::test {

// A tab's page controller without an engine: it logs what it is asked ("reload <url>") and
// answers the back and forward questions as told.
class FakeController final : public PageController {
public:
    FakeController(QString url, QStringList& log, QObject* parent)
        : PageController(parent)
        , m_url(std::move(url))
        , m_log(log)
    {
    }

    bool canBack = false;
    bool canForward = false;

    void canGoBack(std::function<void(bool)> answer) override { answer(canBack); }
    void canGoForward(std::function<void(bool)> answer) override { answer(canForward); }
    void back() override { m_log << QStringLiteral("back ") + m_url; }
    void forward() override { m_log << QStringLiteral("forward ") + m_url; }
    // A reload someone waits for ends at once, or when the test says so.
    bool holdLoads = false;

    void reload() override { m_log << QStringLiteral("reload ") + m_url; }
    void reloadBypassingCache() override
    {
        m_log << QStringLiteral("reloadBypassingCache ") + m_url;
    }
    void reloadAndWait(std::function<void()> ended) override
    {
        reload();
        if (holdLoads)
            m_loading.append(std::move(ended));
        else
            ended();
    }
    // Ends the oldest held load.
    bool finishLoad()
    {
        if (m_loading.isEmpty())
            return false;
        m_loading.takeFirst()();
        return true;
    }
    void load(const QUrl& url) override { m_log << QStringLiteral("load ") + url.toString(); }
    void requestClose(std::function<void()> close) override { close(); }
    void print() override { m_log << QStringLiteral("print ") + m_url; }
    void exitFullScreen() override { m_log << QStringLiteral("exitFullScreen ") + m_url; }
    // Stands in for the engine's stream: the page's address.
    QByteArray history() const override { return "history of " + m_url.toUtf8(); }

private:
    QString m_url;
    QStringList& m_log;
    QList<std::function<void()>> m_loading;
};

// The engine's stored data without an engine. Each request is logged and then
// answered at once, or held until the test releases it.
class FakeBrowsingData final : public BrowsingData {
public:
    explicit FakeBrowsingData(QStringList& log)
        : m_log(log)
    {
    }

    bool clearFails = false;
    bool cookiesFail = false;
    bool holdAnswers = false;

    void clearAllCaches(Done done) override
    {
        m_log << QStringLiteral("clearAllCaches");
        answer(std::move(done), !clearFails, QStringLiteral("disk full"));
    }
    void clearHttpCache(Done done) override
    {
        m_log << QStringLiteral("clearHttpCache");
        answer(std::move(done), true, {});
    }
    void deleteAllCookies(Done done) override
    {
        m_log << QStringLiteral("deleteAllCookies");
        answer(std::move(done), !cookiesFail, QStringLiteral("store locked"));
    }

    // Answers the oldest held request.
    bool releaseOne()
    {
        if (m_held.isEmpty())
            return false;
        m_held.takeFirst()();
        return true;
    }

private:
    void answer(Done done, bool ok, const QString& error)
    {
        auto reply = [done = std::move(done), ok, error] { done(ok, ok ? QString() : error); };
        if (holdAnswers)
            m_held.append(std::move(reply));
        else
            reply();
    }

    QStringList& m_log;
    QList<std::function<void()>> m_held;
};

// Views for the screen's tab stack: a plain widget whose controller is a
// FakeController, so it goes when the view is discarded, as a real one does.
// `made` gets the address of each view made and `starts` when its page was to
// start.
inline auto fakeTabViews(QStringList& log, QStringList* made = nullptr,
                         QList<PageStart>* starts = nullptr)
{
    return [&log, made, starts](WebViewModel& tab, QWidget* parent,
                                PageStart start = PageStart::Now) -> TabView {
        auto* view = new QWidget(parent);
        const QString url = tab.url() ? tab.url()->toString() : QString();
        if (made)
            *made << url;
        if (starts)
            *starts << start;
        return {view, new FakeController(url, log, view)};
    };
}

} // namespace zv::test
