#pragma once

#include "views/controls/icon_button.h"

namespace zv {

// The reload control reports the press, the release on it and the cancellation
// of a press (the pointer left it, or it went away) instead of clicks, so that
// holding it can mean something else. The keyboard and screen readers still
// click it.
class ReloadControl : public IconButton {
    Q_OBJECT
public:
    explicit ReloadControl(QWidget* parent = nullptr);

    bool isHeld() const { return m_held; }

signals:
    void tapDown();
    void tapUp();
    void tapCancel();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool looksPressed() const override { return m_held; }

private:
    void cancel();

    bool m_held = false;
};

} // namespace zv
