#include "utils/stored_time.h"

#include <QDateTime>
#include <QRegularExpression>

namespace zv {

QString formatStoredTime(std::chrono::microseconds sinceEpoch)
{
    using namespace std::chrono;
    // Rounds down, not towards zero, so the remainder stays within 0 to 999 before 1970 too: -1 µs
    // gives -1 ms and 999 µs.
    const auto ms = floor<milliseconds>(sinceEpoch);
    const auto micros = (sinceEpoch - ms).count();
    QString text = QDateTime::fromMSecsSinceEpoch(ms.count())
                       .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text;
}

std::optional<std::chrono::microseconds> parseStoredTime(const QString& text)
{
    // Anchored at the very end: "$" would also let a trailing newline through.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,6}))?")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Local time. A time skipped by a daylight-saving change is none: Qt 6.4
    // makes it invalid, later Qt moves it past the change.
    const QDateTime local(date, time);
    if (!local.isValid() || local.date() != date || local.time() != time)
        return std::nullopt;
    const qint64 fraction = match.captured(7).leftJustified(6, u'0').toLongLong();
    return std::chrono::milliseconds(local.toMSecsSinceEpoch())
           + std::chrono::microseconds(fraction);
}

} // namespace zv
