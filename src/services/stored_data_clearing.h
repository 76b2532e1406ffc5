#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace zv {

class BrowsingData;

// What clearing the engine's stored data achieved, step by step.
struct ClearingOutcome {
    bool siteDataCleared = false;  // every kind of stored site data
    bool httpCacheCleared = false; // the fallback when that failed: the HTTP cache alone
    bool cookiesDeleted = false;
    QString siteDataError;
    QString cookieError;

    bool complete() const { return siteDataCleared && cookiesDeleted; }
};

// The one clearing the reload hold and the settings page share: every kind of
// stored site data (the HTTP cache alone when that fails), then every cookie,
// whatever became of the first step. `done` runs on the UI thread.
void clearStoredData(BrowsingData* data, std::function<void(const ClearingOutcome&)> done);

// What to tell the user when the clearing fell short: what was not cleared, in
// Uzbek; none when everything was.
std::optional<QString> clearingShortfall(const ClearingOutcome& outcome);

} // namespace zv
