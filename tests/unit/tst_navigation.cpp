/*
 * Checks which addresses may be opened and what is written to the log about it. isAllowedDomain()
 * judges plain text against a domain passed to it, decideNavigation() turns a requested URL into
 * Allow or Cancel and logs some of the refusals, and pageText() prepares text from a page for a
 * log line. The first works without the deployment's settings; the other two are tested with its
 * access token, which must not appear in the log.
 */
#include "log_capture.h"
#include "test_environment.h"

#include "config/deployment.h"
#include "utils/log.h"
#include "utils/navigation.h"

using namespace zv;

class TestNavigation : public QObject {
    Q_OBJECT

private slots:
    // The rule the rows pin down: https, no port or 443, and a host that is the domain itself or
    // has one or two labels in front. Apart from that only about:blank passes.
    void isAllowedDomain_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        // Addresses are read as UTF-8, which the look-alike row relies on.
        const auto row = [](const char* name, const char* address, bool allowed) {
            QTest::newRow(name) << QString::fromUtf8(address) << allowed;
        };
        row("empty", "", false);
        row("spaces only", "   ", false);
        row("about:blank", "about:blank", true);
        // Spaces and tabs around the address are ignored, but the rest must match exactly: a
        // fragment or capitals are refused below.
        row("about:blank with spaces", "  about:blank\t", true);
        row("about:blank with fragment", "about:blank#x", false);
        row("ABOUT:BLANK", "ABOUT:BLANK", false);
        row("data:", "data:text/html,<b>x</b>", false);
        row("javascript:", "javascript:alert(1)", false);
        row("file:", "file:///etc/passwd", false);
        row("tel:", "tel:+998901234567", false);
        row("mailto:", "mailto:a@zarvona.test", false);
        row("sms:", "sms:+998901234567", false);
        // The platform's address is only text inside a script here; the scheme decides.
        row("prefix then platform text", "javascript:https://zarvona.test/", false);
        row("capital prefix fails on the scheme", "JAVASCRIPT:alert(1)", false);
        row("platform domain", "https://zarvona.test", true);
        row("path, query and fragment", "https://zarvona.test/a/b?c=d#e", true);
        row("capital scheme", "HTTPS://zarvona.test/", true);
        row("http", "http://zarvona.test/", false);
        // 443 is the default port of https, so writing it out changes nothing.
        row("port 443", "https://zarvona.test:443/", true);
        row("port 8443", "https://zarvona.test:8443/", false);
        row("port 80", "https://zarvona.test:80/", false);
        row("capital host", "https://HAMKOR.Zarvona.TEST/", true);
        row("one label in front", "https://hamkor.zarvona.test/", true);
        row("two labels in front", "https://a.hamkor.zarvona.test/", true);
        row("three labels in front", "https://a.b.hamkor.zarvona.test/", false);
        // The text ends with zarvona.test, but there is no dot before it, so this is another
        // domain and not a sub-domain.
        row("ends with the text only", "https://evilzarvona.test/", false);
        // DNS would take this for the same host, yet only the plain spelling is accepted.
        row("trailing dot", "https://zarvona.test./", false);
        row("foreign", "https://example.org/", false);
        row("platform as sub-domain of foreign", "https://zarvona.test.example.org/", false);
        // What stands before the @ is user-info, so the host is example.org. In the next row the
        // same reading makes zarvona.test the host.
        row("user-info naming the platform", "https://zarvona.test@example.org/", false);
        row("user-info before the platform", "https://user:pw@zarvona.test/", true);
        // Browsers read a backslash as a slash and would go to example.org, while a parser that
        // takes it as user-info sees zarvona.test as the host.
        row("backslash", "https://example.org\\@zarvona.test/", false);
        row("backslash before platform", "https://example.org\\.zarvona.test/", false);
        // Browsers drop tabs and line breaks inside an address, which would make the host
        // zarvona.test.example.org.
        row("tab inside the host", "https://zarvona.test\t.example.org/", false);
        // With the line break dropped this would be example.org.zarvona.test, two labels in front
        // and allowed, so the line break itself has to be enough for a refusal.
        row("newline inside the host", "https://example.org\n.zarvona.test/", false);
        row("percent-encoded dot", "https://example%2Eorg/", false);
        // Decoded, this would be the platform's host; it is refused in its encoded form.
        row("percent-encoded host", "https://zarvona%2Etest/", false);
        // The two bytes are the Cyrillic letter that looks like a Latin o, so the host is a
        // different name.
        row("look-alike letter (IDN)", "https://zarv\xd0\xbena.test/", false);
        row("no host", "https:///path", false);
        row("not a URL", "https://[zarvona.test/", false);
    }

    void isAllowedDomain()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        // The zv:: is needed: inside the class the plain name finds this test slot, not the
        // function.
        QCOMPARE(zv::isAllowedDomain(address, QStringLiteral("zarvona.test")), allowed);
    }

    // An empty logged column means that no line may be written. Mail, telephone, sms, script, data
    // and file links are cancelled silently; refused http and https addresses leave a line.
    void decision_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("logged");
        QTest::newRow("platform") << QStringLiteral("https://hamkor.zarvona.test/x") << true
                                  << QString();
        QTest::newRow("about:blank") << QStringLiteral("about:blank") << true << QString();
        QTest::newRow("mail link, silent")
            << QStringLiteral("mailto:info@zarvona.test") << false << QString();
        QTest::newRow("telephone, silent") << QStringLiteral("tel:123") << false << QString();
        QTest::newRow("sms, silent") << QStringLiteral("sms:123") << false << QString();
        QTest::newRow("javascript, silent")
            << QStringLiteral("javascript:void(0)") << false << QString();
        QTest::newRow("data, silent") << QStringLiteral("data:,x") << false << QString();
        QTest::newRow("file, silent") << QStringLiteral("file:///tmp/x") << false << QString();
        QTest::newRow("foreign, logged")
            << QStringLiteral("https://example.org/a?b=1") << false
            << QStringLiteral("Navigation blocked: https://example.org/a?b=1");
        QTest::newRow("insecure platform, logged")
            << QStringLiteral("http://zarvona.test/") << false
            << QStringLiteral("Navigation blocked: http://zarvona.test/");
        // The token comes from the deployment, so the row holds whatever its value is. The line
        // keeps "Token/" and shows an ellipsis in place of the value.
        QTest::newRow("token in the address, masked")
            << QStringLiteral("https://example.org/?ua=Token/") + deployment().accessToken << false
            << QStringLiteral("Navigation blocked: https://example.org/?ua=Token/…");
    }

    void pageTextCannotForgeOrLeak_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        const QString token = deployment().accessToken;
        QTest::newRow("plain") << QStringLiteral("salom dunyo") << QStringLiteral("salom dunyo");
        QTest::newRow("user agent") << QStringLiteral("ZVBrowser/1.0.0 Token/") + token
                                    << QStringLiteral("ZVBrowser/1.0.0 Token/…");
        // The token is masked without the "Token/" in front and in whatever case the page writes
        // it.
        QTest::newRow("bare token, other case")
            << token.toLower() + QStringLiteral("!") << QStringLiteral("…!");
        // Left as it is, the line break would make the second half look like a console error of
        // its own in the log.
        QTest::newRow("new line") << QStringLiteral("ok\nJS Console [ERROR]: forged")
                                  << QStringLiteral("ok\\nJS Console [ERROR]: forged");
        QTest::newRow("carriage return and tab")
            << QStringLiteral("a\rb\tc") << QStringLiteral("a\\rb\\tc");
        QTest::newRow("escape and C1")
            << QStringLiteral("a\x1b[2Jb\u0085c") << QStringLiteral("a\\u001b[2Jb\\u0085c");
        // U+2028 is not a control character, but some viewers break the line at it.
        QTest::newRow("line separator")
            << QStringLiteral("a\u2028b") << QStringLiteral("a\\u2028b");
        // Only the characters that could disturb a line are replaced. The emoji is a surrogate
        // pair in a QString, and its halves must stay together.
        QTest::newRow("letters beyond ASCII kept")
            << QStringLiteral("O'zbek – ɵ 😀") << QStringLiteral("O'zbek – ɵ 😀");
    }

    void pageTextCannotForgeOrLeak()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QCOMPARE(pageText(text), logged);
        QVERIFY(!pageText(text).contains(u'\n'));
    }

    void decision()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QFETCH(QString, logged);
        // The capture has to exist before the decision is made, or the line would be missed.
        test::LogCapture log;
        const NavigationDecision expected =
            allowed ? NavigationDecision::Allow : NavigationDecision::Cancel;
        QCOMPARE(decideNavigation(QUrl(address)), expected);
        // Compares the whole list, so an extra line fails the test just as a missing one does.
        QCOMPARE(log.lines(), logged.isEmpty() ? QStringList() : QStringList{logged});
    }

    // A request with no address and one with an empty address are treated alike: cancelled, with
    // nothing to name in the log.
    void requestWithoutAddressIsCancelledSilently()
    {
        test::LogCapture log;
        QCOMPARE(decideNavigation(std::nullopt), NavigationDecision::Cancel);
        QCOMPARE(decideNavigation(QUrl()), NavigationDecision::Cancel);
        QVERIFY(log.lines().isEmpty());
    }
};

ZV_TEST_MAIN(TestNavigation, QCoreApplication)
#include "tst_navigation.moc"
