// The demo platform: every host of the demo deployment on loopback over HTTPS,
// with a certificate authority made for this run only.
//
//   zv-demo-platform --home DIR [--port N] [--port-file FILE]
//
// The CA is trusted in DIR/.pki/nssdb only; run the app with HOME=DIR and
// QTWEBENGINE_CHROMIUM_FLAGS carrying the printed --host-resolver-rules.
#include "demo_pages.h"
#include "https_platform.h"
#include "test_certificates.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>

// Exits with 2 when --home is missing and with 1 when the platform cannot start. The order
// matters: the certificates exist before the server that uses them, and the routes are in place
// before it listens.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Throwaway HOME"),
                                  QStringLiteral("dir"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free)"),
                                  QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption portFile(QStringLiteral("port-file"),
                                      QStringLiteral("Write the port here once listening"),
                                      QStringLiteral("file"));
    parser.addOptions({home, port, portFile});
    // Prints the help or reports an unknown option and ends the program itself, so the code below
    // sees only options that parsed.
    parser.process(app);
    if (!parser.isSet(home)) {
        std::fprintf(stderr, "zv-demo-platform: --home is required\n");
        return 2;
    }
    try {
        const QString dir = parser.value(home);
        // The wildcard stands for one label and does not cover the bare domain: it matches
        // savdo-test.zarvona.test but not zarvona.test, which is therefore listed too.
        const zv::test::TestCertificates certificates(dir + QStringLiteral("/demo-certificates"),
                                                      {QStringLiteral("zarvona.test"),
                                                       QStringLiteral("*.zarvona.test"),
                                                       QStringLiteral("foreign.example")});
        certificates.trustIn(dir);
        zv::test::HttpsPlatform platform(certificates);
        zv::demo::addDemoPages(platform);
        if (!platform.listen(quint16(parser.value(port).toUInt()))) {
            std::fprintf(stderr, "zv-demo-platform: cannot listen\n");
            return 1;
        }
        // Prints the port in use, not the one asked for, because with 0 it is known only after
        // listening.
        std::printf("Demo platform on 127.0.0.1:%u\n%s\n", platform.port(),
                    qPrintable(platform.hostResolverRule()));
        // Output to a pipe is buffered and exec() does not return while serving, so without this a
        // waiting script would not see the rule.
        std::fflush(stdout);
        if (parser.isSet(portFile)) {
            QFile file(parser.value(portFile));
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray::number(platform.port()));
        }
        // Runs inside the try block so that certificates and platform stay alive while requests
        // are served.
        return QCoreApplication::exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zv-demo-platform: %s\n", error.what());
        return 1;
    }
}
