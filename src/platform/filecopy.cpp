// Whole-file copy, safe replace and delete for database files.
#include "platform/filecopy.h"

#include "platform/dao/dao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileCopy {
namespace {

// What the database engine adds to a database's name for its rollback journal.
const QString JournalSuffix = QStringLiteral("-journal");

qint64 &writeLimit()
{
    static qint64 limit = -1;
    return limit;
}

std::function<void(const char *)> &stepHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// A descriptor closed when the scope ends, by a return or by an exception.
struct ClosedAtEnd
{
    explicit ClosedAtEnd(int descriptor) : fd(descriptor) {}
    ClosedAtEnd(const ClosedAtEnd &) = delete;
    ClosedAtEnd &operator=(const ClosedAtEnd &) = delete;
    ~ClosedAtEnd() { ::close(fd); }
    int fd;
};

bool sameInode(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the work lock on fd, open on path, and makes sure that path still names that file: a
// clean-up may have removed it between its creation and the lock. 0, or the reason as an errno.
int holdWorkLock(int fd, const QString &path)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? EBUSY : errno;
    struct stat held;
    struct stat named;
    if (::fstat(fd, &held) != 0)
        return errno;
    if (::lstat(native(path).constData(), &named) != 0 || !sameInode(held, named))
        return ESTALE;
    return 0;
}

// Removes what a work folder holds (files and links, never anything below a further folder).
void removeContents(int folderFd)
{
    const int listFd = ::dup(folderFd);
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Flushes the folder that holds path, so that a rename in it survives a crash.
int syncFolderOf(const QString &path)
{
    const int fd = ::open(native(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot flush a folder; the rename itself has happened.
    return rc == EINVAL || rc == EROFS ? 0 : rc;
}

} // namespace

Result failureOf(int e, const QString &what, const QString &path)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(e));
    // No room: a full disk, a quota, or a file-size limit.
    if (e == ENOSPC || e == EDQUOT || e == EFBIG)
        return {Err::DiskFull,
                QStringLiteral("The disk is full: %1 '%2' (%3).").arg(what, path, reason)};
    if (e == EACCES || e == EPERM || e == EROFS)
        return {Err::PermissionDenied,
                QStringLiteral("Permission denied: %1 '%2' (%3).").arg(what, path, reason)};
    if (e == ENOENT && !QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return {Err::PathNotFound,
                QStringLiteral("Path not found: %1").arg(QFileInfo(path).absolutePath())};
    if (e == ENOENT)
        return {Err::FileNotFound, QStringLiteral("File not found: %1").arg(path)};
    return {Err::AccessError, QStringLiteral("Cannot %1 '%2' (%3).").arg(what, path, reason)};
}

bool isWorkName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-z]{13}\\.new$"));
    return pattern.match(fileName).hasMatch();
}

bool isWorkJournalName(const QString &fileName)
{
    return fileName.endsWith(JournalSuffix) && isWorkName(fileName.chopped(JournalSuffix.size()));
}

int removeStaleWorkFiles(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot);
    int removed = 0;
    QStringList journals;
    for (const QString &name : names) {
        if (isWorkJournalName(name))
            journals.append(name);
        if (!isWorkName(name))
            continue;
        const QString path = QDir(folder).filePath(name);
        struct stat st;
        if (::lstat(native(path).constData(), &st) != 0 || st.st_uid != ::geteuid())
            continue;
        const bool isFolder = S_ISDIR(st.st_mode);
        if (!isFolder && !S_ISREG(st.st_mode))
            continue;
        const int fd =
            ::open(native(path).constData(),
                   O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (isFolder ? O_DIRECTORY : 0));
        if (fd < 0)
            continue;
        // A file whose lock is free has no writer any more. It is removed while the lock is
        // held, so a writer that created it meanwhile finds its name gone and takes another.
        if (holdWorkLock(fd, path) == 0) {
            if (isFolder) {
                removeContents(fd);
                if (::rmdir(native(path).constData()) == 0)
                    ++removed;
            } else if (::unlink(native(path).constData()) == 0) {
                ++removed;
            }
        }
        ::close(fd);
    }
    // The database engine's journal of a work file (compaction writes into one) outlives a
    // writer that was killed. While the work file is there its writer may still be using the
    // journal; once the work file is gone (removed above, or never there) nobody is.
    for (const QString &name : journals) {
        const QString path = QDir(folder).filePath(name);
        const QString workFile = path.chopped(JournalSuffix.size());
        struct stat st;
        if (::lstat(native(workFile).constData(), &st) == 0 || errno != ENOENT)
            continue;
        if (::lstat(native(path).constData(), &st) != 0 || st.st_uid != ::geteuid() ||
            !S_ISREG(st.st_mode))
            continue;
        if (::unlink(native(path).constData()) == 0)
            ++removed;
    }
    return removed;
}

QString siblingName(const QString &target)
{
    const QFileInfo info(target);
    for (;;) {
        const QString name =
            QStringLiteral(".%1.%2.new")
                .arg(info.fileName())
                .arg(QRandomGenerator::global()->generate64(), 13, 36, QLatin1Char('0'));
        const QString path = QDir(info.absolutePath()).filePath(name);
        struct stat st;
        if (::lstat(native(path).constData(), &st) != 0)
            return path;
    }
}

