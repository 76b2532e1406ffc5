#pragma once

#include "views/controls/pressable.h"

namespace zv {

// The administrator panel's card: a red tile with a shield, "Admin Panel" and a
// chevron, across the whole column.
class AdminCard : public Pressable {
    Q_OBJECT
public:
    explicit AdminCard(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zv
