// Small helpers for tests on database files.
#include "support/filehelpers.h"

#include "db/state.h"
#include "platform/filecopy.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace FileHelpers {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool damageHeader(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.write(QByteArray(100, '\0')) == 100;
}

bool damageMiddle(const QString &path)
{
    QFile file(path);
    const qint64 size = file.size();
    return file.open(QIODevice::ReadWrite) && file.seek(size / 2 / 4096 * 4096) &&
           file.write(QByteArray(3 * 4096, '\x5a')) == 3 * 4096;
}

bool currentIsOpen()
{
    return TranDb.isOpen() && NameInfoTbl.isOpen() && FileCopy::sameFile(TranDb.path(), CurDbPath);
}

SmallDisk::SmallDisk(qint64 bytes)
{
    char pattern[] = "/tmp/smalldisk-XXXXXX";
    if (!::mkdtemp(pattern))
        return;
    m_path = QString::fromLocal8Bit(pattern);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    m_mounted = ::geteuid() == 0 &&
                ::mount("tmpfs", pattern, "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

bool SmallDisk::leaveFree(qint64 bytes)
{
    struct statvfs fs;
    if (!m_mounted || ::statvfs(QFile::encodeName(m_path).constData(), &fs) != 0)
        return false;
    const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    QFile filler(QDir(m_path).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::Append))
        return false;
    return free <= bytes || filler.write(QByteArray(free - bytes, 'f')) == free - bytes;
}

} // namespace FileHelpers
