// Which transaction database a window's figures were read from.
#include "db/dbidentity.h"

#include "db/state.h"
#include "platform/messages.h"

#include <QFile>

#include <map>
#include <optional>
#include <sys/stat.h>

namespace {

// A file as the system describes it: another file put in its place (a copy renamed over it, a
// new file after a removal) or a write to it changes one of these.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedSec = 0;
    long modifiedNsec = 0;
    long long changedSec = 0;
    long changedNsec = 0;
    bool operator==(const FileStamp &) const = default;
};

std::optional<FileStamp> stampOf(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileStamp{st.st_dev,          st.st_ino,         st.st_size,        st.st_mtim.tv_sec,
                     st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

// A file this program has opened as the transaction database.
struct Seen
{
    quint64 serial = 0;
    // The file as the program last closed (or rewrote) it; nothing while it is open.
    std::optional<FileStamp> leftAs;
};

struct Notes
{
    std::map<QString, Seen> seen; // by the path TranDb was opened with
    QString openPath;             // the file TranDb holds, as noted at its open
    quint64 lastSerial = 0;
};

Notes &notes()
{
    static Notes n;
    return n;
}

} // namespace

DbIdentity DbIdentity::current()
{
    const Notes &n = notes();
    if (n.openPath.isEmpty() || !TranDb.isOpen() || TranDb.path() != n.openPath)
        return {};
    return {n.openPath, n.seen.at(n.openPath).serial};
}

bool DbIdentity::isCurrent() const
{
    return !isNone() && *this == current();
}

QString DbIdentity::warning(const QString &doing, const QString &made) const
{
    if (!isNone() && current().path() == m_path)
        return QStringLiteral("The database ") + m_path +
               QStringLiteral(" has been replaced since ") + made + QLatin1Char('.');
    return QStringLiteral("You must restore ") + m_path +
           QStringLiteral(" as active database before ") + doing + QLatin1Char('.');
}

bool DbIdentity::warnUnlessCurrent(const QString &doing, const QString &made) const
{
    if (isCurrent())
        return true;
    Messages::show(warning(doing, made), Messages::OkOnly, Messages::Exclamation);
    return false;
}

void DbIdentity::noteOpened()
{
    if (!TranDb.isOpen())
        return;
    Notes &n = notes();
    const QString path = TranDb.path();
    Seen &seen = n.seen[path];
    // Opened again while it was held: the same database.
    if (n.openPath == path && seen.serial != 0)
        return;
    // A file left open before was closed without a note: what became of it is unknown, and its
    // next open makes it a new database.
    n.openPath = path;
    const std::optional<FileStamp> now = stampOf(path);
    if (seen.serial == 0 || !seen.leftAs || !now || *seen.leftAs != *now)
        seen.serial = ++n.lastSerial;
    seen.leftAs.reset();
}

void DbIdentity::noteClosed()
{
    Notes &n = notes();
    if (n.openPath.isEmpty())
        return;
    n.seen[n.openPath].leftAs = stampOf(n.openPath);
    n.openPath.clear();
}

void DbIdentity::noteRewritten(const QString &path)
{
    Notes &n = notes();
    const auto it = n.seen.find(path);
    if (it != n.seen.end() && n.openPath != path && it->second.leftAs)
        it->second.leftAs = stampOf(path);
}

void DbIdentity::reset()
{
    // The serials go on rising: an identity kept from before never names a later database.
    Notes &n = notes();
    n.seen.clear();
    n.openPath.clear();
}
