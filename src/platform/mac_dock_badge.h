#pragma once

#include "platform/app_badge.h"

namespace zv {

// The count on the app's icon in the Dock (its tile's badge label). Kept small:
// it is built and tried on macOS only.
class MacDockBadge final : public AppBadge {
    Q_OBJECT
public:
    using AppBadge::AppBadge;

    void showCount(int count) override;
};

} // namespace zv
