/*
 * Defines the log categories and makes page-controlled text fit for one log line in two passes:
 * the access token is masked first, then control characters are escaped.
 */
#include "utils/log.h"

#include "config/deployment.h"

Q_LOGGING_CATEGORY(lcApp, "zarvona", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStorage, "zarvona.storage", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWeb, "zarvona.web", QtInfoMsg)

namespace zv {

namespace {

bool isControl(char32_t c)
{
    // C0, DEL and C1, and the separators that viewers take for line breaks.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

} // namespace

QString pageText(const QString& text)
{
    QString masked = text;
    const QString& token = deployment().accessToken;
    // An empty token would match at every position and scatter the mark through the text.
    if (!token.isEmpty())
        masked.replace(token, QStringLiteral("…"), Qt::CaseInsensitive);

    QString out;
    out.reserve(masked.size());
    // Goes by whole code points, so a surrogate pair is copied intact.
    for (const char32_t c : masked.toUcs4()) {
        if (!isControl(c)) {
            out += QString::fromUcs4(&c, 1);
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else {
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

} // namespace zv
