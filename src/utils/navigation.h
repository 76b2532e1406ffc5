#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace zv {

// Whether an address belongs to the platform: https, port 443 if any, and a host
// that is the platform domain or lies below it, of at most four labels.
bool isAllowedDomain(const QString& address);
bool isAllowedDomain(const QString& address, const QString& platformDomain);

enum class NavigationDecision { Allow, Cancel };

// The answer to a navigation the web view asks about. Only refusals of foreign
// addresses are logged ("Navigation blocked: "); link and unsafe schemes are
// dropped silently, and nothing is handed to another program.
NavigationDecision decideNavigation(const std::optional<QUrl>& url);

} // namespace zv
