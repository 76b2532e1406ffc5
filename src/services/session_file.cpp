#include "services/session_file.h"

#include "utils/log.h"
#include "utils/navigation.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zv {

namespace {

// Fixed, so a file stays readable whatever Qt reads it.
constexpr auto streamVersion = QDataStream::Qt_6_4;

// The navigation policy also lets about:blank through; a blank tab is not worth
// reopening.
bool isPlatformAddress(const QUrl& address)
{
    return address.isValid() && address.scheme() == QLatin1String("https")
           && isAllowedDomain(address.toString(QUrl::FullyEncoded));
}

// One rule for reading and writing, the address measured as it is written: raw
// UTF-8 within the limit can be over it once percent-encoded, and such a tab
// would be reopened only to be lost at the next save.
bool isKeptAddress(const QUrl& address)
{
    return isPlatformAddress(address) && address.toEncoded().size() <= SessionFile::maxAddressBytes;
}

// The current index once only the kept tabs remain: a current tab left out
// passes to the next kept tab, else to the last one, as closing it would.
int keptIndex(const QList<bool>& kept, int current)
{
    if (current < 0 || current >= kept.size())
        return -1;
    const auto before = int(std::count(kept.cbegin(), kept.cbegin() + current, true));
    if (kept.at(current))
        return before;
    const auto total = int(std::count(kept.cbegin(), kept.cend(), true));
    return std::min(before, total - 1);
}

void writeBytes(QDataStream& out, const QByteArray& bytes)
{
    out << quint32(bytes.size());
    out.writeRawData(bytes.constData(), int(bytes.size()));
}

// Reads the fields in order; the first thing wrong is kept as the error and
// every later read gives nothing.
class Parser {
public:
    explicit Parser(const QByteArray& data)
        : m_in(data)
    {
        m_in.setVersion(streamVersion);
    }

    template <typename T>
    T number()
    {
        T value{};
        if (!ok())
            return value;
        m_in >> value;
        if (m_in.status() != QDataStream::Ok)
            fail(QStringLiteral("the file ends early"));
        return ok() ? value : T{};
    }

    bool flag()
    {
        const auto value = number<quint8>();
        if (value > 1)
            fail(QStringLiteral("a flag of %1").arg(value));
        return value == 1;
    }

    QByteArray bytes(qsizetype max, const QString& what)
    {
        const auto size = number<quint32>();
        if (!ok())
            return {};
        if (size > quint64(max)) {
            fail(QStringLiteral("%1 of %2 bytes, over %3").arg(what).arg(size).arg(max));
            return {};
        }
        QByteArray value(qsizetype(size), Qt::Uninitialized);
        if (m_in.readRawData(value.data(), int(size)) != int(size)) {
            fail(QStringLiteral("the file ends early"));
            return {};
        }
        return value;
    }

    QString text(qsizetype max, const QString& what)
    {
        const QByteArray utf8 = bytes(max, what);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString value = decoder(utf8);
        if (decoder.hasError())
            fail(what + QStringLiteral(" that is not UTF-8"));
        return ok() ? value : QString();
    }

