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
    BrowserScreen* screen = new BrowserScreen(model, flags, theme, messages, &window);
    int exits = 0;
    // What the screen reads from the store when it is first shown.
    BrowserSettings stored = homeFirst();
    bool storedTestMode = false;
    bool storedAdminUnlocked = false;

    static BrowserSettings homeFirst()
    {
        BrowserSettings settings = SettingsService::defaults();
        settings.startPage = QStringLiteral("home");
        return settings;
    }

    explicit ScreenFixture(const QSize& size = {1000, 700}, bool show = true)
    {
        screen->setSettingsReader({[this] { return storedTestMode; },
                                   [this] { return storedAdminUnlocked; },
                                   [this] { return stored; }});
        screen->setTabViewFactory(fakeTabViews(log, &made, &starts));
        screen->setExitAction([this] { ++exits; });
        screen->setBrowsingData(&data);
        screen->setTimerSource(timers);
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
