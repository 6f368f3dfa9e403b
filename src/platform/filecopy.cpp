// Whole-file copy, safe replace and delete for database files.
#include "platform/filecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileCopy {
namespace {

qint64 &writeLimit()
{
    static qint64 limit = -1;
    return limit;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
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
    if (e == ENOSPC || e == EDQUOT)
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

QString siblingName(const QString &target)
{
    const QFileInfo info(target);
    for (;;) {
        const QString name = QStringLiteral(".%1.%2.new")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate64(), 0, 36);
        const QString path = QDir(info.absolutePath()).filePath(name);
        struct stat st;
        if (::lstat(native(path).constData(), &st) != 0)
            return path;
    }
}

Result putInPlace(const QString &written, const QString &target, mode_t mode, int fd)
{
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
    discard();
    for (int tries = 0; tries < 100; ++tries) {
        m_path = siblingName(m_target);
        m_fd = ::open(native(m_path).constData(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, PrivateMode);
        if (m_fd >= 0)
            break;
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

Result copyReplacing(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        return failureOf(ENOENT, QStringLiteral("read"), source);
    const int in = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failureOf(errno, QStringLiteral("read"), source);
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
    ::close(in);
    return r ? out.commit() : r;
}

Result removeFile(const QString &path)
{
    if (::unlink(native(path).constData()) == 0 || errno == ENOENT)
        return {};
    return failureOf(errno, QStringLiteral("delete"), path);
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
} // namespace Test

} // namespace FileCopy