    bool atEnd() const { return m_in.atEnd(); }
    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    void fail(const QString& error)
    {
        if (m_error.isEmpty())
            m_error = error;
    }

private:
    QDataStream m_in;
    QString m_error;
};

bool failWith(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

enum class Opened { Missing, Read, Refused };

#ifdef Q_OS_UNIX
QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("of another kind");
}
#endif

// Reads a regular file only: a link is not followed (it could lead anywhere), and
// a FIFO or a device is never waited on, since the UI thread reads this at start.
Opened readRegularFile(const QString& path, QByteArray* data, QString* why)
{
    const qsizetype max = SessionFile::maxFileBytes;
#ifdef Q_OS_UNIX
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return Opened::Missing;
        // ELOOP is Linux's and macOS's answer for a link, EMLINK FreeBSD's.
        failWith(why, error == ELOOP || error == EMLINK ? QStringLiteral("a link, not followed")
                                                        : errorText(error));
        return Opened::Refused;
    }
    struct stat status {};
    QString refusal;
    if (::fstat(fd, &status) != 0)
        refusal = errorText(errno);
    else if (!S_ISREG(status.st_mode))
        refusal = kindOf(status.st_mode) + QStringLiteral(", not a regular file");
    QFile file;
    if (refusal.isEmpty() && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        refusal = file.errorString();
    if (!refusal.isEmpty()) {
        ::close(fd); // not the file's yet
        failWith(why, refusal);
        return Opened::Refused;
    }
    const qint64 size = status.st_size;
#else
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Opened::Missing;
    QFile file(path);
    if (!info.isFile() || info.isSymLink() || !file.open(QIODevice::ReadOnly)) {
        failWith(why, info.isFile() && !info.isSymLink() ? file.errorString()
                                                         : QStringLiteral("not a regular file"));
        return Opened::Refused;
    }
    const qint64 size = info.size();
#endif
    if (size > max) {
        failWith(why, QStringLiteral("%1 bytes, over %2").arg(size).arg(max));
        return Opened::Refused;
    }
    *data = file.read(max + 1);
    if (file.error() != QFileDevice::NoError) {
        failWith(why, file.errorString());
        return Opened::Refused;
    }
    return Opened::Read;
}

bool entryExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Renames the entry itself, a link included (never what it points to), and never
// over another one. Only this app, which runs once per user, names entries here,
// so nothing comes between the look and the rename.
bool renameEntry(const QString& from, const QString& to, QString* why)
{
    if (entryExists(to))
        return failWith(why, to + QStringLiteral(" is there already"));
#ifdef Q_OS_UNIX
    // Unlike QFile::rename(), never falls back to opening and copying the file,
    // which for a FIFO would wait for ever.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return failWith(why, errorText(errno));
#else
    QFile file(from);
    return file.rename(to) || failWith(why, file.errorString());
#endif
}

// A link goes, not what it points to. No entry is fine too.
bool removeEntry(const QString& path, QString* why)
{
    QFile file(path);
    return !entryExists(path) || file.remove() || failWith(why, file.errorString());
}

// A copy set aside under a name of the app's own, a folder too.
bool dropCopy(const QString& path, QString* why)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        return QDir(path).removeRecursively()
               || failWith(why, QStringLiteral("cannot remove the folder ") + path);
    }
    return removeEntry(path, why);
}

} // namespace

QString SessionFile::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString SessionFile::path(const QString& folder)
{
    return QDir(folder).filePath(fileName);
}

QByteArray SessionFile::encode(const SessionState& state)
{
    QList<SessionTab> tabs;
    QList<bool> kept;
    for (const SessionTab& tab : state.tabs) {
        const bool keep = tabs.size() < BrowserModel::maxTabs && isKeptAddress(tab.address);
        kept << keep;
        if (keep)
            tabs << tab;
    }

    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    out << magic << formatVersion;
    out << quint8(state.testServers) << quint8(state.showingHomePage)
        << quint8(state.freshFromRestore);
    out << qint32(keptIndex(kept, state.currentIndex)) << quint32(tabs.size());
    for (const SessionTab& tab : std::as_const(tabs)) {
        writeBytes(out, tab.address.toEncoded());
        // A name or history too large to be read back is dropped, not the tab.
        const QByteArray name = tab.serviceName.toUtf8();
        writeBytes(out, name.size() <= maxServiceNameBytes ? name : QByteArray());
        writeBytes(out, tab.history.size() <= maxHistoryBytes ? tab.history : QByteArray());
    }
    return data;
}

std::optional<SessionState> SessionFile::decode(const QByteArray& data, QString* why)
{
    Parser in(data);
    const auto refuse = [&](const QString& reason) -> std::optional<SessionState> {
        in.fail(reason);
        failWith(why, in.error());
        return std::nullopt;
    };
    if (in.number<quint32>() != magic || !in.ok())
        return refuse(QStringLiteral("not a session file"));
    if (const auto version = in.number<quint16>(); version != formatVersion)
        return refuse(QStringLiteral("format version %1, not %2").arg(version).arg(formatVersion));

    SessionState state;
    state.testServers = in.flag();
    state.showingHomePage = in.flag();
    state.freshFromRestore = in.flag();
    const auto current = in.number<qint32>();
    const auto count = in.number<quint32>();
    if (!in.ok())
        return refuse(in.error());
    if (count > quint32(BrowserModel::maxTabs))
        return refuse(QStringLiteral("%1 tabs, over %2").arg(count).arg(BrowserModel::maxTabs));
    if (current < -1 || current >= qint64(count))
        return refuse(QStringLiteral("current tab %1 of %2").arg(current).arg(count));

    QList<bool> kept;
    for (quint32 i = 0; i < count; ++i) {
        SessionTab tab;
        tab.address = QUrl::fromEncoded(in.bytes(maxAddressBytes, QStringLiteral("an address")),
                                        QUrl::StrictMode);
        tab.serviceName = in.text(maxServiceNameBytes, QStringLiteral("a service name"));
        tab.history = in.bytes(maxHistoryBytes, QStringLiteral("a history"));
        if (!in.ok())
            return refuse(in.error());
        // The deployment may have changed since the file was written, or the
        // file may not be the app's.
        kept << isKeptAddress(tab.address);
        if (kept.last())
            state.tabs << tab;
    }
    if (!in.atEnd())
        return refuse(QStringLiteral("bytes after the last tab"));
    state.currentIndex = keptIndex(kept, current);
    return state;
}

