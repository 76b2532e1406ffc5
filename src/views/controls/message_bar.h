#pragma once

#include "utils/timer.h"

#include <QColor>
#include <QWidget>

#include <chrono>
#include <memory>

class QLabel;

namespace zv {

// The window's one message bar: a short text at the bottom of the window for a
// few seconds. It belongs to the window, not to a screen, so a message stays on
// view when the page that showed it closes; a new message replaces the current one.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    static inline const QColor defaultBackground = QColor::fromRgba(0xFF323232);
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    // Lies over the bottom of `window` and follows its size; `timers` time each
    // message.
    explicit MessageBar(QWidget* window, const TimerSource& timers = TimerSource::system());

    void showMessage(const QString& text, const QColor& background = defaultBackground,
                     std::chrono::milliseconds duration = defaultDuration);

    QString text() const;
    QColor background() const { return m_background; }
    std::chrono::milliseconds duration() const { return m_duration; }

signals:
    void messageShown(const QString& text, const QColor& background);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QLabel* m_label;
    QColor m_background = defaultBackground;
    std::chrono::milliseconds m_duration = defaultDuration;
    const TimerSource& m_timers;
    std::unique_ptr<OneShotTimer> m_hideTimer;
};

} // namespace zv
