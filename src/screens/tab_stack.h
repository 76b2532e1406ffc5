#pragma once

#include <QHash>
#include <QPointer>
#include <QStackedWidget>

#include <functional>

namespace zv {

class BrowserModel;
class WebViewModel;

// One view per open tab, keyed by the tab's id so that a page stays with its tab
// when tabs before it close. Only the current tab's view is visible; the others
// stay alive with their pages loaded.
class TabStack : public QStackedWidget {
    Q_OBJECT
public:
    using ViewFactory = std::function<QWidget*(WebViewModel& tab, QWidget* parent)>;

    TabStack(ViewFactory factory, QWidget* parent = nullptr);

    // Adds views for new tabs, drops those of closed tabs, shows the current one.
    void sync(const BrowserModel& model);

    QWidget* viewFor(const QString& tabId) const;

private:
    void showView(QWidget* view);

    ViewFactory m_factory;
    QHash<QString, QPointer<QWidget>> m_views;
};

} // namespace zv
