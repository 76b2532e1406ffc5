#pragma once

#include "views/controls/icons.h"
#include "views/controls/pressable.h"

#include <optional>

namespace zv {

// A quiet outlined button with an optional leading icon: grey text on a hairline
// border with rounded corners.
class OutlinedButton : public Pressable {
    Q_OBJECT
public:
    explicit OutlinedButton(const QString& text, std::optional<Icon> icon = std::nullopt,
                            QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    std::optional<Icon> m_icon;
};

} // namespace zv
