/*
 * Clears the engine's stored data as a chain of callbacks and words the result for the user. The
 * caches go first, the HTTP cache alone is tried if that fails, and both paths end in the cookie
 * step, which calls `done`.
 */
#include "services/stored_data_clearing.h"

#include "platform/browsing_data.h"

#include <memory>

namespace zv {

void clearStoredData(BrowsingData* data, std::function<void(const ClearingOutcome&)> done)
{
    if (!data) {
        ClearingOutcome nothing;
        nothing.siteDataError = nothing.cookieError =
            QStringLiteral("brauzer ma'lumotlari topilmadi");
        return done(nothing);
    }
    // Shared by the callbacks, which may run after this function has returned; `data` is held as a
    // bare pointer and must live until the last of them.
    auto outcome = std::make_shared<ClearingOutcome>();
    const auto deleteCookies = [data, outcome, done] {
        data->deleteAllCookies([outcome, done](bool ok, const QString& error) {
            outcome->cookiesDeleted = ok;
            outcome->cookieError = error;
            done(*outcome);
        });
    };
    data->clearAllCaches([data, outcome, deleteCookies](bool ok, const QString& error) {
        outcome->siteDataCleared = ok;
        outcome->httpCacheCleared = ok;
        if (ok)
            return deleteCookies();
        // The first error is the one kept: the fallback's own error is dropped and shows just as
        // httpCacheCleared being false.
        outcome->siteDataError = error;
        data->clearHttpCache([outcome, deleteCookies](bool cacheOk, const QString&) {
            outcome->httpCacheCleared = cacheOk;
            deleteCookies();
        });
    });
}

std::optional<QString> clearingShortfall(const ClearingOutcome& outcome)
{
    if (outcome.complete())
        return std::nullopt;
    // A cookie failure leads the message, with uncleared site data added to it; below here the
    // cookies are gone and just the site data fell short.
    if (!outcome.cookiesDeleted) {
        QString text = QStringLiteral("Xatolik: ") + outcome.cookieError;
        if (!outcome.siteDataCleared)
            text += QStringLiteral(". Saqlangan sayt ma'lumotlari ham tozalanmadi");
        return text;
    }
    const QString what = outcome.httpCacheCleared
                             ? QStringLiteral("Faqat kesh va cookie'lar tozalandi")
                             : QStringLiteral("Faqat cookie'lar o'chirildi");
    return what + QStringLiteral("; saqlangan sayt ma'lumotlari tozalanmadi: ")
           + outcome.siteDataError;
}

} // namespace zv
