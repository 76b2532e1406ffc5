#pragma once

#include <QString>
#include <QWebEngineLoadingInfo>

namespace zv {

// Why a tab shows no page, in the user's words.
QString unreachableReason(QWebEngineLoadingInfo::ErrorDomain domain, int code);
// A failure of the network or the server, which may pass: the page is worth
// loading again by itself. A certificate, a stopped load or a refusal is not.
bool isPassingFailure(QWebEngineLoadingInfo::ErrorDomain domain, int code);
// Its address was a file, which the app does not download.
inline const QString fileLinkReason =
    QStringLiteral("Bu havola sahifa emas, fayl: ilova fayllarni yuklab olmaydi.");
// The platform sent it elsewhere, which the app does not follow.
inline const QString offPlatformRedirectReason =
    QStringLiteral("Sahifa platformadan tashqariga yo'naltirildi.");
// The load ended without a page and without a failure to name (stopped, refused).
inline const QString stoppedLoadReason = QStringLiteral("Sahifa yuklanishi to'xtatildi.");

} // namespace zv
