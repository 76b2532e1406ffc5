#include "platform/system_appearance.h"

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0) && defined(Q_OS_LINUX)
#include "platform/portal_appearance.h"
#endif

#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

namespace zv {

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
class PlatformAppearance final : public SystemAppearance {
public:
    explicit PlatformAppearance(QObject* parent)
        : SystemAppearance(parent)
    {
        connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
                &SystemAppearance::changed);
    }
    bool isDark() const override
    {
        return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
    }
};
#else
// Before Qt 6.5 there is no colour-scheme hint: judge by the platform's own
// palette, read before the app installs its themes.
class PlatformAppearance final : public SystemAppearance {
public:
    explicit PlatformAppearance(QObject* parent)
        : SystemAppearance(parent)
        , m_isDark(QGuiApplication::palette().color(QPalette::Window).lightness() < 128)
    {
    }
    bool isDark() const override { return m_isDark; }

private:
    bool m_isDark;
};
#endif

} // namespace

SystemAppearance* SystemAppearance::createForPlatform(QObject* parent)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0) && defined(Q_OS_LINUX)
    // Qt does not follow the desktop's preference yet; the portal tells it live.
    const bool paletteIsDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    return new PortalAppearance(paletteIsDark, QDBusConnection::sessionBus(), parent);
#else
    return new PlatformAppearance(parent);
#endif
}

} // namespace zv
