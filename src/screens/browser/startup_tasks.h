#pragma once

#include "models/service_catalog.h"
#include "models/session_state.h"
#include "services/settings_reader.h"
#include "utils/timer.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace zv {

class BrowserModel;
class BrowserScreen;
class DeepLinkSource;
class ServiceFlags;
class WebViewModel;

// The browser screen's start-up tasks, run once when it is first shown: the
// stored flags, the start page after a short pause, and the links the system
// hands over (the one the app started with, then each later one). A failure of
// one task ends that task alone. The pause is spent getting the start page's
// page ready, so its tab loads at once when it opens.
class StartupTasks : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds startPagePause{100};

    // links: none means the screen takes no links. restored: the tabs of a run
    // that ended abnormally, opened in place of the start page. withheld: such
    // tabs were not reopened, which the screen says.
    StartupTasks(BrowserScreen& screen, BrowserModel& model, ServiceFlags& flags,
                 SettingsReader settings, DeepLinkSource* links,
                 std::optional<SessionState> restored = std::nullopt, bool withheld = false);
    ~StartupTasks() override;

    // The four tasks; only the first call runs them. The flags are read on this
    // thread before the start page is looked up, so the choice of production or
    // test addresses never depends on timing.
    void run();
    // Reads both flags from the store again.
    void loadFlags();

private:
    void _loadTestMode();
    void _loadAdminState();
    void _loadStartPage();
    void _initDeepLinks();
    // The service a start page id opens with the flags as they are; none for
    // the home page, an unknown id, or a locked administrator page.
    std::optional<ServiceEntry> startService(const QString& id) const;
    void openStartPage(const QString& id);
    void onLink(const QUrl& link);
    // The start page has opened, or will not: start-up has settled.
    void settleStartUp();

    BrowserScreen& m_screen;
    BrowserModel& m_model;
    ServiceFlags& m_flags;
    SettingsReader m_settings;
    DeepLinkSource* m_links;
    std::optional<SessionState> m_restored;
    bool m_withheld;
    bool m_started = false;
    std::unique_ptr<OneShotTimer> m_startPagePause;
    bool m_settled = false;
    // The start page's page is being got ready during the pause.
    bool m_preparing = false;
    // The tab of a link that arrived before the start page opened.
    QPointer<WebViewModel> m_earlyLink;
    QMetaObject::Connection m_linkSubscription;
};

} // namespace zv
