#pragma once

#include <QString>

namespace zv {

// The service name a tab opened by a deep link gets, from the link's host: the
// rules in order, the first that matches wins. Host prefixes compare
// case-sensitively and without regard to label boundaries; the store's test host
// and the design service's further host match by their whole first label only.
QString deepLinkServiceName(const QString& host);

} // namespace zv
