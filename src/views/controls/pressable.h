#pragma once

#include <QAbstractButton>

namespace zv {

// A button that draws itself: the pointing hand, a repaint on hover, and Return
// and Enter pressing it as Space does.
class Pressable : public QAbstractButton {
    Q_OBJECT
public:
    explicit Pressable(Qt::FocusPolicy focus, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace zv
