#pragma once

#include "views/controls/pressable.h"

#include <QPointer>

namespace zv {

class IconButton;
class WebViewModel;

// One tab of the header's tab strip, pressed like any of the app's self-drawn
// buttons. It repaints on its own tab's notifications; whether it is the active
// tab is decided by the strip. A dot in the header's accent colour after the
// label says that the tab's page has notifications the user has not seen.
class DesktopTab : public Pressable {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 60;
    static constexpr int maximumWidth = 220;
    static constexpr int tabHeight = 34;

    DesktopTab(WebViewModel& tab, int index, QWidget* parent = nullptr);

    // The service name when the tab has one, else the page title, else "Yangi tab".
    static QString labelFor(const WebViewModel& tab);

    WebViewModel* model() const { return m_tab; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    bool isActive() const { return m_active; }
    void setActive(bool active);
    const QString& label() const { return m_label; }
    // The label, and how many of the tab's notifications are unseen, if any:
    // what a screen reader says ("Savdo, 2 ta yangi bildirishnoma").
    QString spokenName() const;
    // Whether the tab shows its dot for unseen notifications.
    bool showsUnseenDot() const { return m_unseen > 0; }
    IconButton* closeButton() const { return m_close; }

signals:
    // The tab was chosen: clicked, pressed from the keyboard or by a screen reader.
    void chosen(int index);
    void closeClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    QFont labelFont() const;
    QRect labelRect() const;

    QPointer<WebViewModel> m_tab;
    int m_index;
    bool m_active = false;
    bool m_activeChanged = false;
    QString m_label;
    int m_unseen = 0;
    IconButton* m_close;
};

} // namespace zv
