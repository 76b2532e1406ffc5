/*
 * Turns the program's argument list into one decision: refuse with a message in Uzbek, show help,
 * show the version, or run with a chosen way of drawing. Arguments meant for Qt or its web engine
 * are dropped first, so the strict parser sees just the rest and can refuse an unknown option.
 * Nothing here prints or exits; the texts and the decision go back to the caller.
 */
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

// An option of the program's own must not share a name with an entry in qtOptions, or it would be
// dropped before the parser sees it.
bool isQtOption(const QString& argument)
{
    if (!argument.startsWith(u'-'))
        return false;
    if (!argument.startsWith(QLatin1String("--")))
        return true; // every single-dash option is Qt's (or macOS's)
    // The name ends at the first equals sign: "--platform=xcb" is looked up as "platform". In the
    // form "--platform xcb" the value stays behind as a plain argument, which the parser accepts.
    return qtOptions.contains(argument.mid(2).section(u'=', 0, 0));
}

// An empty value gets its own message, since there is nothing to quote.
QString badDrawing(const QString& how)
{
    if (how.isEmpty())
        return QStringLiteral(
            "--drawing uchun qiymat berilmagan; software yoki opengl bo'lishi kerak");
    return QStringLiteral("--drawing qiymati noto'g'ri: %1; software yoki opengl bo'lishi kerak")
        .arg(how);
}

} // namespace

CommandLine CommandLine::read(const QStringList& arguments)
{
    // What follows --webEngineArgs is the engine's; single-dash options are Qt's.
    QStringList ours{arguments.value(0)};
    // The parser takes the first entry as the program's name, so that one is kept without a check.
    // It also keeps the list from being empty when its last entry is read below.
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
    const QCommandLineOption drawing(QStringLiteral("drawing"), {}, QStringLiteral("how"));
    parser.addOptions({help, version, drawing});
    // parse() reports failure through its result, where process() would print and end the program
    // itself.
    if (!parser.parse(ours)) {
        const QStringList unknown = parser.unknownOptionNames();
        // Unknown options come before a missing value: "--foo --drawing" is refused for foo. With
        // several unknown, the first is named.
        if (!unknown.isEmpty())
            return {Action::Refuse, QStringLiteral("noma'lum parametr: --") + unknown.constFirst()};
        // A bare "--drawing" lacks its value only as the last argument kept, as in "--drawing
        // --webEngineArgs x", where the rest was cut off.
        if (ours.constLast() == QLatin1String("--drawing"))
            return {Action::Refuse, badDrawing({})};
        // What is left is, for example, a value given to a plain switch, as in "--help=1"; this
        // wording is Qt's own.
        return {Action::Refuse, parser.errorText()};
    }
    // Help wins over version, and both over a bad drawing value, which is not looked at until
    // later.
    if (parser.isSet(help))
        return {Action::Help, {}};
    if (parser.isSet(version))
        return {Action::Version, {}};
    CommandLine command;
    if (parser.isSet(drawing)) {
        // If the option is repeated, the last value counts.
        const QString how = parser.value(drawing);
        command.drawing = renderingNamed(how);
        if (!command.drawing)
            return {Action::Refuse, badDrawing(how)};
    }
    return command;
}

QString usageText()
{
    // The options are listed by hand, so a change to those in read() has to be made here too.
    return QStringLiteral(
        "Foydalanish: zarvona-uz [--drawing=software|opengl] [MANZIL]\n"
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
        "  --drawing=software|opengl\n"
        "             sahifalarni protsessor yoki OpenGL bilan chizish; odatda ilova\n"
        "             displeyga qarab o'zi tanlaydi. WebGL kerak bo'lsa: opengl\n"
        "\n"
        "Qt parametrlari (-platform, -display va boshqalar) va --webEngineArgs dan\n"
        "keyingi hamma narsa Qt ga beriladi.\n");
}

QString versionText()
{
    return appIdentity().name + u' ' + appIdentity().version + u'\n';
}

} // namespace zv::runner
