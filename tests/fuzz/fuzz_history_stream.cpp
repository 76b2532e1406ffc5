// A tab's back/forward list, kept in the session file and checked before the
// engine, which trusts its numbers, is handed it.
#include "fuzz_check.h"

#include "utils/history_stream.h"
#include "utils/navigation.h"

using namespace zv;
using zv::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceLog();
    const QByteArray stream = fuzz::bytesOf(data, size);
    QString why;
    const std::optional<HistoryOutline> outline = checkHistoryStream(stream, &why);
    if (!outline) {
        require(!why.isEmpty(), "a refused list is refused with a reason");
        return 0;
    }
    require(stream.size() <= maxHistoryStreamBytes, "no list over the limit");
    require(outline->count() >= 1 && outline->count() <= maxHistoryEntries,
            "as many entries as the engine keeps, and at least one");
    require(outline->currentIndex >= 0 && outline->currentIndex < outline->count(),
            "the current entry is one of them");
    for (const QUrl& address : outline->addresses)
        require(isAllowedDomain(address.toString(QUrl::FullyEncoded)),
                "every entry's address is on the platform");

    // The list is read to its very end: one byte less is cut short, one more is left over.
    require(!checkHistoryStream(stream.chopped(1)), "a list cut by one byte is refused");
    require(!checkHistoryStream(stream + '\0'), "a list with a byte after it is refused");
    return 0;
}
