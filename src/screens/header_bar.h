#pragma once

#include <QColor>
#include <QWidget>

class QToolButton;

namespace zv {

class BrowserModel;
class BrowserProgressIndicator;

// The strip across the top of the browser screen, drawn in the accent colour.
class HeaderBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 42;

    explicit HeaderBar(BrowserModel& model, QWidget* parent = nullptr);

    void setAccentColor(const QColor& color);
    // The progress bar has room under the row only while tabs are shown.
    void setProgressVisible(bool visible);

signals:
    void homeRequested();

private:
    QToolButton* m_homeButton;
    BrowserProgressIndicator* m_progress;
};

} // namespace zv
