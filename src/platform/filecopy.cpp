// Whole-file copy, replace and delete for database files.
#include "platform/filecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace FileCopy {
namespace {

Result failure(int error, const QString &text)
{
    return Result{error, text};
}

// Why a file could not be created in target's folder.
Result createFailure(const QString &target, const QString &text)
{
    const QFileInfo folder(QFileInfo(target).absolutePath());
    if (!folder.isDir())
        return failure(Err::PathNotFound, QStringLiteral("Path not found: %1").arg(folder.filePath()));
    if (!folder.isWritable() || (QFileInfo::exists(target) && !QFileInfo(target).isWritable()))
        return failure(Err::PermissionDenied, QStringLiteral("Permission denied: %1").arg(target));
    return failure(Err::AccessError, text);
}

} // namespace

Result copyReplacing(const QString &source, const QString &target)
{
    QFile in(source);
    if (!QFileInfo(source).isFile())
        return failure(Err::FileNotFound, QStringLiteral("File not found: %1").arg(source));
    if (!in.open(QIODevice::ReadOnly))
        return failure(Err::AccessError, in.errorString());

    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return createFailure(target, out.errorString());

    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return failure(Err::AccessError, in.errorString());
        }
        if (out.write(chunk) != chunk.size()) {
            const bool full = out.error() == QFileDevice::ResourceError;
            const QString text = out.errorString();
            out.cancelWriting();
            return failure(full ? Err::DiskFull : Err::AccessError, text);
        }
    }
    if (!out.commit()) {
        const bool full = out.error() == QFileDevice::ResourceError;
        return failure(full ? Err::DiskFull : Err::AccessError, out.errorString());
    }
    return {};
}

Result moveReplacing(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isFile())
        return failure(Err::FileNotFound, QStringLiteral("File not found: %1").arg(from));
    // rename(2) replaces the target atomically on one file system.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return {};
    const int why = errno;
    if (why != EXDEV) {
        if (why == ENOSPC)
            return failure(Err::DiskFull, QString::fromLocal8Bit(std::strerror(why)));
        return createFailure(to, QString::fromLocal8Bit(std::strerror(why)));
    }
    const Result copied = copyReplacing(from, to);
    if (copied)
        removeFile(from);
    return copied;
}

bool removeFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return QFile::remove(path);
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa{};
    struct stat sb{};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath())
           == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace FileCopy
