#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace zv {

// The stream versions Qt WebEngine 6.4 reads back; it writes the newest, which
// adds each entry's icon address.
constexpr qint32 oldestHistoryStreamVersion = 3;
constexpr qint32 newestHistoryStreamVersion = 4;
// The engine keeps at most 50 entries a tab (Chromium's session history cap),
// so it never streams more.
constexpr int maxHistoryEntries = 50;
// Room for 50 entries with their page states; a longer stream is refused unread.
constexpr qsizetype maxHistoryStreamBytes = 2 * 1024 * 1024;

// What a back/forward list holds: its entries' addresses, oldest first, and
// the one the tab shows.
struct HistoryOutline {
    int currentIndex = -1;
    QList<QUrl> addresses;

    int count() const { return int(addresses.size()); }
};

// Reads a tab's back/forward list as Qt WebEngine 6.4 streams it (out <<
// *page->history(), at QDataStream::Qt_6_4) before the engine is handed it: the
// engine trusts the stream's numbers, and a count or index out of range aborts
// the process or leaves it in an undefined state. Accepts only a stream of a
// version the engine reads, of 1 to maxHistoryEntries complete entries and a
// current index among them, read to its very end, whose every entry's address
// (and original address, when there is one) the navigation policy allows, and
// whose every page state checkPageState() accepts. Otherwise none, and `why` says why in a few
// words for the log.
std::optional<HistoryOutline> checkHistoryStream(const QByteArray& stream, QString* why = nullptr);

} // namespace zv
