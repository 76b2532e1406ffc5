#pragma once

#include "https_platform.h"
#include "test_certificates.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <utility>

namespace zv::bench {

// The load beacons the platform received, by the time they arrived: the server
// records them on its own thread.
class Beacons {
public:
    void add(qint64 at, const QString& what);
    qsizetype size() const;
    qint64 firstArrival() const;
    void clear();

private:
    mutable QMutex m_mutex;
    QList<std::pair<qint64, QString>> m_arrivals;
};

// The local HTTPS platform every program loads from: each host and path answers
// with the bench page, or the page a part asked for, whose load event comes back
// as a beacon. Its certificate authority is trusted in `home`, the programs'
// home folder.
class BenchPlatform {
public:
    explicit BenchPlatform(const QString& home);

    // What every host and path answers from now on.
    void servePage(const QByteArray& page);

    Beacons& beacons() { return m_beacons; }
    // Whether `count` beacons have come within the time.
    bool waitForBeacons(qsizetype count, int timeoutMs = 30000);
    // The engine flag that sends every host name to this platform.
    QString hostResolverRule() const { return m_platform.hostResolverRule(); }

private:
    mutable QMutex m_pageMutex; // the server reads the page on its own thread
    QByteArray m_page;
    test::TestCertificates m_certificates;
    Beacons m_beacons; // before the platform, which writes to it until it ends
    test::HttpsPlatform m_platform;
};

} // namespace zv::bench