bool SessionFile::write(const QString& folder, const SessionState& state, QString* why)
{
    const QByteArray encoded = encode(state);
    if (!QDir().mkpath(folder))
        return failWith(why, QStringLiteral("cannot create the folder ") + folder);
    // Written beside the file and renamed over it only when whole and on the disk.
    QSaveFile file(path(folder));
    if (!file.open(QIODevice::WriteOnly))
        return failWith(why, file.errorString());
    // Before the first byte: a new file would get the process's default mode, a
    // replacing one the old file's.
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        const QString error = file.errorString();
        file.cancelWriting();
        return failWith(why, error);
    }
    if (file.write(encoded) != encoded.size() || !file.commit())
        return failWith(why, file.errorString());
    return true;
}

StoredSession SessionFile::read(const QString& folder)
{
    QByteArray data;
    QString why;
    switch (readRegularFile(path(folder), &data, &why)) {
    case Opened::Missing:
        return {};
    case Opened::Read:
        if (auto state = decode(data, &why))
            return {StoredSession::Kind::Found, *std::move(state), {}};
        break;
    case Opened::Refused:
        break;
    }

    QString asideError;
    if (!setAside(folder, brokenSuffix, &asideError))
        why += QStringLiteral("; not set aside: ") + asideError;
    qCWarning(lcStorage).noquote() << QStringLiteral("SessionFile.read xatolik: ") + why;
    return {StoredSession::Kind::SetAside, {}, why};
}

bool SessionFile::remove(const QString& folder, QString* why)
{
    return removeEntry(path(folder), why);
}

bool SessionFile::setAside(const QString& folder, const QString& suffix, QString* why)
{
    const QString from = path(folder);
    const QString to = from + suffix;
    dropCopy(to, nullptr);
    return renameEntry(from, to, why);
}

bool SessionFile::exists(const QString& folder, const QString& suffix)
{
    return entryExists(path(folder) + suffix);
}

bool SessionFile::markRestored(const QString& folder, QString* why)
{
    const QString from = path(folder);
    return renameEntry(from, from + restoredSuffix, why);
}

bool SessionFile::removeRestoredMark(const QString& folder, QString* why)
{
    return removeEntry(path(folder) + restoredSuffix, why);
}

std::optional<QString> SessionFile::setAsideNumbered(const QString& folder,
                                                     const QString& fromSuffix,
                                                     const QString& suffix, int keep, QString* why)
{
    const QDir dir(folder);
    const QString prefix = fileName + suffix + u'.';
    QList<int> numbers;
    const QStringList names =
        dir.entryList({prefix + u'*'}, QDir::AllEntries | QDir::System | QDir::Hidden
                                           | QDir::NoDotAndDotDot | QDir::CaseSensitive);
    for (const QString& name : names) {
        bool ok = false;
        const int number = name.mid(prefix.size()).toInt(&ok);
        // Only names this gives: "...crashed.01" or "...crashed.+1" are someone else's.
        if (ok && number > 0 && name == prefix + QString::number(number))
            numbers << number;
    }
    const int next =
        numbers.isEmpty() ? 1 : *std::max_element(numbers.cbegin(), numbers.cend()) + 1;
    const QString name = prefix + QString::number(next);
    if (!renameEntry(path(folder) + fromSuffix, dir.filePath(name), why))
        return std::nullopt;
    for (const int number : std::as_const(numbers)) {
        QString error;
        if (number <= next - keep
            && !dropCopy(dir.filePath(prefix + QString::number(number)), &error)) {
            qCWarning(lcStorage).noquote()
                << QStringLiteral("SessionFile.setAsideNumbered xatolik: ") + error;
        }
    }
    return name;
}

} // namespace zv
