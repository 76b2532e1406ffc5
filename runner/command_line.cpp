#include "command_line.h"

#include "config/app_identity.h"

#include <QCommandLineParser>

namespace zv::runner {

namespace {

const QString webEngineArguments = QStringLiteral("--webEngineArgs");

// Qt reads its own options with one dash or two.
const QStringList qtOptions{QStringLiteral("platform"),
                            QStringLiteral("platformpluginpath"),
                            QStringLiteral("platformtheme"),
                            QStringLiteral("plugin"),
                            QStringLiteral("qwindowgeometry"),
                            QStringLiteral("geometry"),
                            QStringLiteral("qwindowtitle"),
                            QStringLiteral("title"),
                            QStringLiteral("qwindowicon"),
                            QStringLiteral("icon"),
                            QStringLiteral("reverse"),
                            QStringLiteral("session"),
                            QStringLiteral("testability"),
                            QStringLiteral("display"),
                            QStringLiteral("name"),
                            QStringLiteral("visual"),
                            QStringLiteral("style"),
                            QStringLiteral("stylesheet"),
                            QStringLiteral("widgetcount"),
                            QStringLiteral("qmljsdebugger"),
                            QStringLiteral("nograb"),
                            QStringLiteral("dograb"),
                            QStringLiteral("sync")};

bool isQtOption(const QString& argument)
{
    if (!argument.startsWith(u'-'))
        return false;
    if (!argument.startsWith(QLatin1String("--")))
        return true; // every single-dash option is Qt's (or macOS's)
    return qtOptions.contains(argument.mid(2).section(u'=', 0, 0));
}

} // namespace

CommandLine CommandLine::read(const QStringList& arguments)
{
    // What follows --webEngineArgs is the engine's; single-dash options are Qt's.
    QStringList ours{arguments.value(0)};
    for (const QString& argument : arguments.mid(1)) {
        if (argument == webEngineArguments)
            break;
        if (isQtOption(argument))
            continue;
        ours << argument;
    }
    QCommandLineParser parser;
    const QCommandLineOption help(QStringLiteral("help"));
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({help, version});
    if (!parser.parse(ours)) {
        const QStringList unknown = parser.unknownOptionNames();
        return {Action::Refuse,
                unknown.isEmpty() ? parser.errorText()
                                  : QStringLiteral("noma'lum parametr: --") + unknown.constFirst()};
    }
    if (parser.isSet(help))
        return {Action::Help, {}};
    if (parser.isSet(version))
        return {Action::Version, {}};
    return {};
}

QString usageText()
{
    return QStringLiteral(
        "Foydalanish: zarvona-uz [MANZIL]\n"
        "       zarvona-uz --help | --version\n"
        "\n"
        "Zarvona Uz — Zarvona platformasi xizmatlari uchun brauzer. U platformaning\n"
        "xizmatlarini tablarda ochadi va faqat platformaning xavfsiz sahifalarini\n"
        "ko'rsatadi.\n"
        "\n"
        "MANZIL  platformadagi sahifa manzili (https), masalan\n"
        "        https://hamkor.zarvona.test/mijozlar?id=7; u o'z tabida ochiladi.\n"
        "        Ilova allaqachon ishlayotgan bo'lsa, manzil o'sha ilovaga beriladi.\n"
        "\n"
        "Parametrlar:\n"
        "  --help     shu yordamni ko'rsatish\n"
        "  --version  ilova versiyasini ko'rsatish\n"
        "\n"
        "Qt parametrlari (-platform, -display va boshqalar) va --webEngineArgs dan\n"
        "keyingi hamma narsa Qt ga beriladi.\n");
}

QString versionText()
{
    return appIdentity().name + u' ' + appIdentity().version + u'\n';
}

} // namespace zv::runner
