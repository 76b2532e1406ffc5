// The session file: read at start from the user's data folder, where anything
// may have been left.
#include "fuzz_check.h"

#include "models/browser_model.h"
#include "services/session_file.h"
#include "utils/navigation.h"

#include <algorithm>

using namespace zv;
using zv::fuzz::require;

namespace {

// The same tabs in the same state. Addresses compare as the engine gets them:
// QUrl's == tells "#" from "%23" in a fragment, which load the same page.
bool same(const SessionState& a, const SessionState& b)
{
    const auto sameTab = [](const SessionTab& x, const SessionTab& y) {
        return x.address.toEncoded() == y.address.toEncoded() && x.serviceName == y.serviceName
               && x.history == y.history;
    };
    return a.testServers == b.testServers && a.currentIndex == b.currentIndex
           && a.showingHomePage == b.showingHomePage && a.freshFromRestore == b.freshFromRestore
           && std::equal(a.tabs.cbegin(), a.tabs.cend(), b.tabs.cbegin(), b.tabs.cend(), sameTab);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceLog();
    QString why;
    const std::optional<SessionState> state = SessionFile::decode(fuzz::bytesOf(data, size), &why);
    if (!state) {
        require(!why.isEmpty(), "a refused file is refused with a reason");
        return 0;
    }
    require(state->tabs.size() <= BrowserModel::maxTabs, "no more tabs than the app keeps");
    require(state->currentIndex >= -1 && state->currentIndex < state->tabs.size(),
            "the current tab is one of the tabs, or none");
    for (const SessionTab& tab : state->tabs) {
        require(tab.address.scheme() == QLatin1String("https"), "every tab's address is https");
        require(isAllowedDomain(tab.address.toString(QUrl::FullyEncoded)),
                "every tab's address is on the platform");
        require(tab.history.size() <= SessionFile::maxHistoryBytes,
                "no history over the checker's limit");
    }

    // What was read is what the app writes back at its next save, and reads again.
    const QByteArray written = SessionFile::encode(*state);
    const std::optional<SessionState> again = SessionFile::decode(written, &why);
    require(again.has_value(), "what the app writes it reads back");
    require(same(*again, *state), "a state read, written and read again is the same");
    require(SessionFile::encode(*again) == written, "the same state is written the same");
    return 0;
}
