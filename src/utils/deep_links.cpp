/*
 * Maps a host to the display name of its service by comparing how the host begins with the
 * deployment's prefixes and labels; the first match wins, and a host that matches none gets the
 * general name.
 */
#include "utils/deep_links.h"

#include "config/deployment.h"

#include <QUrl>

namespace zv {

namespace {

struct PrefixRule {
    QString production;
    QString test;
    QString name;
};

QString firstLabel(const QString& address)
{
    return QUrl(address).host().section(u'.', 0, 0);
}

} // namespace

QString deepLinkServiceName(const QString& host)
{
    const Deployment& d = deployment();
    const PrefixRule prefixes[] = {
        {d.hamkorHostPrefix, d.hamkorTestHostPrefix, QStringLiteral("Hamkor Baza")},
        {d.chizmakorHostPrefix, d.chizmakorTestHostPrefix, QStringLiteral("Chizmakor")},
        {d.fazoHostPrefix, d.fazoTestHostPrefix, QStringLiteral("Fazo Sahna")},
        {d.adminHostPrefix, d.adminTestHostPrefix, QStringLiteral("Admin")},
    };
    for (const PrefixRule& rule : prefixes) {
        // A prefix must not be empty, since startsWith() would then match every host.
        if (host.startsWith(rule.production) || host.startsWith(rule.test))
            return rule.name;
    }
    // The added dot makes the whole first label match: "abc." fits "abc.example.com" but not
    // "abcd.example.com".
    if (host.startsWith(firstLabel(d.savdoTestUrl) + u'.'))
        return QStringLiteral("Savdo");
    if (host.startsWith(d.extraChizmakorHostLabel + u'.'))
        return QStringLiteral("Chizmakor");
    return QStringLiteral("Zarvona");
}

} // namespace zv
