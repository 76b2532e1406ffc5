/*
 * Builds the service entries from the deployment's addresses and descriptions, and looks one up by
 * id. The lists and the admin entry are function-local statics, filled on the first call and then
 * returned by reference. Small builder functions keep a service's id, name, icon and colours the
 * same in both lists, so that only the address differs.
 */
#include "models/service_catalog.h"

#include "config/deployment.h"

namespace zv {

namespace {

ServiceEntry savdo(const QString& url)
{
    return {QStringLiteral("savdo"),     QStringLiteral("Savdo"), url,
            deployment().savdoDesc,      QStringLiteral("cart"),  QStringLiteral("0xFFF59E0B"),
            QStringLiteral("0xFFEA580C")};
}

ServiceEntry chizmakor(const QString& url)
{
    return {
        QStringLiteral("chizmakor"), QStringLiteral("Chizmakor"),    url,
        deployment().chizmakorDesc,  QStringLiteral("architecture"), QStringLiteral("0xFF8B5CF6"),
        QStringLiteral("0xFF6366F1")};
}

ServiceEntry hamkor(const QString& url)
{
    return {
        QStringLiteral("hamkor"),    QStringLiteral("Hamkor Baza"), url,
        deployment().hamkorDesc,     QStringLiteral("people"),      QStringLiteral("0xFF10B981"),
        QStringLiteral("0xFF059669")};
}

// Listed by testServices alone, so the id "fazo" finds nothing outside test mode.
ServiceEntry fazo(const QString& url)
{
    return {QStringLiteral("fazo"),      QStringLiteral("Fazo Sahna"), url,
            deployment().fazoDesc,       QStringLiteral("3d"),         QStringLiteral("0xFF06B6D4"),
            QStringLiteral("0xFF3B82F6")};
}

} // namespace

const QList<ServiceEntry>& productionServices()
{
    const Deployment& d = deployment();
    static const QList<ServiceEntry> list{savdo(d.savdoUrl), chizmakor(d.chizmakorUrl),
                                          hamkor(d.hamkorUrl)};
    return list;
}

const QList<ServiceEntry>& testServices()
{
    const Deployment& d = deployment();
    static const QList<ServiceEntry> list{savdo(d.savdoTestUrl), fazo(d.fazoTestUrl),
                                          chizmakor(d.chizmakorTestUrl), hamkor(d.hamkorTestUrl)};
    return list;
}

const ServiceEntry& adminService()
{
    static const ServiceEntry entry{
        QStringLiteral("admin"),     QStringLiteral("Admin"),
        deployment().adminTestUrl,   QStringLiteral("Admin boshqaruv paneli."),
        QStringLiteral("admin"),     QStringLiteral("0xFFEF4444"),
        QStringLiteral("0xFFB91C1C")};
    return entry;
}

const QList<ServiceEntry>& currentServices(bool isTestMode)
{
    return isTestMode ? testServices() : productionServices();
}

std::optional<ServiceEntry> startPageEntry(const QString& id, bool isTestMode, bool isAdminUnlocked)
{
    // A copy, because the admin entry may be appended and the shared static list must stay as
    // built.
    QList<ServiceEntry> candidates = currentServices(isTestMode);
    // Being unlocked is not enough: with test mode off, the id "admin" finds nothing.
    if (isTestMode && isAdminUnlocked)
        candidates.append(adminService());
    for (const ServiceEntry& entry : std::as_const(candidates)) {
        // The match is exact and case-sensitive. The entry is returned by value, as the local list
        // ends with this call.
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}

QColor catalogColor(const QString& text)
{
    // The prefix is required in lower case; a "#" colour gives an invalid QColor.
    if (!text.startsWith(QLatin1String("0x")))
        return {};
    bool ok = false;
    // "0xFFF59E0B" is read as alpha 255, red 245, green 158, blue 11. Conversion fails on an empty
    // rest, a non-hex character or a value over 32 bits.
    const uint argb = text.mid(2).toUInt(&ok, 16);
    return ok ? QColor::fromRgba(argb) : QColor();
}

} // namespace zv
