// What a macOS bundle is made of, checked where the build runs: the property list
// as CMake renders it from runner/Info.plist.in, and the .icns drawn at build time.
#include "test_environment.h"

#include "config/app_identity.h"

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#include <QtEndian>

using namespace zv;
using namespace Qt::StringLiterals;

namespace {

// A property list's top-level dictionary, or an error. Only what Info.plist uses:
// strings and booleans; anything else is an error too.
std::pair<QVariantMap, QString> readPropertyList(const QByteArray& data)
{
    // The key variable carries the reader's state between tokens: empty means no key is waiting
    // for its value. Each key must therefore be followed by exactly one value.
    QXmlStreamReader xml(data);
    QVariantMap map;
    QString key;
    bool inDict = false;
    bool sawDoctype = false;
    // atEnd() also turns true once the reader meets malformed XML, so the loop ends there and the
    // error is picked up after it.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            sawDoctype = xml.text().contains(u"-//Apple//DTD PLIST 1.0//EN"_s);
            break;
        case QXmlStreamReader::StartElement: {
            const auto name = xml.name();
            if (name == u"plist"_s) {
                if (xml.attributes().value(u"version"_s) != u"1.0"_s)
                    return {{}, u"plist version is not 1.0"_s};
            } else if (name == u"dict"_s) {
                // inDict is never cleared, so a second dictionary is refused even when it follows
                // the first instead of sitting inside it.
                if (inDict)
                    return {{}, u"nested dictionaries"_s};
                inDict = true;
            } else if (name == u"key"_s) {
                if (!key.isEmpty())
                    return {{}, u"two keys in a row: "_s + key};
                // readElementText() reads through the closing tag, so the next token is already
                // past this key.
                key = xml.readElementText();
                if (key.isEmpty() || map.contains(key))
                    return {{}, u"empty or repeated key "_s + key};
            } else if (name == u"string"_s || name == u"true"_s || name == u"false"_s) {
                if (key.isEmpty())
                    return {{}, u"a value without a key"_s};
                // A boolean is carried by the element's name, so nothing is read from it; its end
                // tag falls to the default case.
                const QVariant value = name == u"string"_s ? QVariant(xml.readElementText())
                                                           : QVariant(name == u"true"_s);
                // The exchange empties key while handing it to the map. Without that, the next key
                // would be reported as two in a row.
                map.insert(std::exchange(key, QString()), value);
            } else {
                return {{}, u"unexpected element "_s + name.toString()};
            }
            break;
        }
        default:
            break;
        }
    }
    // Parse errors come first, since a document cut short could also lack a doctype or leave a key
    // waiting, and those messages would hide the cause.
    if (xml.hasError())
        return {{}, xml.errorString()};
    if (!sawDoctype)
        return {{}, u"no property-list doctype"_s};
    if (!key.isEmpty())
        return {{}, u"a key without a value: "_s + key};
    return {map, {}};
}

QByteArray readAll(const char* path)
{
    QFile file(QString::fromUtf8(path));
    // A file that cannot be opened and an empty file give the same empty array, so callers check
    // the size before going on.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestBundleFiles : public QObject {
    Q_OBJECT

private slots:
    // One row per key, so a wrong value fails under its own name. Expected values keep the type
    // the reader produces: text for strings, bool for true and false.
    void infoPlistIsAValidPropertyListWithTheAppsValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        const AppIdentity& identity = appIdentity();
        QTest::newRow("identifier") << u"CFBundleIdentifier"_s << QVariant(identity.id);
        QTest::newRow("executable") << u"CFBundleExecutable"_s << QVariant(identity.name);
        QTest::newRow("name") << u"CFBundleName"_s << QVariant(identity.name);
        QTest::newRow("version") << u"CFBundleShortVersionString"_s
                                 << QVariant(QStringLiteral(ZV_PROJECT_VERSION));
        QTest::newRow("build") << u"CFBundleVersion"_s
                               << QVariant(QStringLiteral(ZV_PROJECT_VERSION));
        QTest::newRow("icon") << u"CFBundleIconFile"_s << QVariant(u"zarvona-uz.icns"_s);
        QTest::newRow("minimum system") << u"LSMinimumSystemVersion"_s << QVariant(u"11.0"_s);
        QTest::newRow("high resolution") << u"NSHighResolutionCapable"_s << QVariant(true);
        QTest::newRow("package type") << u"CFBundlePackageType"_s << QVariant(u"APPL"_s);
    }

    void infoPlistIsAValidPropertyListWithTheAppsValues()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        const QByteArray data = readAll(ZV_INFO_PLIST);
        QVERIFY(!data.isEmpty());
        // Looks for both CMake placeholder forms, ${NAME} and @NAME@. The test is on bare
        // characters, so an @ anywhere in the property list fails it, even in ordinary text.
        QVERIFY2(!data.contains("${") && !data.contains('@'), "a value was left unfilled");
        const auto [map, error] = readPropertyList(data);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A missing key yields an invalid QVariant, which differs from each expected value, so
        // absence fails here too.
        QCOMPARE(map.value(key), value);
    }

    void theVersionIsTheProjects()
    {
        QCOMPARE(appIdentity().version, QStringLiteral(ZV_PROJECT_VERSION));
    }

    // The images macOS asks of an app icon: 16, 32, 128, 256 and 512 points, each at
    // 1x and 2x, under the element types Apple's iconutil gives them.
    void iconHoldsEverySizeMacOsAsksFor()
    {
        const QByteArray data = readAll(ZV_ICNS);
        // The file starts with eight bytes, a four-byte magic and a four-byte length. This check
        // keeps the two reads below within the data.
        QVERIFY(data.size() > 8);
        QCOMPARE(data.left(4), QByteArray("icns"));
        // The big-endian length counts the whole file, its own header included, so a truncated
        // file or trailing bytes fail.
        QCOMPARE(qsizetype(qFromBigEndian<quint32>(data.constData() + 4)), data.size());
        QMap<QByteArray, int> found; // element type: its image's width and height
        // Elements follow one another from offset 8. Each length must exceed 8, so the offset
        // always moves forward and the loop ends.
        for (qsizetype at = 8; at < data.size();) {
            QVERIFY(at + 8 <= data.size());
            const QByteArray type = data.mid(at, 4);
            const auto length = qsizetype(qFromBigEndian<quint32>(data.constData() + at + 4));
            // An element's length includes its own eight-byte header: a length of 108 means 100
            // bytes of image. The type is the failure message, so it names the bad element.
            QVERIFY2(length > 8 && at + length <= data.size(), type.constData());
            const QImage image = QImage::fromData(data.mid(at + 8, length - 8), "PNG");
            QVERIFY2(!image.isNull() && image.width() == image.height(), type.constData());
            // Inserting a repeated type would silently replace the first entry, so duplicates are
            // caught beforehand.
            QVERIFY2(!found.contains(type), type.constData());
            found.insert(type, image.width());
            at += length;
        }
        // Keyed by type because sizes repeat: ic11 is 16 points at 2x and icp5 is 32 points at 1x,
        // both 32 pixels wide. Comparing whole maps fails on a missing type, an extra one or a
        // wrong size.
        const QMap<QByteArray, int> expected{
            {"icp4", 16},  {"ic11", 32},  {"icp5", 32},  {"ic12", 64},  {"ic07", 128},
            {"ic13", 256}, {"ic08", 256}, {"ic14", 512}, {"ic09", 512}, {"ic10", 1024}};
        QCOMPARE(found, expected);
    }
};

ZV_TEST_MAIN(TestBundleFiles, QGuiApplication)
#include "tst_bundle_files.moc"
