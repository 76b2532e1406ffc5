// Writes the corpus seeds that the app's own code makes: session files by
// SessionFile::encode, back/forward lists field by field as Qt WebEngine 6.4
// streams them, and stored "@Variant(...)" values as QSettings streams them.
// Usage: fuzz_make_seeds tests/fuzz/corpus
#include "models/session_state.h"
#include "services/session_file.h"
#include "utils/history_stream.h"

#include "page_states.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <cstdio>
#include <functional>

using namespace zv;
using namespace Qt::StringLiterals;

namespace {

// mkpath also succeeds when the folder is there already, and WriteOnly empties an old file, so a
// second run replaces the seeds. A write that takes fewer bytes than given counts as a failure.
bool write(const QString& root, const QString& target, const QString& name, const QByteArray& data)
{
    const QString folder = root + u'/' + target;
    QFile file(folder + u'/' + name);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly)
        || file.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

// One field after another, at the stream version the engine writes with.
class Fields {
public:
    explicit Fields(QDataStream::Version version)
        : m_out(&m_data, QIODevice::WriteOnly)
    {
        // Set before the first value goes out, since the version decides how Qt's own types are
        // laid out.
        m_out.setVersion(version);
    }

    // The argument's C++ type picks the bytes written, so callers cast each integer to the width
    // the format needs: qint32 gives four bytes, qint64 eight.
    template <typename T>
    Fields& operator<<(const T& value)
    {
        m_out << value;
        return *this;
    }
    const QByteArray& data() const { return m_data; }

private:
    // Declared before m_out, which writes into it, so the array is built first and destroyed last.
    QByteArray m_data;
    QDataStream m_out;
};

// A back/forward list of `addresses`, as the engine streams it for a tab, each
// entry with the page state `stateOf` gives for its address.
QByteArray history(qint32 version, const QStringList& addresses, qint32 current,
                   const std::function<QByteArray(const QString&)>& stateOf = test::pageStateOf)
{
    Fields out(QDataStream::Qt_6_4);
    out << version << qint32(addresses.size()) << current;
    for (const QString& address : addresses) {
        out << QUrl(address) << QStringLiteral("Sahifa") << stateOf(address) << qint32(0) << false
            << QUrl() << qint32(0) << QUrl(address) << false << qint64(13'350'000'000'000'000)
            << qint32(200);
        if (version >= 4)
            out << QUrl(QStringLiteral("https://zarvona.test/favicon.ico"));
    }
    return out.data();
}

// A value under a key of the preference store, as fuzz_preferences reads it:
// its kind "@Variant(...)", then the variant streamed.
QByteArray storedVariant(const QVariant& value)
{
    Fields out(QDataStream::Qt_4_0);
    out << value;
    // One byte of value 4 stands for the kind; the text "@Variant(" is not part of the seed.
    return QByteArray(1, char(4)) + out.data();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_ROOT\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString savdo = QStringLiteral("https://zarvona.test/savdo");
    const QString order = QStringLiteral("https://hamkor.zarvona.test/buyurtma?id=7");
    const QString design = QStringLiteral("https://chizmakor.zarvona.test/loyiha/3");

    SessionState three;
    three.tabs = {{QUrl(savdo), QStringLiteral("Savdo"), history(4, {savdo}, 0)},
                  {QUrl(order), QStringLiteral("Hamkor Baza"), history(4, {savdo, order}, 1)},
                  {QUrl(design), QStringLiteral("Chizmakor"), QByteArray()}};
    three.currentIndex = 1;
    three.showingHomePage = false;
    SessionState test;
    test.testServers = true;
    test.freshFromRestore = true;
    test.tabs = {{QUrl(QStringLiteral("https://admin-test.zarvona.test/")), QStringLiteral("Admin"),
                  history(3, {QStringLiteral("https://admin-test.zarvona.test/")}, 0)}};
    test.currentIndex = 0;

    const bool written =
        write(root, QStringLiteral("session_file"), QStringLiteral("three_tabs"),
              SessionFile::encode(three))
        && write(root, QStringLiteral("session_file"), QStringLiteral("test_servers"),
                 SessionFile::encode(test))
        && write(root, QStringLiteral("session_file"), QStringLiteral("no_tabs"),
                 SessionFile::encode(SessionState()))
        && write(root, QStringLiteral("history_stream"), QStringLiteral("version_4_two_entries"),
                 history(4, {savdo, order}, 1))
        && write(root, QStringLiteral("history_stream"), QStringLiteral("version_3_one_entry"),
                 history(3, {design}, 0))
        && write(root, QStringLiteral("history_stream"), QStringLiteral("foreign_entry"),
                 history(4, {savdo, QStringLiteral("https://foreign.example/")}, 0))
        && write(root, QStringLiteral("history_stream"), QStringLiteral("fifty_entries"),
                 history(4, QStringList(maxHistoryEntries, savdo), maxHistoryEntries - 1))
        && write(root, QStringLiteral("history_stream"),
                 QStringLiteral("page_state_v25_request_body_count_0x7fffffff"),
                 history(4, {savdo}, 0,
                         [](const QString& address) {
                             return test::legacyPageState(address, 0x7fff'ffff, 0, 0);
                         }))
        && write(root, QStringLiteral("history_stream"),
                 QStringLiteral("page_state_v25_200000_sub_frames_8_levels_deep"),
                 history(4, {savdo}, 0,
                         [](const QString& address) {
                             return test::legacyPageState(address, -1, 200'000, 8, 200'000);
                         }))
        && write(root, QStringLiteral("history_stream"),
                 QStringLiteral("page_state_form_post_and_sub_frame"),
                 history(4, {savdo, order}, 1,
                         [&](const QString& address) {
                             test::SketchPage page;
                             page.top.address = address;
                             page.top.formState = test::typedForm(u"matn"_s);
                             page.top.requestBytes = QList<QByteArray>{"t=matn"};
                             page.top.children = {test::SketchFrame(), test::SketchFrame()};
                             page.top.children[0].address = design;
                             return test::encodePageState(page);
                         }))
        && write(root, QStringLiteral("history_stream"), QStringLiteral("page_state_naming_a_file"),
                 history(4, {savdo}, 0,
                         [](const QString& address) {
                             test::SketchPage page;
                             page.referencedFiles = {u"/etc/shadow"_s};
                             page.top.address = address;
                             return test::encodePageState(page);
                         }))
        && write(root, QStringLiteral("preferences"), QStringLiteral("variant_int"),
                 storedVariant(3))
        && write(root, QStringLiteral("preferences"), QStringLiteral("variant_bool"),
                 storedVariant(true))
        && write(root, QStringLiteral("preferences"), QStringLiteral("variant_text"),
                 storedVariant(QStringLiteral("dark")))
        && write(root, QStringLiteral("preferences"), QStringLiteral("variant_long"),
                 storedVariant(qlonglong(1) << 40));
    return written ? 0 : 1;
}
