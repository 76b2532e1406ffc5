#include "page_states.h"
#include "test_environment.h"

#include "utils/history_stream.h"
#include "utils/page_state.h"

#include <QDataStream>

#include <functional>

using namespace zv;
using namespace zv::test;
using namespace Qt::StringLiterals;

namespace {

// first and second count as platform addresses, second on a sub-domain and with a query; foreign
// is the one the checker must refuse.
const QString first = u"https://zarvona.test/savdo"_s;
const QString second = u"https://hamkor.zarvona.test/buyurtma?id=7"_s;
const QString foreign = u"https://foreign.example/"_s;

// A back/forward list written field by field as the engine writes it, to make
// lists it would never write.
class RawHistory {
public:
    // The version reaches the stream only through header(), so a RawHistory without that call is
    // zero bytes long. It also decides whether entry() writes an icon address.
    explicit RawHistory(qint32 version = newestHistoryStreamVersion)
        : m_version(version)
    {
    }

    template <typename T>
    RawHistory& put(const T& value)
    {
        QDataStream out(&m_data, QIODevice::WriteOnly | QIODevice::Append);
        out.setVersion(QDataStream::Qt_6_4);
        out << value;
        return *this;
    }
    RawHistory& header(qint32 count, qint32 currentIndex)
    {
        return put(m_version).put(count).put(currentIndex);
    }
    // pageState: as the engine writes it for the address, unless given.
    RawHistory& entry(const QString& address, const QString& original = QString(),
                      const std::optional<QByteArray>& pageState = std::nullopt)
    {
        put(QUrl(address)).put(u"Sahifa"_s).put(pageState.value_or(pageStateOf(address)));
        put(qint32(8)).put(false);
        put(QUrl(first)).put(qint32(2)).put(QUrl(original)).put(false);
        put(qint64(13'350'000'000'000'000)).put(qint32(200));
        if (m_version >= 4)
            put(QUrl(u"https://zarvona.test/favicon.ico"_s));
        return *this;
    }
    RawHistory& entries(int count)
    {
        for (int i = 0; i < count; ++i)
            entry(first, first);
        return *this;
    }
    RawHistory& raw(const QByteArray& bytes)
    {
        m_data += bytes;
        return *this;
    }
    const QByteArray& data() const { return m_data; }

private:
    qint32 m_version;
    QByteArray m_data;
};

SketchPage pageAt(const QString& address)
{
    SketchPage page;
    page.top.address = address;
    return page;
}

// A frame with `levels` levels of single sub-frames below it.
SketchFrame nested(int levels)
{
    SketchFrame frame;
    frame.address = first;
    if (levels > 0)
        frame.children = {nested(levels - 1)};
    return frame;
}

// The page state's mojo form changed by `change`, in a sound pickle.
QByteArray withMojo(const QByteArray& state, const std::function<void(QByteArray&)>& change)
{
    QByteArray mojo = state.mid(12);
    change(mojo);
    return Pickle().integer(enginePageStateVersion).data(mojo).bytes();
}

// One entry at `first` with the page state given.
RawHistory entryWith(const QByteArray& pageState)
{
    return RawHistory().header(1, 0).entry(first, first, pageState);
}

} // namespace

class TestHistoryStream : public QObject {
    Q_OBJECT

private slots:
    // refusal: a few words the reason holds; none for a list that is accepted,
    // whose current index and addresses follow.
    void check_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("currentIndex");
        QTest::addColumn<QStringList>("addresses");
        const auto accepted = [](const char* name, const RawHistory& list, int currentIndex,
                                 const QStringList& addresses) {
            QTest::newRow(name) << list.data() << QString() << currentIndex << addresses;
        };
        const auto refused = [](const char* name, const RawHistory& list, const QString& why) {
            QTest::newRow(name) << list.data() << why << -1 << QStringList();
        };
        const RawHistory good = RawHistory().header(2, 1).entry(first, first).entry(second, second);

        accepted("two platform entries", good, 1, {first, second});
        accepted("version 3, without icons", RawHistory(3).header(2, 0).entry(first).entry(second),
                 0, {first, second});
        accepted("as many entries as the engine keeps",
                 RawHistory().header(maxHistoryEntries, 49).entries(maxHistoryEntries), 49,
                 QStringList(maxHistoryEntries, first));

