#include "utils/page_state.h"

#include "utils/navigation.h"

#include <QList>
#include <QUrl>
#include <QtEndian>

#include <optional>

namespace zv {

namespace {

// Each structure's size (its 8-byte header included) and version as the engine
// writes them (blink.mojom.PageState and its parts).
struct Shape {
    quint32 bytes;
    quint32 version;
};
constexpr Shape pageShape{24, 0};
constexpr Shape frameShape{136, 5};
constexpr Shape viewShape{56, 1};
constexpr Shape pointShape{16, 0};
constexpr Shape httpBodyShape{32, 0};
constexpr Shape requestBodyShape{32, 0};
constexpr Shape string16Shape{16, 0};
constexpr quint32 elementBytes = 16;
constexpr quint32 pointerBytes = 8;

// A request body element's kind; only bytes name no file or blob.
constexpr quint32 bytesElement = 1;
constexpr quint32 fileElement = 2;
constexpr quint32 fileSystemElement = 3;

constexpr qint32 lastReferrerPolicy = 8;
constexpr quint32 lastScrollRestoration = 1;

constexpr qsizetype aligned(qsizetype bytes)
{
    return (bytes + 7) & ~qsizetype(7);
}

using Text = std::optional<QString>;

// Reads the mojo form as the engine lays it out: every object right after the
// one before, in reading order, so each byte is read once and the whole takes
// time in proportion to its size.
class PageStateReader {
public:
    PageStateReader(const char* data, qsizetype size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool read()
    {
        if (!structure(0, pageShape))
            return false;
        const std::optional<quint32> files = arrayAt(pointer(8, "referenced files"), pointerBytes);
        if (!files)
            return false;
        if (*files > 0)
            return fail(QStringLiteral("names files"));
        const std::optional<qsizetype> top = pointer(16, "top frame");
        if (!top || !frame(*top, 1))
            return false;
        if (m_next != m_size)
            return fail(QStringLiteral("%1 bytes after its end").arg(m_size - m_next));
        return true;
    }

    const QString& fault() const { return m_fault; }

private:
    bool fail(const QString& reason)
    {
        if (m_fault.isEmpty())
            m_fault = reason;
        return false;
    }

    template <typename T>
    T at(qsizetype offset) const
    {
        return qFromLittleEndian<T>(m_data + offset);
    }

    // Where the pointer at `from` leads; none when it is null (then `what`
    // names the refusal if it may not be) or leads outside.
    std::optional<qsizetype> pointer(qsizetype from, const char* what, bool nullable = false)
    {
        if (!m_fault.isEmpty())
            return std::nullopt;
        const quint64 relative = at<quint64>(from);
        if (relative == 0) {
            if (!nullable)
                fail(QStringLiteral("no %1").arg(QLatin1String(what)));
            return std::nullopt;
        }
        if (relative % 8 != 0 || relative >= quint64(m_size - from)) {
            fail(QStringLiteral("a pointer out of bounds"));
            return std::nullopt;
        }
        return from + qsizetype(relative);
    }

    bool claim(qsizetype offset, qsizetype bytes)
    {
        if (bytes > m_size - offset)
            return fail(QStringLiteral("an object past its end"));
        m_next = offset + aligned(bytes);
        return true;
    }

    // The next object starts where the one before ended.
    bool header(qsizetype offset)
    {
        if (offset != m_next)
            return fail(QStringLiteral("an object out of order"));
        if (m_size - offset < 8)
            return fail(QStringLiteral("cut short"));
        return true;
    }

    bool structure(qsizetype offset, Shape shape)
    {
        if (!header(offset))
            return false;
        if (at<quint32>(offset) != shape.bytes || at<quint32>(offset + 4) != shape.version)
            return fail(QStringLiteral("a structure the engine does not write"));
        return claim(offset, shape.bytes);
    }

    std::optional<quint32> arrayAt(std::optional<qsizetype> offset, quint32 elementSize)
    {
        if (!offset || !header(*offset))
            return std::nullopt;
        const quint32 bytes = at<quint32>(*offset);
        const quint32 count = at<quint32>(*offset + 4);
        if (bytes != 8 + quint64(count) * elementSize) {
            fail(QStringLiteral("an array of the wrong size"));
            return std::nullopt;
        }
        if (!claim(*offset, bytes))
            return std::nullopt;
        return count;
    }

    // A UTF-16 text (mojo_base.mojom.String16).
    std::optional<Text> text16(qsizetype from, const char* what, bool nullable = true)
    {
        const std::optional<qsizetype> offset = pointer(from, what, nullable);
        if (!offset)
            return m_fault.isEmpty() ? std::optional<Text>(Text()) : std::nullopt;
        if (!structure(*offset, string16Shape))
            return std::nullopt;
        const std::optional<qsizetype> units = pointer(*offset + 8, what);
        const std::optional<quint32> count = arrayAt(units, 2);
        if (!count)
            return std::nullopt;
        const qsizetype first = *units + 8;
        QString result(qsizetype(*count), Qt::Uninitialized);
        for (quint32 i = 0; i < *count; ++i)
            result[i] = QChar(at<quint16>(first + 2 * i));
        return Text(result);
    }

    // Bytes or a UTF-8 text, which nothing here reads.
    bool bytes(qsizetype from, const char* what, bool nullable)
    {
        const std::optional<qsizetype> offset = pointer(from, what, nullable);
        if (!offset)
            return m_fault.isEmpty();
        return arrayAt(offset, 1).has_value();
    }

    bool point(qsizetype from, const char* what, bool nullable)
    {
        const std::optional<qsizetype> offset = pointer(from, what, nullable);
        if (!offset)
            return m_fault.isEmpty();
        return structure(*offset, pointShape);
    }

    bool frame(qsizetype offset, int depth)
    {
        if (++m_frames > maxPageStateFrames)
            return fail(QStringLiteral("more than %1 frames").arg(maxPageStateFrames));
        if (depth > maxPageStateFrameDepth)
            return fail(QStringLiteral("frames nested over %1 deep").arg(maxPageStateFrameDepth));
        if (!structure(offset, frameShape))
            return false;
        const std::optional<Text> address = text16(offset + 8, "address");
        if (!address)
            return false;
        if (!addressAllowed(*address, depth == 1))
            return fail(depth == 1 ? QStringLiteral("its frame's address is off the platform")
                                   : QStringLiteral("a sub-frame's address is off the platform"));
        if (!text16(offset + 16, "referrer") || !text16(offset + 24, "target")
            || !text16(offset + 32, "state object") || !formState(offset + 40))
            return false;
        if (at<quint32>(offset + 48) > lastScrollRestoration)
            return fail(QStringLiteral("an unknown scroll restoration"));
        const qint32 referrerPolicy = at<qint32>(offset + 52);
        if (referrerPolicy < 0 || referrerPolicy > lastReferrerPolicy)
            return fail(QStringLiteral("an unknown referrer policy"));
        if (!viewState(offset + 56) || !httpBody(offset + 80) || !children(offset + 88, depth))
            return false;
        return bytes(offset + 96, "initiator", true) && text16(offset + 104, "navigation key")
               && text16(offset + 112, "navigation id") && text16(offset + 120, "navigation state");
    }

    // The engine keeps an address as the page wrote it ("?q=a|b"); it is judged
    // encoded, as a navigation to it is.
    static bool onPlatform(const QString& address)
    {
        return isAllowedDomain(QUrl(address).toString(QUrl::FullyEncoded));
    }

    static bool addressAllowed(const Text& address, bool top)
    {
        if (top)
            return address && onPlatform(*address);
        // A frame not yet navigated, or one of the page's own making.
        if (!address || address->isEmpty() || *address == QLatin1String("about:srcdoc"))
            return true;
        return onPlatform(*address);
    }

    bool viewState(qsizetype from)
    {
        const std::optional<qsizetype> offset = pointer(from, "view state", true);
        if (!offset)
            return m_fault.isEmpty();
        return structure(*offset, viewShape) && point(*offset + 8, "viewport offset", false)
               && point(*offset + 16, "scroll offset", false)
               && text16(*offset + 32, "scroll anchor")
               && point(*offset + 40, "scroll anchor offset", true);
    }

    bool httpBody(qsizetype from)
    {
        const std::optional<qsizetype> offset = pointer(from, "request");
        if (!offset || !structure(*offset, httpBodyShape) || !text16(*offset + 8, "content type"))
            return false;
        const std::optional<qsizetype> body = pointer(*offset + 16, "request body", true);
        if (!body)
            return m_fault.isEmpty();
        if (!structure(*body, requestBodyShape))
            return false;
        const std::optional<qsizetype> elements = pointer(*body + 8, "elements");
        const std::optional<quint32> count = arrayAt(elements, elementBytes);
        if (!count)
            return false;
        const qsizetype first = *elements + 8;
        for (quint32 i = 0; i < *count; ++i) {
            const qsizetype element = first + qsizetype(i) * elementBytes;
            const quint32 tag = at<quint32>(element + 4);
            if (at<quint32>(element) != elementBytes)
                return fail(QStringLiteral("an empty request body element"));
            if (tag == fileElement || tag == fileSystemElement)
                return fail(QStringLiteral("names files in its request body"));
            if (tag != bytesElement)
                return fail(QStringLiteral("a request body element the engine does not write"));
            if (!bytes(element + 8, "request bytes", false))
                return false;
        }
        return true;
    }

    bool children(qsizetype from, int depth)
    {
        const std::optional<qsizetype> offset = pointer(from, "sub-frames");
        const std::optional<quint32> count = arrayAt(offset, pointerBytes);
        if (!count)
            return false;
        for (quint32 i = 0; i < *count; ++i) {
            const std::optional<qsizetype> child =
                pointer(*offset + 8 + qsizetype(i) * pointerBytes, "sub-frame");
            if (!child || !frame(*child, depth + 1))
                return false;
        }
        return true;
    }

    // The form controls' values as Blink saves them: a signature, then per form
    // its key, its control count, and per control its name, its type, a value
    // count and the values. A file control's values are file paths.
    bool formState(qsizetype from)
    {
        const std::optional<qsizetype> offset = pointer(from, "form state");
        const std::optional<quint32> count = arrayAt(offset, pointerBytes);
        if (!count)
            return false;
        QList<Text> items;
        items.reserve(*count);
        for (quint32 i = 0; i < *count; ++i) {
            const std::optional<Text> item = text16(*offset + 8 + qsizetype(i) * pointerBytes, "");
            if (!item)
                return false;
            items << *item;
        }
        return formStateNamesNoFile(items);
    }

    bool formStateNamesNoFile(const QList<Text>& items)
    {
        if (items.isEmpty())
            return true;
        const qsizetype size = items.size();
        const auto number = [&](qsizetype i) -> std::optional<qsizetype> {
            bool ok = false;
            const uint value = i < size && items[i] ? items[i]->toUInt(&ok) : 0;
            return ok ? std::optional<qsizetype>(value) : std::nullopt;
        };
        const QString damaged = QStringLiteral("a damaged form state");
        if (!items[0])
            return fail(damaged);
        qsizetype i = 1;
        while (i < size) {
            if (!items[i++])
                return fail(damaged);
            const std::optional<qsizetype> controls = number(i++);
            if (!controls)
                return fail(damaged);
            for (qsizetype c = 0; c < *controls; ++c) {
                if (i + 2 >= size || !items[i] || !items[i + 1])
                    return fail(damaged);
                const bool file = *items[i + 1] == QLatin1String("file");
                const std::optional<qsizetype> values = number(i + 2);
                i += 3;
                if (!values || *values > size - i)
                    return fail(damaged);
                if (file && *values > 0)
                    return fail(QStringLiteral("names files in a form"));
                i += *values;
            }
        }
        return true;
    }

    const char* m_data;
    qsizetype m_size;
    qsizetype m_next = 0;
    int m_frames = 0;
    QString m_fault;
};

} // namespace

bool checkPageState(const QByteArray& state, QString* why)
{
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (state.isEmpty())
        return true;
    // A base::Pickle: its payload's length, the version, then the mojo form's
    // length and bytes.
    constexpr qsizetype head = 12;
    if (state.size() < head)
        return refuse(QStringLiteral("cut short"));
    const char* data = state.constData();
    if (qFromLittleEndian<quint32>(data) != quint64(state.size() - 4))
        return refuse(QStringLiteral("a length not its own"));
    const qint32 version = qFromLittleEndian<qint32>(data + 4);
    if (version != enginePageStateVersion)
        return refuse(QStringLiteral("version %1, not the engine's %2")
                          .arg(version)
                          .arg(enginePageStateVersion));
    const qint32 length = qFromLittleEndian<qint32>(data + 8);
    if (length < 8 || length % 8 != 0 || length != state.size() - head)
        return refuse(QStringLiteral("a length not its own"));
    PageStateReader reader(data + head, length);
    if (!reader.read())
        return refuse(reader.fault());
    return true;
}

} // namespace zv
