#pragma once

#include "views/controls/icons.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace zv {

class BrowserModel;
class BrowserProgressIndicator;
class IconButton;
class ReloadControl;
class TabStrip;

// The strip across the top of the browser screen, on the accent colour: back,
// forward, reload and home, the tab strip, the menu button, and under them the
// page progress bar while tabs are shown. It reports what the user does; the
// screen acts.
class HeaderBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 42;
    static inline const QColor iconColor = QColor::fromRgba(0xFF333333);
    static inline const QColor inactiveColor = QColor::fromRgba(0xFF999999);

    // menuButtonKey: the name by which the screen finds the menu button again.
    HeaderBar(BrowserModel& model, const QString& menuButtonKey, QWidget* parent = nullptr);

    void setAccent(const QColor& accent);
    // Greys the page controls on the home page, and makes room for the progress
    // bar while tabs are shown.
    void showHomePage(bool showHomePage);

    ReloadControl* reloadControl() const { return m_reload; }
    IconButton* menuButton() const { return m_menu; }
    TabStrip* tabStrip() const { return m_strip; }

signals:
    void backClicked();
    void forwardClicked();
    void homeClicked();
    void menuClicked();

private:
    IconButton* _buildNavIcon(Icon icon, const QString& label, void (HeaderBar::*action)());

    IconButton* m_back;
    IconButton* m_forward;
    ReloadControl* m_reload;
    IconButton* m_home;
    TabStrip* m_strip;
    IconButton* m_menu;
    BrowserProgressIndicator* m_progress;
};

} // namespace zv
