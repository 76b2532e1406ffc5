#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Shared by the fuzz targets, which libFuzzer drives in the fuzz build and
// replay_main.cpp drives over the stored corpus in the ordinary one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace zv::fuzz {

// A broken invariant is a crash: the fuzzer keeps its input, and the replay of
// a corpus file that breaks one fails.
inline void require(bool holds, const char* invariant)
{
    if (holds)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

// The input as the parser would get it, without a copy: reads past its end are
// caught by the address sanitizer.
inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The parsers log what they refuse; a million lines a minute would only slow
// the fuzzer down.
inline void silenceLog()
{
    static const bool silenced = [] {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
        return true;
    }();
    Q_UNUSED(silenced);
}

} // namespace zv::fuzz
