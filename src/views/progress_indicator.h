#pragma once

#include <QPointer>
#include <QVariantAnimation>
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followCurrentTab();
    void refresh();

    BrowserModel& m_model;
    QPointer<WebViewModel> m_tab;
    State m_state = State::Empty;
    double m_value = 0.0;
    QVariantAnimation m_sweep;
};

} // namespace zv
