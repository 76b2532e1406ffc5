#pragma once

#include "models/site_permission.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QVariant>

#include <chrono>
#include <functional>
#include <optional>

namespace zv {

// The answers the user gave platform pages, per host and feature, kept in the
// preference store across restarts. The answers live here on the UI thread;
// each change is written on a worker of the store's own, in order, so a slow
// disk never holds a page or the settings list. Read back once when made; an
// entry that is damaged, foreign or not the app's is left out, never fatal. An
// answer to share the screen is never kept: one an older version wrote is left
// out too.
// Clearing the stored data leaves these answers alone, as browsers do.
class PermissionStore : public QObject {
    Q_OBJECT
public:
    // Writes one key (the value: "granted", "denied", or none to remove it);
    // runs on the worker. Tests count them; the default writes the store.
    using Write = std::function<void(const QString& key, const std::optional<QString>& value)>;
    // Gives the entries as the store holds them; runs once, in the constructor.
    using Read = std::function<QVariantMap()>;

    explicit PermissionStore(Read read = {}, Write write = {}, QObject* parent = nullptr);
    // Waits for the writes still under way.
    ~PermissionStore() override;

    std::optional<bool> answer(const QString& host, SiteFeature feature) const;
    // For a request: both features of the camera and microphone granted
    // grants, either denied denies; anything else is not answered yet.
    std::optional<bool> answer(const QString& host, PermissionAsk ask) const;
    // Sorted by host, then feature.
    QList<RememberedAnswer> answers() const { return m_answers; }

    void remember(const QString& host, SiteFeature feature, bool granted);
    void forget(const QString& host, SiteFeature feature);

    bool waitForWrites(std::chrono::milliseconds timeout);

    // One entry of the store's group, by its key within the group: the answer it
    // holds, or none when it is not one the app wrote for a platform host.
    static std::optional<RememberedAnswer> readEntry(const QString& key, const QVariant& value);
    static QString keyOf(const QString& host, SiteFeature feature);
    static QString featureName(SiteFeature feature);

signals:
    // Any answer remembered or forgotten.
    void changed();
    // The next request for it asks the user again.
    void forgotten(const QString& host, SiteFeature feature);

private:
    void post(const QString& key, const std::optional<QString>& value);

    QList<RememberedAnswer> m_answers;
    Write m_write;
    QThreadPool m_pool;
};

} // namespace zv
