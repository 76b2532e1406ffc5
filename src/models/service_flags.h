#pragma once

#include <QObject>

namespace zv {

// The two flags that choose what the screens offer: test mode (the platform's
// test servers) and the administrator panel unlocked. The preference store is
// where they persist; this is their one copy in memory, shared by the browser
// screen, the home page and the settings page, which all follow changed().
class ServiceFlags : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isTestMode() const { return m_testMode; }
    bool isAdminUnlocked() const { return m_adminUnlocked; }
    // Both notify only on a real change.
    void setTestMode(bool on);
    void setAdminUnlocked(bool unlocked);

signals:
    void changed();

private:
    bool m_testMode = false;
    bool m_adminUnlocked = false;
};

} // namespace zv
