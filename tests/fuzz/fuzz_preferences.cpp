// The preference store's values: its file is the user's to edit, and QSettings
// hands back whatever the file holds, typed as the file says.
#include "fuzz_check.h"

#include "models/preference_keys.h"
#include "models/service_catalog.h"
#include "models/theme_model.h"
#include "platform/preference_store.h"
#include "screens/settings/settings_screen.h"
#include "services/permission_store.h"
#include "services/settings_service.h"
#include "utils/navigation.h"
#include "utils/stored_time.h"

#include <QDataStream>
#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <array>
#include <ctime>
#include <limits>

using namespace zv;
using zv::fuzz::require;

namespace {

// The types a stored "@Variant(...)" may hold that are read without a length
// reserved up front (Qt reserves a container's stated length before reading it).
bool readsWithoutReserve(quint32 type)
{
    static constexpr std::array<int, 22> types{
        QMetaType::Bool,       QMetaType::Int,    QMetaType::UInt,  QMetaType::LongLong,
        QMetaType::ULongLong,  QMetaType::Double, QMetaType::QChar, QMetaType::QString,
        QMetaType::QByteArray, QMetaType::QDate,  QMetaType::QTime, QMetaType::QDateTime,
        QMetaType::QUrl,       QMetaType::QRect,  QMetaType::QSize, QMetaType::QPoint,
        QMetaType::QPointF,    QMetaType::QUuid,  QMetaType::Long,  QMetaType::Short,
        QMetaType::UChar,      QMetaType::Float};
    return std::find(types.cbegin(), types.cend(), int(type)) != types.cend();
}

// A value as QSettings reads it from an INI file: plain text, a list ("a, b"),
// "@ByteArray(...)", "@Rect(...)", "@Size(...)", "@Point(...)", or "@Variant(...)",
// streamed at QDataStream::Qt_4_0. The first byte says which, the rest is the value.
QVariant storedValue(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {}; // no value under the key
    const QByteArray rest = bytes.mid(1);
    QDataStream in(rest);
    in.setVersion(QDataStream::Qt_4_0);
    switch (quint8(bytes.at(0)) % 6) {
    case 0:
        return QString::fromUtf8(rest);
    case 1:
        return QString::fromUtf8(rest).split(u',');
    case 2:
        return rest;
    case 3: {
        // QSettings reads the numbers as int and makes the rectangle in Qt's own,
        // uninstrumented code; here, within the range where its right and bottom
        // edges do not overflow.
        qint16 a = 0, b = 0, c = 0, d = 0;
        in >> a >> b >> c >> d;
        switch (quint8(bytes.at(0)) / 6 % 3) {
        case 0:
            return QRect(a, b, c, d);
        case 1:
            return QSize(a, b);
        default:
            return QPoint(a, b);
        }
    }
    case 4: {
        quint32 type = 0;
        QDataStream(rest) >> type;
        if (!readsWithoutReserve(type))
            return {};
        QVariant value;
        in >> value;
        return in.status() == QDataStream::Ok ? value : QVariant();
    }
    default:
        return QVariantMap{{QStringLiteral("a"), QString::fromUtf8(rest)}};
    }
}

// The lock-out's end is local time: read in a zone that skips and doubles an
// hour a year, the same wherever the fuzzer runs.
void useZoneWithDaylightSaving()
{
    static const bool set = [] {
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
        return true;
    }();
    Q_UNUSED(set);
}

void checkLockOutEnd(const QString& text)
{
    const std::optional<std::chrono::microseconds> until = parseStoredTime(text);
    if (!until)
        return;
    const QString written = formatStoredTime(*until);
    require(text.left(19) == written.left(19), "a lock-out end reads as the time it says");
    require(parseStoredTime(written) == until, "a lock-out end written reads back the same");
    const QString fraction = text.mid(19);
    bool digits = fraction.size() >= 2 && fraction.size() <= 7 && fraction.at(0) == u'.';
    for (qsizetype i = 1; digits && i < fraction.size(); ++i)
        digits = fraction.at(i) >= u'0' && fraction.at(i) <= u'9';
    require(fraction.isEmpty() || digits, "a lock-out end has one to six fraction digits or none");
}

void checkStartPage(const QString& id)
{
    for (const bool test : {false, true}) {
        for (const bool unlocked : {false, true}) {
            const std::optional<ServiceEntry> entry = startPageEntry(id, test, unlocked);
            if (!entry)
                continue;
            require(entry->id == id, "a start page opens the service it names");
            require(isAllowedDomain(entry->url), "a start page is on the platform");
            require(entry->id != QLatin1String("admin") || (test && unlocked),
                    "the administrator panel opens only in test mode, unlocked");
        }
    }
    require(!SettingsScreen::startPageName(id).isEmpty(), "every start page has a name shown");
}

// The text as a key of the kept answers, the value as what it holds.
void checkPermissionEntry(const QString& key, const QVariant& value)
{
    const std::optional<RememberedAnswer> entry = PermissionStore::readEntry(key, value);
    if (!entry)
        return;
    require(isAllowedDomain(QStringLiteral("https://") + entry->host + u'/'),
            "a kept answer is for a platform host");
    require(PermissionStore::keyOf(entry->host, entry->feature)
                == prefkey::sitePermissions + u'/' + key,
            "a kept answer is read only under the key the app writes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceLog();
    useZoneWithDaylightSaving();
    const QVariant value = storedValue(fuzz::bytesOf(data, size));

    const std::optional<QString> text = PreferenceStore::textOf(value);
    if (value.typeId() == QMetaType::QString)
        require(text == value.toString(), "a text reads as itself");
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantMap)
        require(!text, "a list is not a text");

    if (const std::optional<bool> flag = PreferenceStore::flagOf(value);
        flag && value.typeId() == QMetaType::QString)
        require(value.toString() == (*flag ? QLatin1String("true") : QLatin1String("false")),
                "a text is a flag only when it says true or false");

    const std::optional<int> number = PreferenceStore::integerOf(value);
    if (number)
        require(PreferenceStore::integerOf(QString::number(*number)) == number,
                "a number written back as text reads the same");
    const int attempts = SettingsService::failedAttemptsFrom(number);
    require(attempts >= 0 && attempts < std::numeric_limits<int>::max(),
            "a failed-attempt count can be counted up from");

    // The same value under each key that holds a text.
    const QString theme = text.value_or(prefkey::defaultTheme);
    const ThemeMode mode = ThemeModel::modeFromText(theme);
    require(mode == ThemeMode::Light || theme == QLatin1String("dark")
                || theme == QLatin1String("system"),
            "only the theme's own words choose another theme");
    const QColor accent = ThemeModel::colorFromHex(text.value_or(prefkey::defaultThemeColor));
    require(accent.isValid(), "every stored accent is a colour");
    require(ThemeModel::colorFromHex(ThemeModel::hexFromColor(accent)).rgb() == accent.rgb(),
            "an accent written back reads the same");
    if (text) {
        checkStartPage(*text);
        checkLockOutEnd(*text);
        checkPermissionEntry(*text, value);
    }
    return 0;
}
