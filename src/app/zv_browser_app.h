#pragma once

#include <QWidget>

#include <functional>

class QStackedWidget;

namespace zv {

class BrowserModel;
class BrowserScreen;
class MessageBar;
class ServiceFlags;
class SystemAppearance;
class ThemeModel;
class WebProfile;

// The root view: owns the one BrowserModel, hosts the browser screen (the only
// top-level screen; others are pushed over it) and applies the theme.
class ZVBrowserApp : public QWidget {
    Q_OBJECT
public:
    // Tabs show web pages of the given profile; without one, plain placeholders.
    ZVBrowserApp(ThemeModel& theme, SystemAppearance& appearance, WebProfile* profile = nullptr,
                 QWidget* parent = nullptr);
    ~ZVBrowserApp() override;

    BrowserModel& browserModel() const { return *m_browserModel; }
    ThemeModel& themeModel() const { return m_theme; }
    BrowserScreen& browserScreen() const { return *m_browserScreen; }
    ServiceFlags& serviceFlags() const { return *m_flags; }
    MessageBar& messageBar() const { return *m_messageBar; }

    // Whether the theme in force is the dark one.
    bool isDarkThemeApplied() const { return m_darkApplied; }

private:
    void applyTheme();
    // The settings page over the browser screen, until it closes with its result.
    void pushSettings();

    ThemeModel& m_theme;
    SystemAppearance& m_appearance;
    BrowserModel* m_browserModel;
    ServiceFlags* m_flags;
    QStackedWidget* m_screens;
    MessageBar* m_messageBar;
    WebProfile* m_profile;
    BrowserScreen* m_browserScreen;
    bool m_darkApplied = false;
    bool m_themeApplied = false;
};

} // namespace zv
