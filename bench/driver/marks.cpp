/*
 * Picks the numeric marks out of a program's captured output by pattern, giving 0 while none fits.
 */
#include "marks.h"

#include <QRegularExpression>
#include <QString>

namespace zv::bench {

qint64 windowMark(const QByteArray& output)
{
    static const QRegularExpression mark(QStringLiteral("zv-bench window (\\d+)"));
    const QRegularExpressionMatch match = mark.match(QString::fromUtf8(output));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

qint64 surfaceAfter(const QByteArray& output, qint64 loaded)
{
    static const QRegularExpression mark(QStringLiteral("zv-bench surface (\\d+)"));
    for (const QRegularExpressionMatch& match : mark.globalMatch(QString::fromUtf8(output))) {
        // Paints from before the load are passed over: with loaded at 500, marks 300 and 700 give
        // 700.
        if (const qint64 at = match.captured(1).toLongLong(); at >= loaded)
            return at;
    }
    return 0;
}

} // namespace zv::bench
