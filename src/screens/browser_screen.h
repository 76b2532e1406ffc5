#pragma once

#include "screens/tab_stack.h"

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace zv {

class BrowserModel;
class HeaderBar;
class HomePage;
class ThemeModel;

// The app's only top-level screen: the header over the content, which shows
// either the home page or the stack of open tabs.
class BrowserScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeightHome = 42;
    static constexpr int headerHeightTabs = 45; // room for the progress bar
    static constexpr int slideDurationMs = 300;

    BrowserScreen(BrowserModel& model, ThemeModel& theme, QWidget* parent = nullptr);
    ~BrowserScreen() override;

    // What each tab shows; until set, a plain placeholder per tab.
    void setTabViewFactory(TabStack::ViewFactory factory);
    // What a confirmed exit does; by default the application ends with status 0.
    void setExitAction(std::function<void()> action);

    void _openService(const QString& address, const QString& name);
    void _showExitDialog(std::function<void(std::optional<bool>)> done);
    void _goHome();

    bool isShowingHomePage() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void layoutRegions();
    void animate(QVariantAnimation& animation, int to);
    void confirmExit();

    BrowserModel& m_model;
    ThemeModel& m_theme;

    // Private state
    bool _showHomePage = true;
    bool _isTestMode = false;
    bool _isAdminUnlocked = false;

    TabStack::ViewFactory m_tabViewFactory;
    std::function<void()> m_exitAction;
    QColor m_accentColor;
    HeaderBar* m_header;
    HomePage* m_homePage;
    QPointer<TabStack> m_tabStack;
    QVariantAnimation m_headerTop;
    QVariantAnimation m_contentInset;
};

} // namespace zv
