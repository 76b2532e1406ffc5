#include "services/permission_store.h"

#include "models/preference_keys.h"
#include "platform/preference_store.h"
#include "utils/log.h"
#include "utils/navigation.h"

#include <QUrl>

#include <algorithm>
#include <array>

namespace zv {

namespace {

constexpr std::array features{SiteFeature::Notifications, SiteFeature::Camera,
                              SiteFeature::Microphone, SiteFeature::Location};

const QString granted = QStringLiteral("granted");
const QString denied = QStringLiteral("denied");

QVariantMap readStore()
{
    return PreferenceStore().group(prefkey::sitePermissions);
}

void writeStore(const QString& key, const std::optional<QString>& value)
{
    PreferenceStore store;
    if (value)
        store.setText(key, *value);
    else
        store.remove(key);
}

bool comesBefore(const RememberedAnswer& a, const RememberedAnswer& b)
{
    return std::pair(a.host, int(a.feature)) < std::pair(b.host, int(b.feature));
}

} // namespace

PermissionStore::PermissionStore(Read read, Write write, QObject* parent)
    : QObject(parent)
    , m_write(write ? std::move(write) : Write(writeStore))
{
    m_pool.setMaxThreadCount(1);
    QVariantMap entries;
    try {
        entries = read ? read() : readStore();
    } catch (const std::exception& error) {
        qCWarning(lcStorage).noquote() << QStringLiteral("PermissionStore: answers not read: ")
                                              + QString::fromUtf8(error.what());
    }
    int ignored = 0;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (const std::optional<RememberedAnswer> entry = readEntry(it.key(), it.value()))
            m_answers.append(*entry);
        else
            ++ignored;
    }
    std::sort(m_answers.begin(), m_answers.end(), comesBefore);
    if (ignored > 0)
        qCWarning(lcStorage).noquote()
            << QStringLiteral("PermissionStore: %1 stored entries ignored").arg(ignored);
}

PermissionStore::~PermissionStore()
{
    m_pool.waitForDone();
}

QString PermissionStore::featureName(SiteFeature feature)
{
    switch (feature) {
    case SiteFeature::Notifications:
        return QStringLiteral("notifications");
    case SiteFeature::Camera:
        return QStringLiteral("camera");
    case SiteFeature::Microphone:
        return QStringLiteral("microphone");
    case SiteFeature::Location:
        break;
    }
    return QStringLiteral("location");
}

QString PermissionStore::keyOf(const QString& host, SiteFeature feature)
{
    return prefkey::sitePermissions + u'/' + host + u'/' + featureName(feature);
}

std::optional<RememberedAnswer> PermissionStore::readEntry(const QString& key,
                                                           const QVariant& value)
{
    const QStringList parts = key.split(u'/');
    if (parts.size() != 2)
        return std::nullopt;
    // Only a host the navigation rules take, written as the app writes it.
    const QString& host = parts.at(0);
    const QUrl origin(QStringLiteral("https://") + host + u'/', QUrl::StrictMode);
    if (host.isEmpty() || !origin.isValid() || origin.host() != host
        || !isAllowedDomain(origin.toString(QUrl::FullyEncoded)))
        return std::nullopt;
    const auto feature = std::find_if(features.cbegin(), features.cend(),
                                      [&](SiteFeature f) { return featureName(f) == parts.at(1); });
    if (feature == features.cend())
        return std::nullopt;
    const std::optional<QString> text = PreferenceStore::textOf(value);
    if (!text || (*text != granted && *text != denied))
        return std::nullopt;
    return RememberedAnswer{host, *feature, *text == granted};
}

std::optional<bool> PermissionStore::answer(const QString& host, SiteFeature feature) const
{
    for (const RememberedAnswer& entry : m_answers)
        if (entry.host == host && entry.feature == feature)
            return entry.granted;
    return std::nullopt;
}

std::optional<bool> PermissionStore::answer(const QString& host, PermissionAsk ask) const
{
    const QList<SiteFeature> kept = featuresOf(ask);
    if (kept.isEmpty())
        return std::nullopt;
    bool allGranted = true;
    for (SiteFeature feature : kept) {
        const std::optional<bool> given = answer(host, feature);
        if (given && !*given)
            return false;
        allGranted = allGranted && given.value_or(false);
    }
    if (allGranted)
        return true;
    return std::nullopt;
}

void PermissionStore::remember(const QString& host, SiteFeature feature, bool isGranted)
{
    const RememberedAnswer entry{host, feature, isGranted};
    auto it = std::find_if(m_answers.begin(), m_answers.end(), [&](const RememberedAnswer& a) {
        return a.host == host && a.feature == feature;
    });
    if (it != m_answers.end()) {
        if (*it == entry)
            return;
        *it = entry;
    } else {
        m_answers.insert(std::lower_bound(m_answers.begin(), m_answers.end(), entry, comesBefore),
                         entry);
    }
    post(keyOf(host, feature), isGranted ? granted : denied);
    emit changed();
}

void PermissionStore::forget(const QString& host, SiteFeature feature)
{
    const qsizetype removed = m_answers.removeIf(
        [&](const RememberedAnswer& a) { return a.host == host && a.feature == feature; });
    if (removed == 0)
        return;
    post(keyOf(host, feature), std::nullopt);
    emit forgotten(host, feature);
    emit changed();
}

void PermissionStore::post(const QString& key, const std::optional<QString>& value)
{
    m_pool.start([write = m_write, key, value] {
        // Nothing thrown may leave the worker.
        try {
            write(key, value);
        } catch (const std::exception& error) {
            qCWarning(lcStorage).noquote() << QStringLiteral("PermissionStore: %1 not written: %2")
                                                  .arg(key, QString::fromUtf8(error.what()));
        }
    });
}

bool PermissionStore::waitForWrites(std::chrono::milliseconds timeout)
{
    return m_pool.waitForDone(int(timeout.count()));
}

} // namespace zv
