#pragma once

#include <QString>

#include <functional>

namespace zv {

// What the engine stores for the sites the user visits, as a whole.
class BrowsingData {
public:
    // ok, and the error's text when not ok; called on the UI thread, possibly later.
    using Done = std::function<void(bool ok, const QString& error)>;

    virtual ~BrowsingData() = default;

    // Every kind of stored site data except cookies: the HTTP cache on disk and in
    // memory, local and session storage, IndexedDB, Cache Storage and service workers.
    virtual void clearAllCaches(Done done) = 0;
    // The HTTP cache alone: what is left to do when clearing everything failed.
    virtual void clearHttpCache(Done done) = 0;
    virtual void deleteAllCookies(Done done) = 0;
};

} // namespace zv
