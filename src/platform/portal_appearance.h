#pragma once

#include "platform/system_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <optional>

namespace zv {

// The desktop's light or dark preference as the freedesktop portal tells it
// ("org.freedesktop.appearance", "color-scheme"), followed live. Until the portal
// answers, or where none does, the given fallback decides.
class PortalAppearance final : public SystemAppearance {
    Q_OBJECT
public:
    PortalAppearance(bool fallbackIsDark, QDBusConnection bus, QObject* parent = nullptr);

    bool isDark() const override;
    // What the portal said last: 1 prefers dark, 2 prefers light, 0 no preference.
    std::optional<uint> scheme() const { return m_scheme; }

private slots:
    // Connected by name: QtDBus delivers signals only to slots.
    void onSettingChanged(const QDBusMessage& message);

private:
    void take(const QVariant& value);

    bool m_fallbackIsDark;
    std::optional<uint> m_scheme;
};

} // namespace zv
