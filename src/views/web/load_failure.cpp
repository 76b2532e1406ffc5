#include "views/web/load_failure.h"

namespace zv {

namespace {

// Chromium's network error codes (net/base/net_error_list.h).
enum NetError {
    Aborted = -3,
    TimedOut = -7,
    ConnectionClosed = -100,
    ConnectionReset = -101,
    ConnectionRefused = -102,
    ConnectionFailed = -104,
    NameNotResolved = -105,
    InternetDisconnected = -106,
    AddressUnreachable = -109,
    ConnectionTimedOut = -118,
    NameResolutionFailed = -137,
    FirstCertificateError = -299,
    LastCertificateError = -200,
    EmptyResponse = -324,
};

} // namespace

QString unreachableReason(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    const bool certificate = domain == QWebEngineLoadingInfo::CertificateErrorDomain
                             || (domain == QWebEngineLoadingInfo::ConnectionErrorDomain
                                 && code >= FirstCertificateError && code <= LastCertificateError);
    if (certificate)
        return QStringLiteral("Serverning xavfsizlik sertifikati tasdiqlanmadi.");
    if (domain == QWebEngineLoadingInfo::ConnectionErrorDomain) {
        switch (code) {
        case Aborted:
            return stoppedLoadReason;
        case InternetDisconnected:
            return QStringLiteral("Internetga ulanish yo'q.");
        case NameNotResolved:
        case NameResolutionFailed:
            return QStringLiteral("Server manzili topilmadi.");
        case TimedOut:
        case ConnectionClosed:
        case ConnectionReset:
        case ConnectionRefused:
        case ConnectionFailed:
        case AddressUnreachable:
        case ConnectionTimedOut:
        case EmptyResponse:
            return QStringLiteral("Server javob bermayapti.");
        default:
            break;
        }
    }
    return QStringLiteral("Sahifani yuklab bo'lmadi.");
}

bool isPassingFailure(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    if (domain != QWebEngineLoadingInfo::ConnectionErrorDomain)
        return false;
    switch (code) {
    case InternetDisconnected:
    case NameNotResolved:
    case NameResolutionFailed:
    case TimedOut:
    case ConnectionClosed:
    case ConnectionReset:
    case ConnectionRefused:
    case ConnectionFailed:
    case AddressUnreachable:
    case ConnectionTimedOut:
    case EmptyResponse:
        return true;
    default:
        return false;
    }
}

} // namespace zv