Result putInPlace(const QString &written, const QString &target, mode_t mode, int fd)
{
    dao::refuseForFailedCommand();
    Test::step("place");
    const int own =
        fd >= 0 ? -1 : ::open(native(written).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const int handle = fd >= 0 ? fd : own;
    const auto done = [own](Result r) {
        if (own >= 0)
            ::close(own);
        return r;
    };
    if (handle < 0)
        return failureOf(errno, QStringLiteral("read"), written);
    // Held from here to the rename, so that no clean-up takes it meanwhile.
    if (own >= 0) {
        if (const int e = holdWorkLock(own, written))
            return done(failureOf(e, QStringLiteral("put in place"), written));
    }
    struct stat st;
    if (::fstat(handle, &st) != 0)
        return done(failureOf(errno, QStringLiteral("read"), written));
    if (writeLimit() >= 0 && st.st_size > writeLimit())
        return done(failureOf(ENOSPC, QStringLiteral("write"), target));
    if (::fchmod(handle, mode) != 0)
        return done(failureOf(errno, QStringLiteral("set the permissions of"), written));
    if (::fsync(handle) != 0)
        return done(failureOf(errno, QStringLiteral("write"), target));
    if (const int e = syncFolderOf(target))
        return done(failureOf(e, QStringLiteral("write"), target));
    // rename(2) replaces the target in one step and never follows a link at the target.
    if (std::rename(native(written).constData(), native(target).constData()) != 0)
        return done(failureOf(errno, QStringLiteral("replace"), target));
    if (const int e = syncFolderOf(target))
        return done(failureOf(e, QStringLiteral("write"), target));
    return done({});
}

NewFile::NewFile(const QString &target) : m_target(target) {}

NewFile::~NewFile()
{
    discard();
}

Result NewFile::create()
{
    dao::refuseForFailedCommand();
    discard();
    removeStaleWorkFiles(QFileInfo(m_target).absolutePath());
    for (int tries = 0; tries < 100; ++tries) {
        m_path = siblingName(m_target);
        m_fd = ::open(native(m_path).constData(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, PrivateMode);
        if (m_fd >= 0 && holdWorkLock(m_fd, m_path) == 0)
            break;
        if (m_fd >= 0) {
            // A clean-up took the new name before it was locked: another name.
            ::close(m_fd);
            m_fd = -1;
            continue;
        }
        if (errno != EEXIST) {
            const int e = errno;
            m_path.clear();
            return failureOf(e, QStringLiteral("create a file beside"), m_target);
        }
    }
    if (m_fd < 0) {
        m_path.clear();
        return failureOf(EEXIST, QStringLiteral("create a file beside"), m_target);
    }
    // The umask may only take permissions away, but the mode is made exact all the same.
    if (::fchmod(m_fd, PrivateMode) != 0) {
        const int e = errno;
        discard();
        return failureOf(e, QStringLiteral("set the permissions of"), m_target);
    }
    return {};
}

Result NewFile::write(const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failureOf(n < 0 ? errno : ENOSPC, QStringLiteral("write"), m_target);
        data += n;
        size -= n;
    }
    return {};
}

Result NewFile::commit(mode_t mode)
{
    const Result r = putInPlace(m_path, m_target, mode, m_fd);
    if (r) {
        ::close(m_fd);
        m_fd = -1;
        m_path.clear();
    }
    return r;
}

void NewFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_path.isEmpty())
        ::unlink(native(m_path).constData());
    m_path.clear();
}

WorkFolder::WorkFolder(const QString &target) : m_target(target) {}

WorkFolder::~WorkFolder()
{
    remove();
}

Result WorkFolder::create()
{
    dao::refuseForFailedCommand();
    remove();
    const QString folder = QFileInfo(m_target).absolutePath();
    removeStaleWorkFiles(folder);
    for (int tries = 0; tries < 100; ++tries) {
        const QString path = siblingName(m_target);
        if (::mkdir(native(path).constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return failureOf(errno, QStringLiteral("create a folder beside"), m_target);
        }
        const int fd =
            ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (holdWorkLock(fd, path) != 0) {
            ::close(fd);
            continue;
        }
        m_path = path;
        m_fd = fd;
        // The umask may only take permissions away, but the mode is made exact all the same.
        if (::fchmod(fd, 0700) != 0) {
            const int e = errno;
            remove();
            return failureOf(e, QStringLiteral("set the permissions of"), path);
        }
        return {};
    }
    return failureOf(EEXIST, QStringLiteral("create a folder beside"), m_target);
}

QString WorkFolder::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

void WorkFolder::remove()
{
    if (m_fd >= 0) {
        removeContents(m_fd);
        ::rmdir(native(m_path).constData());
        ::close(m_fd);
    }
    m_fd = -1;
    m_path.clear();
}

Result copyReplacing(const QString &source, const QString &target)
{
    dao::refuseForFailedCommand();
    if (!QFileInfo(source).isFile())
        return failureOf(ENOENT, QStringLiteral("read"), source);
    const int in = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failureOf(errno, QStringLiteral("read"), source);
    // Closed however the copy ends: a refused step throws out of it.
    const ClosedAtEnd closing{in};
    NewFile out(target);
    Result r = out.create();
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    while (r) {
        const ssize_t n = ::read(in, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            r = failureOf(errno, QStringLiteral("read"), source);
        if (n <= 0)
            break;
        r = out.write(chunk.constData(), n);
    }
    return r ? out.commit() : r;
}

Result removeFile(const QString &path)
{
    if (::unlink(native(path).constData()) == 0 || errno == ENOENT)
        return {};
    return failureOf(errno, QStringLiteral("delete"), path);
}

bool renameFile(const QString &from, const QString &to)
{
    dao::refuseForFailedCommand();
    return QFile::rename(from, to);
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    if (::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

namespace Test {
void setWriteLimit(qint64 bytes)
{
    writeLimit() = bytes;
}

void setStepHook(std::function<void(const char *step)> hook)
{
    stepHook() = std::move(hook);
}

void step(const char *name)
{
    if (stepHook())
        stepHook()(name);
}
} // namespace Test

} // namespace FileCopy
