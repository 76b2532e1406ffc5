#include "utils/history_stream.h"

#include "utils/navigation.h"
#include "utils/page_state.h"

#include <QDataStream>
#include <QIODevice>

namespace zv {

namespace {

// One entry as the engine writes it; the addresses and the page state, which the
// engine decodes as it reads the list, matter here; the rest is read to find
// where the next entry starts.
struct HistoryEntry {
    QUrl virtualUrl;
    QUrl originalRequestUrl;
    QByteArray pageState;
};

HistoryEntry readEntry(QDataStream& in, qint32 version)
{
    HistoryEntry entry;
    QString title;
    qint32 transitionType = 0;
    bool hasPostData = false;
    QUrl referrerUrl;
    qint32 referrerPolicy = 0;
    bool isOverridingUserAgent = false;
    qint64 timestamp = 0;
    qint32 httpStatusCode = 0;
    in >> entry.virtualUrl >> title >> entry.pageState >> transitionType >> hasPostData
        >> referrerUrl >> referrerPolicy >> entry.originalRequestUrl >> isOverridingUserAgent
        >> timestamp >> httpStatusCode;
    if (version >= 4) {
        QUrl iconUrl;
        in >> iconUrl;
    }
    return entry;
}

bool allowed(const QUrl& url)
{
    return isAllowedDomain(url.toString(QUrl::FullyEncoded));
}

} // namespace

std::optional<HistoryOutline> checkHistoryStream(const QByteArray& stream, QString* why)
{
    const auto refuse = [why](const QString& reason) -> std::optional<HistoryOutline> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // Qt reads a long byte array or string a megabyte at a time, so a length
    // inside the stream allocates little more than the stream; this bounds both.
    if (stream.size() > maxHistoryStreamBytes)
        return refuse(QStringLiteral("%1 bytes, over the limit of %2")
                          .arg(stream.size())
                          .arg(maxHistoryStreamBytes));

    QDataStream in(stream);
    in.setVersion(QDataStream::Qt_6_4);
    qint32 version = 0;
    in >> version;
    if (in.status() != QDataStream::Ok)
        return refuse(QStringLiteral("no version"));
    if (version < oldestHistoryStreamVersion || version > newestHistoryStreamVersion)
        return refuse(QStringLiteral("version %1 unknown").arg(version));
    qint32 count = 0;
    qint32 currentIndex = 0;
    in >> count >> currentIndex;
    if (in.status() != QDataStream::Ok)
        return refuse(QStringLiteral("header cut short"));
    if (count < 1 || count > maxHistoryEntries)
        return refuse(QStringLiteral("entry count %1 out of range").arg(count));
    if (currentIndex < 0 || currentIndex >= count)
        return refuse(QStringLiteral("current index %1 out of range for %2 entries")
                          .arg(currentIndex)
                          .arg(count));

    HistoryOutline outline;
    outline.currentIndex = currentIndex;
    for (int i = 0; i < count; ++i) {
        const HistoryEntry entry = readEntry(in, version);
        if (in.status() != QDataStream::Ok)
            return refuse(QStringLiteral("entry %1 of %2 cut short or damaged").arg(i).arg(count));
        // The addresses stay out of the reason: they are the user's.
        if (!allowed(entry.virtualUrl))
            return refuse(QStringLiteral("entry %1's address is off the platform").arg(i));
        if (!entry.originalRequestUrl.isEmpty() && !allowed(entry.originalRequestUrl))
            return refuse(QStringLiteral("entry %1's original address is off the platform").arg(i));
        QString stateFault;
        if (!checkPageState(entry.pageState, &stateFault))
            return refuse(QStringLiteral("entry %1's page state: %2").arg(i).arg(stateFault));
        outline.addresses << entry.virtualUrl;
    }
    if (!in.atEnd())
        return refuse(QStringLiteral("%1 bytes after the last entry")
                          .arg(stream.size() - in.device()->pos()));
    return outline;
}

} // namespace zv
