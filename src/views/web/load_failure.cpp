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
    EmptyResponse = -324,
};

const QString noInternet = QStringLiteral("Internetga ulanish yo'q.");
const QString serverSilent = QStringLiteral("Server javob bermayapti.");

// Why the network or the server kept the page away, for the failures that may
// pass; none for any other. The engine names each code's domain by its range in
// Chromium's list (-1 to -99 internal, -100 to -199 connection, -300 to -399
// HTTP), so a code counts only in the domain the engine reports it in.
std::optional<QString> passingReason(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    switch (domain) {
    case QWebEngineLoadingInfo::InternalErrorDomain:
        if (code == NetworkChanged)
            return noInternet;
        if (code == TimedOut)
            return serverSilent;
        return std::nullopt;
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        switch (code) {
        case InternetDisconnected:
            return noInternet;
        case NameNotResolved:
        case NameResolutionFailed:
            return QStringLiteral("Server manzili topilmadi.");
        case ConnectionClosed:
        case ConnectionReset:
        case ConnectionRefused:
        case ConnectionAborted:
        case ConnectionFailed:
        case AddressUnreachable:
        case ConnectionTimedOut:
        case ProxyConnectionFailed:
            return serverSilent;
        default:
            return std::nullopt;
        }
    case QWebEngineLoadingInfo::HttpErrorDomain:
        if (code == EmptyResponse)
            return serverSilent;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

QString unreachableReason(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    if (domain == QWebEngineLoadingInfo::CertificateErrorDomain)
        return QStringLiteral("Serverning xavfsizlik sertifikati tasdiqlanmadi.");
    if (domain == QWebEngineLoadingInfo::InternalErrorDomain && code == Aborted)
        return stoppedLoadReason;
    return passingReason(domain, code).value_or(QStringLiteral("Sahifani yuklab bo'lmadi."));
}

bool isPassingFailure(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    return passingReason(domain, code).has_value();
}

} // namespace zv
