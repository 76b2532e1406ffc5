#pragma once

#include <QString>
#include <QStringList>

namespace zv::test {

// A throwaway certificate authority and a server certificate for the given host
// names, made with openssl in `folder`. Nothing here is ever committed.
class TestCertificates {
public:
    // Throws std::runtime_error when openssl fails.
    TestCertificates(const QString& folder, const QStringList& hostNames,
                     const QString& caName = QStringLiteral("Zarvona Test CA"));

    QString caFile() const { return m_folder + QStringLiteral("/ca.pem"); }
    QString certificateFile() const { return m_folder + QStringLiteral("/server.pem"); }
    QString keyFile() const { return m_folder + QStringLiteral("/server.key"); }

    // Makes the CA trusted for programs that use `home` as HOME, and only them:
    // an NSS database in home/.pki/nssdb, which the engine reads. Throws on failure.
    void trustIn(const QString& home) const;

private:
    QString m_folder;
};

} // namespace zv::test
