#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zv {

class BrowserModel;
class WebViewModel;

// The 3-pixel bar under the header's controls: how far the current tab's page has
// loaded, or a moving bar while the progress is still unknown (0.0).
class BrowserProgressIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 3;
    static inline const QColor trackColor = QColor(0xEE, 0xEE, 0xEE); // grey 200
    static inline const QColor barColor = QColor(0x25, 0x63, 0xEB);

    explicit BrowserProgressIndicator(BrowserModel& model, QWidget* parent = nullptr);

    // What the bar shows now: hidden (no current tab, or not loading),
    // indeterminate, or a fraction.
    enum class State { Empty, Indeterminate, Determinate };
    State state() const { return m_state; }
    double value() const { return m_value; }

    // The moving bar steps this often: each step repaints the window, and a
    // window holding a page is composed whole, so fewer steps leave the engine
    // its share of the processor.
    static constexpr int sweepStepMs = 100;
    static constexpr int sweepPeriodMs = 1200;
    bool isSweeping() const { return m_sweep.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void followCurrentTab();
    void refresh();
    void sweepWhileShown();

    BrowserModel& m_model;
    QPointer<WebViewModel> m_tab;
    State m_state = State::Empty;
    double m_value = 0.0;
    QTimer m_sweep;
    double m_sweepPhase = 0.0; // 0 to 1 across the bar
};

} // namespace zv
