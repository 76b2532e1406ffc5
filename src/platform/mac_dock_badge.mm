#include "platform/mac_dock_badge.h"

#import <AppKit/AppKit.h>

namespace zv {

void MacDockBadge::showCount(int count)
{
    // No label at 0: the Dock then shows no badge.
    NSApp.dockTile.badgeLabel = count > 0 ? [NSString stringWithFormat:@"%d", count] : nil;
}

} // namespace zv
