#pragma once

#include <QList>
#include <QScrollArea>

class QHBoxLayout;

namespace zv {

class BrowserModel;
class DesktopTab;
class IconButton;
class WebViewModel;

// The open tabs in the header, in the model's order, scrolling sideways when they
// do not fit, and ending with the new-tab button. Empty, without the button,
// while no tab is open. It only reports what the user chose.
class TabStrip : public QScrollArea {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    // Keeps one item per tab (an item stays with its tab); the tab at the current
    // index is active unless the home page is shown.
    void sync(const BrowserModel& model, bool showHomePage);

    const QList<DesktopTab*>& items() const { return m_items; }
    IconButton* newTabButton() const { return m_newTab; }

signals:
    void tabClicked(int index);
    void tabCloseClicked(int index);
    void newTabClicked();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    DesktopTab* _buildDesktopTab(WebViewModel& tab, int index);
    void showActive(int currentIndex, bool showHomePage);
    void scrollIntoView(DesktopTab* item);

    QWidget* m_row;
    QHBoxLayout* m_layout; // the tabs
    QWidget* m_newTabBox;
    IconButton* m_newTab;
    QList<DesktopTab*> m_items;
};

} // namespace zv
