/*
 * Answers the programs' requests and records when each page reports its load. The server's
 * handlers run on its own thread, so the page and the beacon list each have a mutex, while the
 * bench's thread polls the list in waitForBeacons.
 */
#include "bench_platform.h"

#include "bench_pages.h"
#include "clock.h"

#include <QMutexLocker>
#include <QTest>

namespace zv::bench {

void Beacons::add(qint64 at, const QString& what)
{
    const QMutexLocker lock(&m_mutex);
    m_arrivals.append({at, what});
}

qsizetype Beacons::size() const
{
    const QMutexLocker lock(&m_mutex);
    return m_arrivals.size();
}

// Needs at least one beacon, so call it after waitForBeacons has returned true.
qint64 Beacons::firstArrival() const
{
    const QMutexLocker lock(&m_mutex);
    return m_arrivals.at(0).first;
}

void Beacons::clear()
{
    const QMutexLocker lock(&m_mutex);
    m_arrivals.clear();
}

BenchPlatform::BenchPlatform(const QString& home)
    : m_page(benchPage)
    , m_certificates(home + QStringLiteral("/certificates"),
                     {QStringLiteral("zarvona.test"), QStringLiteral("*.zarvona.test")})
    , m_platform(m_certificates)
{
    // The authority has to be trusted in the home folder before a program starts there, or its
    // HTTPS loads would fail.
    m_certificates.trustIn(home);
    m_platform.setFallback([this](const test::PlatformRequest&) {
        const QMutexLocker lock(&m_pageMutex);
        return test::PlatformResponse::html(m_page);
    });
    m_platform.route(QStringLiteral("*"), QStringLiteral("/zv-beacon"),
                     [this](const test::PlatformRequest& request) {
                         m_beacons.add(nowNs(), request.host + request.path);
                         return test::PlatformResponse::html("");
                     });
    // Without this route the fallback would answer an icon request with the whole page.
    m_platform.route(
        QStringLiteral("*"), QStringLiteral("/favicon.ico"),
        [](const test::PlatformRequest&) { return test::PlatformResponse::html("", 404); });
    if (!m_platform.listen())
        qFatal("the bench platform cannot listen");
}

void BenchPlatform::servePage(const QByteArray& page)
{
    const QMutexLocker lock(&m_pageMutex);
    m_page = page;
}

bool BenchPlatform::waitForBeacons(qsizetype count, int timeoutMs)
{
    // The wait keeps the event loop turning, so output from the running program is still handled
    // meanwhile.
    return QTest::qWaitFor([&] { return m_beacons.size() >= count; }, timeoutMs);
}

} // namespace zv::bench
