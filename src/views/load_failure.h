#pragma once

#include <QString>
#include <QWebEngineLoadingInfo>

#include <optional>

namespace zv {

// Why a page could not be shown, in the user's words; none for a load that was
// only cancelled (a refused address, a navigation the user stopped).
std::optional<QString> unreachableReason(QWebEngineLoadingInfo::ErrorDomain domain, int code);

} // namespace zv
