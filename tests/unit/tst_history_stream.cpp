/*
 * Builds back/forward lists byte by byte and hands them to checkHistoryStream, which returns an
 * outline or gives a reason for refusing. check_data() fills the table through RawHistory, a
 * chained writer whose calls must follow the order of the format: the header first, then the
 * entries. check() runs one row at a time and takes an empty refusal as the sign of an accepted
 * list. The header's numbers and the entries are written independently, so a row can make them
 * disagree.
 */
#include "test_environment.h"

#include "utils/history_stream.h"

#include <QDataStream>

using namespace zv;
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

    // The argument's type decides the bytes written, so numbers are cast at the call: qint32(8)
    // takes four bytes, a qint64 eight, and a QByteArray gets its length in front.
    template <typename T>
    RawHistory& put(const T& value)
    {
        // A new stream is opened for each value; without Append it would write over the start of
        // the array.
        QDataStream out(&m_data, QIODevice::WriteOnly | QIODevice::Append);
        // The encoding is pinned, so the bytes do not change with the Qt the tests are built
        // against.
        out.setVersion(QDataStream::Qt_6_4);
        out << value;
        return *this;
    }
    RawHistory& header(qint32 count, qint32 currentIndex)
    {
        return put(m_version).put(count).put(currentIndex);
    }
    // The fields must stay in this order, as the format has no tags. The original address may be
    // left empty: the accepted version 3 row does so.
    RawHistory& entry(const QString& address, const QString& original = QString(),
                      const QByteArray& pageState = "state")
    {
        put(QUrl(address)).put(u"Sahifa"_s).put(pageState).put(qint32(8)).put(false);
        put(QUrl(first)).put(qint32(2)).put(QUrl(original)).put(false);
        put(qint64(13'350'000'000'000'000)).put(qint32(200));
        // Lists before version 4 have no icon address; writing one there would shift the fields of
        // the entry after it.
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
    // Adds the bytes as they are, where put() would write a length before them.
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
            // The -1 and the empty list only fill their columns; check() returns before comparing
            // them.
            QTest::newRow(name) << list.data() << why << -1 << QStringList();
        };
        const RawHistory good = RawHistory().header(2, 1).entry(first, first).entry(second, second);

        accepted("two platform entries", good, 1, {first, second});
        accepted("version 3, without icons", RawHistory(3).header(2, 0).entry(first).entry(second),
                 0, {first, second});
        // The highest values that pass: the bound is 50, so index 49 is the last entry.
        accepted("as many entries as the engine keeps",
                 RawHistory().header(maxHistoryEntries, 49).entries(maxHistoryEntries), 49,
                 QStringList(maxHistoryEntries, first));

        refused("nothing", RawHistory(), u"no version"_s);
        refused("version 2", RawHistory(2).header(2, 1).entry(first).entry(second),
                u"version 2 unknown"_s);
        refused("version 5", RawHistory(5).header(2, 1).entry(first).entry(second),
                u"version 5 unknown"_s);
        // Version and count are there, eight bytes, but the current index is missing.
        refused("cut in the header", RawHistory().put(newestHistoryStreamVersion).put(qint32(2)),
                u"header cut short"_s);
        refused("count -1", RawHistory().header(-1, 0), u"entry count -1 out of range"_s);
        // The index is out of range too, yet the reason must name the count.
        refused("count 0, as a page that never loaded", RawHistory().header(0, -1),
                u"entry count 0 out of range"_s);
        // All 51 entries are really written, so the count is refused for its size and not for
        // missing data.
        refused("count past the bound",
                RawHistory().header(maxHistoryEntries + 1, 0).entries(maxHistoryEntries + 1),
                u"entry count 51 out of range"_s);
        refused("current index -2", RawHistory().header(2, -2).entry(first).entry(second),
                u"current index -2 out of range"_s);
        // Indexes run from 0 to count - 1, so with two entries 2 is the first one too high.
        refused("current index = count", RawHistory().header(2, 2).entry(first).entry(second),
                u"current index 2 out of range"_s);
        // The second entry stops after its title. Entries are numbered from 0, hence "entry 1 of
        // 2".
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
        // The current index points at the good entry, which shows that the others are checked as
        // well.
        refused("entry off the platform", RawHistory().header(2, 0).entry(first).entry(foreign),
                u"entry 1's address is off the platform"_s);
        refused("http platform address",
                RawHistory().header(2, 1).entry(u"http://zarvona.test/savdo"_s).entry(second),
                u"entry 0's address is off the platform"_s);
        // An empty address is refused here, although an empty original address is accepted.
        refused("no address", RawHistory().header(1, 0).entry(QString()),
                u"entry 0's address is off the platform"_s);
        refused("original address off the platform",
                RawHistory().header(2, 1).entry(first).entry(second, foreign),
                u"entry 1's original address is off the platform"_s);
        refused("trailing garbage", RawHistory(good).raw("zzz"), u"3 bytes after the last entry"_s);
        // The page state alone is as long as the whole limit, so the fields around it push the
        // stream over.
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
