// Small helpers for tests on database files.
#include "support/filehelpers.h"

#include "db/state.h"
#include "platform/filecopy.h"

#include <QDir>
#include <QFile>
#include <QTest>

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

void SmallDisk::addRows()
{
    QTest::addColumn<bool>("mounted");
    QTest::newRow("small file system") << true;
    QTest::newRow("injected write failure") << false;
}

SmallDisk::SmallDisk(bool mounted, qint64 bytes, const QString &fallback)
{
    if (!mounted) {
        m_path = fallback;
        m_usable = QDir().mkpath(fallback);
        return;
    }
    char pattern[] = "/tmp/smalldisk-XXXXXX";
    if (!::mkdtemp(pattern))
        return;
    m_mountPoint = m_path = QString::fromLocal8Bit(pattern);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    m_mounted = ::geteuid() == 0 &&
                ::mount("tmpfs", pattern, "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    m_usable = m_mounted;
}

SmallDisk::~SmallDisk()
{
    FileCopy::Test::setWriteLimit(-1);
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
    if (!m_mountPoint.isEmpty())
        QDir(m_mountPoint).removeRecursively();
}

bool SmallDisk::leaveFree(qint64 bytes)
{
    if (!m_mounted) {
        FileCopy::Test::setWriteLimit(bytes);
        return m_usable;
    }
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(m_path).constData(), &fs) != 0)
        return false;
    const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    QFile filler(QDir(m_path).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::Append))
        return false;
    return free <= bytes || filler.write(QByteArray(free - bytes, 'f')) == free - bytes;
}

} // namespace FileHelpers
