#pragma once

#include "fake_engine.h"
#include "manual_timers.h"

#include "models/browser_model.h"
#include "models/service_flags.h"
#include "models/theme_model.h"
#include "screens/browser/browser_screen.h"
#include "services/settings_service.h"
#include "views/controls/message_bar.h"

#include <QVBoxLayout>

namespace zv::test {

// A browser screen in a window of its own, with a fake engine, hand-moved timers
// and the window's message bar.
struct ScreenFixture {
    QStringList log;         // what the fake engine was asked, in order
    QStringList made;        // the address of every tab view made
    QList<PageStart> starts; // when each made view's page was to start
    BrowserModel model;
    ServiceFlags flags;
    ThemeModel theme;
    ManualTimers timers;
    FakeBrowsingData data{log};
    QWidget window;
    MessageBar messages{&window};
    int exits = 0;
    // What the screen reads from the store when it is first shown.
    BrowserSettings stored = homeFirst();
    bool storedTestMode = false;
    bool storedAdminUnlocked = false;
    BrowserScreen* screen;

    static BrowserSettings homeFirst()
    {
        BrowserSettings settings = SettingsService::defaults();
        settings.startPage = QStringLiteral("home");
        return settings;
    }

    // What the screen is made with, as the app makes it but with fakes; a test
    // may change them before it makes the screen.
    BrowserScreen::Collaborators collaborators()
    {
        BrowserScreen::Collaborators parts;
        parts.settings = {[this] { return storedTestMode; }, [this] { return storedAdminUnlocked; },
                          [this] { return stored; }};
        parts.tabViews = fakeTabViews(log, &made, &starts);
        parts.exitAction = [this] { ++exits; };
        parts.browsingData = &data;
        parts.timers = &timers;
        return parts;
    }

    explicit ScreenFixture(const QSize& size = {1000, 700}, bool show = true)
        : ScreenFixture(size, show, [](ScreenFixture&, BrowserScreen::Collaborators&) {})
    {
    }

    // `adjust(fixture, parts)` changes what the screen is made with (a failing
    // store, a link source).
    template <typename Adjust>
    ScreenFixture(const QSize& size, bool show, Adjust adjust)
    {
        BrowserScreen::Collaborators parts = collaborators();
        adjust(*this, parts);
        screen = new BrowserScreen(model, flags, theme, messages, std::move(parts), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        window.resize(size);
        if (show)
            this->show();
    }

    void show()
    {
        window.show();
        messages.raise();
    }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return window.findChild<T*>(name);
    }

    QString url(int i) const { return QStringLiteral("https://zarvona.test/%1").arg(i); }

    // Opens services at zarvona.test/0, /1, ... and shows the last.
    void openTabs(int count)
    {
        for (int i = 0; i < count; ++i)
            screen->openService(url(i), QStringLiteral("S%1").arg(i));
    }
};

} // namespace zv::test