        refused("nothing", RawHistory(), u"no version"_s);
        refused("version 2", RawHistory(2).header(2, 1).entry(first).entry(second),
                u"version 2 unknown"_s);
        refused("version 5", RawHistory(5).header(2, 1).entry(first).entry(second),
                u"version 5 unknown"_s);
        refused("cut in the header", RawHistory().put(newestHistoryStreamVersion).put(qint32(2)),
                u"header cut short"_s);
        refused("count -1", RawHistory().header(-1, 0), u"entry count -1 out of range"_s);
        refused("count 0, as a page that never loaded", RawHistory().header(0, -1),
                u"entry count 0 out of range"_s);
        refused("count past the bound",
                RawHistory().header(maxHistoryEntries + 1, 0).entries(maxHistoryEntries + 1),
                u"entry count 51 out of range"_s);
        refused("current index -2", RawHistory().header(2, -2).entry(first).entry(second),
                u"current index -2 out of range"_s);
        refused("current index = count", RawHistory().header(2, 2).entry(first).entry(second),
                u"current index 2 out of range"_s);
        refused("cut in the middle of an entry",
                RawHistory().header(2, 1).entry(first).put(QUrl(second)).put(u"Sahifa"_s),
                u"entry 1 of 2 cut short"_s);
        refused("fewer entries than counted", RawHistory().header(2, 0).entry(first),
                u"entry 1 of 2 cut short"_s);
        // Qt reads a long field a megabyte at a time, so the length allocates little.
        refused("page state longer than the stream",
                RawHistory()
                    .header(1, 0)
                    .put(QUrl(first))
                    .put(u"Sahifa"_s)
                    .put(quint32(0x7FFF'FFFF))
                    .raw("state"),
                u"entry 0 of 1 cut short"_s);
        refused("entry off the platform", RawHistory().header(2, 0).entry(first).entry(foreign),
                u"entry 1's address is off the platform"_s);
        refused("http platform address",
                RawHistory().header(2, 1).entry(u"http://zarvona.test/savdo"_s).entry(second),
                u"entry 0's address is off the platform"_s);
        refused("no address", RawHistory().header(1, 0).entry(QString()),
                u"entry 0's address is off the platform"_s);
        refused("original address off the platform",
                RawHistory().header(2, 1).entry(first).entry(second, foreign),
                u"entry 1's original address is off the platform"_s);
        refused("trailing garbage", RawHistory(good).raw("zzz"), u"3 bytes after the last entry"_s);

        // What the engine decodes as it reads the list.
        SketchPage everything = pageAt(first);
        everything.top.formState = typedForm(u"yozilgan"_s);
        everything.top.requestBytes = QList<QByteArray>{"t=yozilgan", "&b=2"};
        everything.top.children = {SketchFrame(), SketchFrame(), nested(3)};
        everything.top.children[0].address = second;
        everything.top.children[1].address = u"about:srcdoc"_s;
        accepted("form, request body and sub-frames", entryWith(encodePageState(everything)), 0,
                 {first});
        accepted("no page state, as for an entry never loaded", entryWith(QByteArray()), 0,
                 {first});
        // The engine keeps the address as the page wrote it, unencoded.
        SketchPage rawQuery = pageAt(first + u"?q=a|b&f={1}^"_s);
        rawQuery.top.children = {SketchFrame()};
        rawQuery.top.children[0].address = second + u"#a|b"_s;
        accepted("addresses as the page wrote them", entryWith(encodePageState(rawQuery)), 0,
                 {first});
        SketchPage mostFrames = pageAt(first);
        mostFrames.top.children = QList<SketchFrame>(maxPageStateFrames - 1, SketchFrame());
        accepted("as many frames as Blink keeps", entryWith(encodePageState(mostFrames)), 0,
                 {first});
        SketchPage deepest;
        deepest.top = nested(maxPageStateFrameDepth - 1);
        accepted("frames as deep as allowed", entryWith(encodePageState(deepest)), 0, {first});

        refused("older page state, request body count 0x7fffffff",
                entryWith(legacyPageState(first, 0x7FFF'FFFF, 0, 0)),
                u"entry 0's page state: version 25, not the engine's 31"_s);
        refused("older page state, 200000 sub-frames a level",
                entryWith(legacyPageState(first, -1, 200'000, 3, 200'000)), u"version 25"_s);
        refused("page state of an address alone",
                entryWith(Pickle().integer(-1).data(first.toUtf8()).bytes()), u"version -1"_s);
        SketchPage files = pageAt(first);
        files.referencedFiles = {u"/etc/shadow"_s};
        refused("page state naming files", entryWith(encodePageState(files)),
                u"page state: names files"_s);
        SketchPage fileBody = pageAt(first);
        fileBody.top.requestFiles = {u"/etc/shadow"_s};
        refused("request body naming a file", entryWith(encodePageState(fileBody)),
                u"names files in its request body"_s);
        SketchPage fileForm = pageAt(first);
        fileForm.top.formState = typedForm(u"x"_s);
        fileForm.top.formState[2] = u"2"_s;
        fileForm.top.formState << u"f"_s << u"file"_s << u"2"_s << u"/etc/shadow"_s << u"shadow"_s;
        refused("form naming a file", entryWith(encodePageState(fileForm)),
                u"names files in a form"_s);
        SketchPage damagedForm = pageAt(first);
        damagedForm.top.formState = typedForm(u"x"_s);
        damagedForm.top.formState[5] = u"9"_s;
        refused("damaged form state", entryWith(encodePageState(damagedForm)),
                u"a damaged form state"_s);
        refused("frame off the platform under a platform address",
                entryWith(encodePageState(pageAt(foreign))),
                u"its frame's address is off the platform"_s);
        refused("no frame address", entryWith(encodePageState(SketchPage())),
                u"its frame's address is off the platform"_s);
        const QList<std::pair<const char*, QString>> offThePlatform{
            {"sub-frame off the platform", foreign},
            {"sub-frame of a file", u"file:///etc/shadow"_s},
            {"sub-frame of data", u"data:text/html,x"_s}};
        for (const auto& [name, address] : offThePlatform) {
            SketchPage page = pageAt(first);
            page.top.children = {nested(1)};
            page.top.children[0].children[0].address = address;
            refused(name, entryWith(encodePageState(page)),
                    u"a sub-frame's address is off the platform"_s);
        }
        SketchPage tooManyFrames = pageAt(first);
        tooManyFrames.top.children = QList<SketchFrame>(maxPageStateFrames, SketchFrame());
        refused("more frames than Blink keeps", entryWith(encodePageState(tooManyFrames)),
                u"more than 1001 frames"_s);
        SketchPage tooDeep;
        tooDeep.top = nested(maxPageStateFrameDepth);
        refused("frames nested too deep", entryWith(encodePageState(tooDeep)),
                u"frames nested over 32 deep"_s);
        const QByteArray plain = pageStateOf(first);
        refused("page state with bytes after it",
                entryWith(withMojo(plain, [](QByteArray& mojo) { mojo.append(8, '\0'); })),
                u"8 bytes after its end"_s);
        refused("page state cut short",
                entryWith(withMojo(plain, [](QByteArray& mojo) { mojo.chop(8); })),
                u"past its end"_s);
        refused("page state's length not its own", entryWith(plain + QByteArray(4, '\0')),
                u"a length not its own"_s);
        // The top frame's header follows the page's (24 bytes) and its empty file list (8).
        refused("frame of another version",
                entryWith(withMojo(plain, [](QByteArray& mojo) { mojo[36] = 4; })),
                u"a structure the engine does not write"_s);
        refused("pointer past the end",
                entryWith(withMojo(plain, [](QByteArray& mojo) { mojo[16 + 6] = 1; })),
                u"a pointer out of bounds"_s);
        refused("object after a gap",
                entryWith(withMojo(plain, [](QByteArray& mojo) { mojo[16] = 0x18; })),
                u"an object out of order"_s);
        refused("pointer back to the page",
                entryWith(withMojo(plain,
                                   [](QByteArray& mojo) {
                                       mojo[16] = 0;
                                       mojo[16 + 7] = char(0xFF);
                                   })),
                u"a pointer out of bounds"_s);
        refused(
            "over the byte limit",
            RawHistory().header(1, 0).entry(first, first, QByteArray(maxHistoryStreamBytes, 's')),
            u"over the limit"_s);
    }

    void check()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, refusal);
        QFETCH(int, currentIndex);
        QFETCH(QStringList, addresses);

        // The preset text shows below that accepting a list leaves the caller's string alone.
        QString why = u"untouched"_s;
        const std::optional<HistoryOutline> outline = checkHistoryStream(stream, &why);
        if (!refusal.isEmpty()) {
            QVERIFY(!outline);
            QVERIFY2(why.contains(refusal), qPrintable(why));
            // There is no outline after a refusal, so the comparisons below must not be reached.
            return;
        }
        QVERIFY2(outline, qPrintable(why));
        QCOMPARE(why, u"untouched"_s);
        QCOMPARE(outline->currentIndex, currentIndex);
        QCOMPARE(outline->count(), addresses.size());
        QStringList read;
        for (const QUrl& address : outline->addresses)
            read << address.toString(QUrl::FullyEncoded);
        QCOMPARE(read, addresses);
    }

    // Uses a list that is refused, since only then is there a reason to write and a missing string
    // could matter.
    void reasonIsOptional() { QVERIFY(!checkHistoryStream(RawHistory().header(-1, 0).data())); }
};

ZV_TEST_MAIN(TestHistoryStream, QCoreApplication)
#include "tst_history_stream.moc"
