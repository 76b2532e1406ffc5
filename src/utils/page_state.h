#pragma once

#include <QByteArray>
#include <QString>

namespace zv {

// The page-state encoding Qt WebEngine 6.4 writes (Chromium's PageState, its
// mojo form): older encodings, which the engine still decodes with counts
// checked against nothing, are refused.
constexpr qint32 enginePageStateVersion = 31;
// Blink keeps at most 1000 sub-frames a page, beside its top frame.
constexpr int maxPageStateFrames = 1001;
// Far deeper than pages nest frames; the engine's decoder and this reader recurse.
constexpr int maxPageStateFrameDepth = 32;

// Reads one back/forward entry's page state (what the engine decodes on the UI
// thread when it is handed the list) as the engine writes it: empty, or of
// enginePageStateVersion with every structure of the size the engine writes,
// laid out in order, read to its end, within maxPageStateFrames frames and
// maxPageStateFrameDepth levels. Refuses a state naming a file (referenced
// files, a file in a request body or in a form control), a top frame off the
// platform and a sub-frame address that is neither on the platform nor blank.
// `why` says why in a few words, without the state's text.
bool checkPageState(const QByteArray& state, QString* why = nullptr);

} // namespace zv
