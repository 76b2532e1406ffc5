#include "views/web/load_failure.h"

#include <optional>

namespace zv {

namespace {

// Chromium's network error codes (net/base/net_error_list.h).
enum NetError {
    Aborted = -3,
    TimedOut = -7,
    // The system's network changed under the load: typical as it comes back.
    NetworkChanged = -21,
    ConnectionClosed = -100,
    ConnectionReset = -101,
    ConnectionRefused = -102,
    ConnectionAborted = -103,
    ConnectionFailed = -104,
    NameNotResolved = -105,
    InternetDisconnected = -106,
    AddressUnreachable = -109,
    ConnectionTimedOut = -118,
    ProxyConnectionFailed = -130,
    NameResolutionFailed = -137,
    FirstCertificateError = -299,
    LastCertificateError = -200,
    EmptyResponse = -324,
};

// Why the network or the server kept the page away, for the failures that may
// pass; none for any other.
std::optional<QString> passingReason(int code)
{
    switch (code) {
    case InternetDisconnected:
    case NetworkChanged:
        return QStringLiteral("Internetga ulanish yo'q.");
    case NameNotResolved:
    case NameResolutionFailed:
        return QStringLiteral("Server manzili topilmadi.");
    case TimedOut:
    case ConnectionClosed:
    case ConnectionReset:
    case ConnectionRefused:
    case ConnectionAborted:
    case ConnectionFailed:
    case AddressUnreachable:
    case ConnectionTimedOut:
    case ProxyConnectionFailed:
    case EmptyResponse:
        return QStringLiteral("Server javob bermayapti.");
    default:
        return std::nullopt;
    }
}

} // namespace

QString unreachableReason(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    const bool certificate = domain == QWebEngineLoadingInfo::CertificateErrorDomain
                             || (domain == QWebEngineLoadingInfo::ConnectionErrorDomain
                                 && code >= FirstCertificateError && code <= LastCertificateError);
    if (certificate)
        return QStringLiteral("Serverning xavfsizlik sertifikati tasdiqlanmadi.");
    if (domain == QWebEngineLoadingInfo::ConnectionErrorDomain) {
        if (code == Aborted)
            return stoppedLoadReason;
        if (std::optional<QString> reason = passingReason(code))
            return *reason;
    }
    return QStringLiteral("Sahifani yuklab bo'lmadi.");
}

bool isPassingFailure(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    return domain == QWebEngineLoadingInfo::ConnectionErrorDomain && passingReason(code);
}

} // namespace zv
