// What arrives on the single-instance socket: any process of the user may
// connect and send anything.
#include "fuzz_check.h"

#include "platform/deep_link_source.h"
#include "platform/single_instance.h"
#include "utils/navigation.h"

using namespace zv;
using zv::fuzz::require;
using Result = SingleInstance::Reading::Result;

namespace {

// The monotonic clock as the running app reads it: a day after the machine started.
constexpr std::chrono::milliseconds now{86'400'000};
// The most the app holds from one connection before it gives up on a line.
constexpr qsizetype maxHeld = SingleInstance::maxMessage + 32 + 1;

bool operator==(const SingleInstance::Reading& a, const SingleInstance::Reading& b)
{
    return a.result == b.result && a.message == b.message && a.answer == b.answer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceLog();
    // The app never reads more than it holds.
    const QByteArray received = fuzz::bytesOf(data, size).left(maxHeld);
    const SingleInstance::Reading reading = SingleInstance::readMessage(received, now);

    const qsizetype end = received.indexOf('\n');
    if (end < 0) {
        require(reading.result == Result::Incomplete || reading.result == Result::Refused,
                "nothing is taken before a whole line");
        return 0;
    }
    require(reading.result != Result::Incomplete, "a whole line is decided");
    // Bytes after the line are not read: the answer is the same whenever they came.
    require(SingleInstance::readMessage(received.left(end + 1), now) == reading,
            "what follows the line changes nothing");
    if (reading.result != Result::Taken)
        return 0;

    require(!reading.message.contains(u'\n'), "a message is one line");
    const bool dated = received.startsWith(SingleInstance::deadlineTag);
    require(reading.answer
                == (dated ? SingleInstance::acknowledgement : SingleInstance::plainAcknowledgement),
            "a dated line is answered as one, a plain line as the previous version");

    // A launch sending this message in time has it taken as sent.
    const QByteArray text = reading.message.toUtf8();
    const QByteArray line = SingleInstance::datedLine(text, now);
    if (line.size() - 1 <= SingleInstance::maxMessage) {
        const SingleInstance::Reading sent = SingleInstance::readMessage(line, now);
        require(sent.result == Result::Taken && sent.message == reading.message
                    && sent.answer == SingleInstance::acknowledgement,
                "a message sent in time is taken as it was sent");
    }

    // The running app acts on it: a link, or a request to come forward.
    DeepLinkSource links{QStringList{}};
    int raised = 0;
    QObject::connect(&links, &DeepLinkSource::raiseRequested, [&] { ++raised; });
    QObject::connect(&links, &DeepLinkSource::linkArrived, [&](const QUrl& link) {
        require(link.isValid() && !link.scheme().isEmpty() && !link.host().isEmpty(),
                "only an address arrives as a link");
        if (isAllowedDomain(link.toString(QUrl::FullyEncoded)))
            require(link.scheme() == QLatin1String("https"), "a link the screen opens is https");
    });
    links.takeMessage(reading.message);
    require(raised <= 1, "one message raises the window at most once");
    return 0;
}
