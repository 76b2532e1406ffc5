/*
 * Builds a short-lived certificate chain by running the openssl command line, and registers its
 * root in an NSS database with certutil. The constructor works in a fixed order: CA key and
 * certificate, server key and signing request, extension file, then the signature that needs them
 * all. Each command goes through run(), which turns a failure into an exception, so a finished
 * object has its files on disk. trustIn() imports the ca.pem made there, so the folder has to be
 * there still when it is called.
 */
#include "test_certificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace zv::test {

namespace {

// Blocks until the program ends. A program that cannot start, runs past 60 seconds, crashes or
// exits with a code other than 0 ends in the throw.
void run(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // openssl reports errors on stderr; merging puts them into the readAll() that builds the
    // exception text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        throw std::runtime_error(
            (program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll()))
                .toStdString());
}

} // namespace

TestCertificates::TestCertificates(const QString& folder, const QStringList& hostNames,
                                   const QString& caName)
    : m_folder(folder)
{
    // The commands name their files relative to this folder, and a process cannot start in a
    // working directory that does not exist.
    QDir().mkpath(folder);
    const QString openssl = QStringLiteral("openssl");
    // -nodes leaves the private key unencrypted; otherwise openssl would ask for a passphrase that
    // nobody is there to type.
    const QStringList ecKey{
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    run(openssl,
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
            + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                          QStringLiteral("-out"), QStringLiteral("ca.pem"), QStringLiteral("-days"),
                          QStringLiteral("3"), QStringLiteral("-subj"),
                          QStringLiteral("/CN=") + caName, QStringLiteral("-addext"),
                          QStringLiteral("basicConstraints=critical,CA:TRUE"),
                          QStringLiteral("-addext"),
                          QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
        folder);
    run(openssl,
        QStringList{QStringLiteral("req")} + ecKey
            + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                          QStringLiteral("-out"), QStringLiteral("server.csr"),
                          QStringLiteral("-subj"), QStringLiteral("/CN=") + hostNames.value(0)},
        folder);
    // Hosts a.test and b.test give "subjectAltName=DNS:a.test,DNS:b.test". The request above
    // carries just the first host, as its common name.
    QStringList names;
    for (const QString& host : hostNames)
        names << QStringLiteral("DNS:") + host;
    QFile extensions(folder + QStringLiteral("/server.ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write server.ext");
    extensions.write("subjectAltName=" + names.join(u',').toUtf8() + "\n");
    extensions.write("extendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n"
                     "keyUsage=critical,digitalSignature,keyEncipherment\n");
    // Closing flushes the buffered text, so openssl reads a complete file in the next step.
    extensions.close();
    run(openssl,
        {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
         QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
         QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
         QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
         QStringLiteral("3"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
        folder);
}

void TestCertificates::trustIn(const QString& home) const
{
    const QString database = home + QStringLiteral("/.pki/nssdb");
    QDir().mkpath(database);
    const QString sql = QStringLiteral("sql:") + database;
    // An existing database is kept and added to; creating one is left for a home that has none.
    if (!QFile::exists(database + QStringLiteral("/cert9.db")))
        run(QStringLiteral("certutil"),
            {QStringLiteral("-N"), QStringLiteral("-d"), sql, QStringLiteral("--empty-password")},
            m_folder);
    // "C,," trusts the CA for issuing TLS server certificates and leaves the e-mail and code
    // signing fields empty.
    run(QStringLiteral("certutil"),
        {QStringLiteral("-A"), QStringLiteral("-d"), sql, QStringLiteral("-n"),
         QStringLiteral("zarvona-test-ca"), QStringLiteral("-t"), QStringLiteral("C,,"),
         QStringLiteral("-i"), caFile()},
        m_folder);
}

} // namespace zv::test
