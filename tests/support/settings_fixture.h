#pragma once

#include "fake_engine.h"

#include "models/service_flags.h"
#include "models/theme_model.h"
#include "screens/settings/settings_screen.h"
#include "views/controls/list_row.h"
#include "views/controls/message_bar.h"

#include <QVBoxLayout>
#include <QtTest>

namespace zv {
class PermissionStore;
}

namespace zv::test {

// A settings page in a window of its own, on the real (temporary) preference
// store, with a fake engine for cache clearing.
struct SettingsFixture {
    QStringList log; // what the fake engine was asked
    FakeBrowsingData data{log};
    ThemeModel theme;
    ServiceFlags flags;
    QWidget window;
    MessageBar messages{&window};
    SettingsScreen* page = nullptr;
    QString result = QStringLiteral("open"); // "none" once left without a code

    explicit SettingsFixture(SettingsReader reader = SettingsReader::store(),
                             PermissionStore* permissions = nullptr)
    {
        theme.load();
        page = new SettingsScreen(theme, flags, messages, &data, std::move(reader), permissions,
                                  &window);
        QObject::connect(page, &SettingsScreen::finished, page, [this](SettingsResult finished) {
            result =
                finished == SettingsResult::None ? QStringLiteral("none") : resultCode(finished);
        });
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        window.resize(900, 1000);
        window.show();
        messages.raise();
    }

    // Waits for the page to show its list.
    bool loaded() const
    {
        return QTest::qWaitFor([&] { return find(QStringLiteral("versionRow")) != nullptr; });
    }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return window.findChild<T*>(name);
    }
    ListRow* row(const QString& name) const { return find<ListRow>(name); }
    bool shows(const QString& name) const
    {
        QWidget* widget = find(name);
        return widget && widget->isVisibleTo(&window);
    }
};

} // namespace zv::test
