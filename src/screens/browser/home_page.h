#pragma once

#include <QScrollArea>

class QLabel;
class QVBoxLayout;

namespace zv {

class AdminCard;
class OutlinedButton;
class ServiceFlags;
class ServiceGrid;

// The browser screen's start view: a card per service of the current list, the
// test label and the administrator card as the flags say, and the exit button,
// on a fixed light background. The page scrolls as a whole.
class HomePage : public QScrollArea {
    Q_OBJECT
public:
    static inline const QColor background = QColor::fromRgba(0xFFF5F6F8);
    static constexpr int sideMargin = 20;

    // It follows the flags: the other list of cards, the test label and the
    // administrator card come and go as they change.
    explicit HomePage(const ServiceFlags& flags, QWidget* parent = nullptr);

    ServiceGrid* grid() const { return m_grid; }

signals:
    void serviceChosen(const QString& url, const QString& name);
    void exitRequested();

private:
    void rebuildCards();

    QWidget* m_testLabel;
    ServiceGrid* m_grid;
    QWidget* m_adminSpace;
    AdminCard* m_adminCard;
    OutlinedButton* m_exit;
    const ServiceFlags& m_flags;
    // What the cards were last built for.
    bool m_builtForTestMode = false;
};

} // namespace zv
