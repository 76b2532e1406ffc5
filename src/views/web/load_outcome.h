#pragma once

#include <QObject>
#include <QString>
#include <QWebEngineLoadingInfo>

#include <optional>

namespace zv {

// What the latest load of a tab's page ended with, told by the page's events:
// answered, failed with a reason, stopped, a refused file or redirect, or a
// renderer that crashed; and so which panel, if any, stands in the page's place
// and what its button does. Knows nothing of the engine's objects.
class LoadOutcome : public QObject {
    Q_OBJECT
public:
    enum class Panel {
        None,
        // The page could not be shown; the button loads it again.
        Unreachable,
        // The renderer crashed a second time; the button reloads the page.
        Crash,
    };
    Q_ENUM(Panel)
    // What the panel's button asks of the page.
    enum class Retry { LoadAddress, ReloadPage };
    Q_ENUM(Retry)

    using QObject::QObject;

    Panel panel() const { return m_panel; }
    // Why the panel shows, in the user's words; empty without one.
    QString reason() const { return m_reason; }
    Retry retry() const { return m_panel == Panel::Crash ? Retry::ReloadPage : Retry::LoadAddress; }
    // Whether a load has begun and not yet ended.
    bool isLoadUnderway() const { return m_loadsUnderway > 0; }
    // Whether the server has answered a load of this page.
    bool hasShownPage() const { return m_hasShownPage; }

    void loadBegan();
    void loadFailed(QWebEngineLoadingInfo::ErrorDomain domain, int code);
    void redirectRefused() { m_redirectRefused = true; }
    // The engine may tell of the file after the load has ended.
    void fileRefused();
    // Gives whether the load that ended is the latest: a load another replaced
    // ends too, cut short.
    bool loadEnded(bool answered);
    void rendererCrashed();
    // A fresh page took the old one's place: its loads end unheard.
    void pageReplaced();
    // The user pressed the panel's button.
    void dismissPanel();

signals:
    void panelChanged();
    // The first crash is recovered from by reloading, without asking.
    void reloadWanted();

private:
    QString unshownReason() const;
    void show(Panel panel, const QString& reason);

    int m_loadsUnderway = 0;
    std::optional<QString> m_failure;
    bool m_redirectRefused = false;
    bool m_fileRefused = false;
    bool m_hasShownPage = false;
    bool m_recoveredOnce = false;
    Panel m_panel = Panel::None;
    QString m_reason;
};

} // namespace zv
