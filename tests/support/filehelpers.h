// Small helpers for tests on database files: file contents, damage, the current database.
#pragma once

#include <QByteArray>
#include <QString>

namespace FileHelpers {
// The whole file; empty when it cannot be read.
QByteArray bytesOf(const QString &path);
// Overwrites the file's header: no database layer can read it any more.
bool damageHeader(const QString &path);
// Overwrites three pages in the middle of the file: the rows there are lost, the rest can be
// recovered.
bool damageMiddle(const QString &path);
// CurDbPath is open as TranDb with its table recordsets.
bool currentIsOpen();

// A folder where writing stops when about `free` bytes more have been written: on a small file
// system of its own where the machine allows mounting one (as root), else with an injected write
// failure (FileCopy::Test::setWriteLimit) in a folder of the test's choosing. The file system is
// unmounted and the limit lifted when it is destroyed.
class SmallDisk
{
public:
    // The two rows of a test's _data(): column "mounted", true for the small file system.
    static void addRows();
    // `mounted` false: the injected failure in `fallback`.
    SmallDisk(bool mounted, qint64 bytes, const QString &fallback);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    // False when a file system was asked for and none could be mounted here.
    bool isUsable() const { return m_usable; }
    QString path() const { return m_path; }
    // From now on about `bytes` more can be written (a filler file, or the injected limit).
    bool leaveFree(qint64 bytes);

private:
    QString m_mountPoint;
    QString m_path;
    bool m_mounted = false;
    bool m_usable = false;
};
} // namespace FileHelpers
