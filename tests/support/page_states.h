#pragma once

// Page states of a back/forward entry written byte by byte: in the form Qt
// WebEngine 6.4 writes (Chromium's PageState version 31, mojo-encoded), to make
// ones it would never write, and in the older pickle form the engine still
// decodes. Used by the tests and by the fuzz corpus's seed writer.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <optional>

namespace zv::test {

struct SketchFrame {
    std::optional<QString> address;
    // Blink's saved form controls, as the engine stores them.
    QList<std::optional<QString>> formState;
    std::optional<QList<QByteArray>> requestBytes;
    QStringList requestFiles;
    QList<SketchFrame> children;
};

struct SketchPage {
    QStringList referencedFiles;
    SketchFrame top;
};

// A form with one text field holding `typed`, as Blink saves it.
inline QList<std::optional<QString>> typedForm(const QString& typed)
{
    return {QStringLiteral("\n\r?% Blink serialized form state version 10 \n\r=&"),
            QStringLiteral("https://zarvona.test/savdo [t ] #0"),
            QStringLiteral("1"),
            QStringLiteral("t"),
            QStringLiteral("text"),
            QStringLiteral("1"),
            typed};
}

class MojoWriter {
public:
    qsizetype allocate(qsizetype bytes)
    {
        const qsizetype offset = m_data.size();
        m_data.append((bytes + 7) & ~qsizetype(7), '\0');
        return offset;
    }
    template <typename T>
    void put(qsizetype at, T value)
    {
        qToLittleEndian<T>(value, m_data.data() + at);
    }
    qsizetype structure(quint32 bytes, quint32 version)
    {
        const qsizetype at = allocate(bytes);
        put<quint32>(at, bytes);
        put<quint32>(at + 4, version);
        return at;
    }
    qsizetype array(quint32 count, quint32 elementSize)
    {
        const quint32 bytes = 8 + count * elementSize;
        const qsizetype at = allocate(bytes);
        put<quint32>(at, bytes);
        put<quint32>(at + 4, count);
        return at;
    }
    void point(qsizetype from, qsizetype to) { put<quint64>(from, quint64(to - from)); }
    void text16(qsizetype from, const std::optional<QString>& text)
    {
        if (!text)
            return;
        const qsizetype string = structure(16, 0);
        point(from, string);
        const qsizetype units = array(quint32(text->size()), 2);
        point(string + 8, units);
        for (qsizetype i = 0; i < text->size(); ++i)
            put<quint16>(units + 8 + 2 * i, text->at(i).unicode());
    }
    void bytes(qsizetype from, const QByteArray& bytes)
    {
        const qsizetype at = array(quint32(bytes.size()), 1);
        point(from, at);
        m_data.replace(at + 8, bytes.size(), bytes);
    }
    void texts(qsizetype from, const QList<std::optional<QString>>& items)
    {
        const qsizetype at = array(quint32(items.size()), 8);
        point(from, at);
        for (qsizetype i = 0; i < items.size(); ++i)
            text16(at + 8 + 8 * i, items[i]);
    }
    void frame(qsizetype from, const SketchFrame& sketch)
    {
        const qsizetype at = structure(136, 5);
        point(from, at);
        text16(at + 8, sketch.address);
        text16(at + 24, QString());
        texts(at + 40, sketch.formState);
        put<qint32>(at + 52, 1);
        const qsizetype view = structure(56, 1);
        point(at + 56, view);
        point(view + 8, structure(16, 0));
        const qsizetype scroll = structure(16, 0);
        point(view + 16, scroll);
        put<qint32>(scroll + 12, 1234);
        put<double>(view + 24, 1.0);
        put<qint64>(at + 64, 1);
        put<qint64>(at + 72, 2);
        const qsizetype http = structure(32, 0);
        point(at + 80, http);
        if (sketch.requestBytes || !sketch.requestFiles.isEmpty()) {
            const qsizetype body = structure(32, 0);
            point(http + 16, body);
            const QList<QByteArray> parts = sketch.requestBytes.value_or(QList<QByteArray>());
            const qsizetype elements =
                array(quint32(parts.size() + sketch.requestFiles.size()), 16);
            point(body + 8, elements);
            qsizetype element = elements + 8;
            for (const QByteArray& part : parts) {
                put<quint32>(element, 16);
                put<quint32>(element + 4, 1);
                bytes(element + 8, part);
                element += 16;
            }
            for (const QString& file : sketch.requestFiles) {
                put<quint32>(element, 16);
                put<quint32>(element + 4, 2);
                const qsizetype record = structure(40, 0);
                point(element + 8, record);
                text16(record + 8, file);
                point(record + 32, structure(16, 0));
                element += 16;
            }
        }
        const qsizetype children = array(quint32(sketch.children.size()), 8);
        point(at + 88, children);
        for (qsizetype i = 0; i < sketch.children.size(); ++i)
            frame(children + 8 + 8 * i, sketch.children[i]);
        text16(at + 104, QStringLiteral("key"));
        text16(at + 112, QStringLiteral("id"));
    }
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

// Chromium's base::Pickle: a payload length, then 32-bit aligned fields.
class Pickle {
public:
    Pickle& integer(qint32 value)
    {
        QByteArray bytes(4, '\0');
        qToLittleEndian<qint32>(value, bytes.data());
        m_payload += bytes;
        return *this;
    }
    Pickle& integer64(qint64 value)
    {
        QByteArray bytes(8, '\0');
        qToLittleEndian<qint64>(value, bytes.data());
        m_payload += bytes;
        return *this;
    }
    Pickle& data(const QByteArray& bytes)
    {
        integer(qint32(bytes.size()));
        m_payload += bytes;
        m_payload.append((4 - bytes.size() % 4) % 4, '\0');
        return *this;
    }
    // A UTF-16 text, or none (-1).
    Pickle& text16(const std::optional<QString>& text)
    {
        if (!text)
            return integer(-1);
        QByteArray units(text->size() * 2, '\0');
        for (qsizetype i = 0; i < text->size(); ++i)
            qToLittleEndian<quint16>(text->at(i).unicode(), units.data() + 2 * i);
        return data(units);
    }
    Pickle& filler(qsizetype bytes)
    {
        m_payload.append(bytes, '\0');
        return *this;
    }
    QByteArray bytes() const
    {
        QByteArray length(4, '\0');
        qToLittleEndian<quint32>(quint32(m_payload.size()), length.data());
        return length + m_payload;
    }

private:
    QByteArray m_payload;
};

// The form the engine writes.
inline QByteArray encodePageState(const SketchPage& page)
{
    MojoWriter mojo;
    const qsizetype at = mojo.structure(24, 0);
    const qsizetype files = mojo.array(quint32(page.referencedFiles.size()), 8);
    mojo.point(at + 8, files);
    for (qsizetype i = 0; i < page.referencedFiles.size(); ++i)
        mojo.text16(files + 8 + 8 * i, page.referencedFiles[i]);
    mojo.frame(at + 16, page.top);
    return Pickle().integer(31).data(mojo.data()).bytes();
}

inline QByteArray pageStateOf(const QString& address)
{
    SketchPage page;
    page.top.address = address;
    page.top.formState = typedForm(QStringLiteral("yozilgan matn"));
    return encodePageState(page);
}

// One frame of the older pickle form (version 25), without a scroll position,
// with an HTTP body of `bodyElements` elements when that is not negative
// (none of them written), and `children` sub-frames of which only the first is
// written, `depth` levels down. Chromium checks a count only against the
// pickle's length, so `filler` bytes make room for a large one.
inline void legacyFrame(Pickle& pickle, const QString& address, qint32 bodyElements,
                        qint32 children, int depth)
{
    pickle.text16(address).text16(std::nullopt).integer(0);
    pickle.text16(std::nullopt).integer(0);
    pickle.integer64(1).integer64(2).integer(1).integer(0).integer(0);
    if (bodyElements >= 0) {
        pickle.integer(1).integer(bodyElements);
        return;
    }
    pickle.integer(0).text16(std::nullopt);
    if (depth == 0) {
        pickle.integer(0);
        return;
    }
    pickle.integer(children);
    legacyFrame(pickle, address, -1, children, depth - 1);
}

inline QByteArray legacyPageState(const QString& address, qint32 bodyElements, qint32 children,
                                  int depth, qsizetype filler = 0)
{
    Pickle pickle;
    pickle.integer(25).integer(0);
    legacyFrame(pickle, address, bodyElements, children, depth);
    return pickle.filler(filler).bytes();
}

} // namespace zv::test
