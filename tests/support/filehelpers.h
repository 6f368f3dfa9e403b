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

// A small file system of its own on a new folder, where the machine allows mounting one (as root);
// unmounted and removed again when destroyed. Tests that need a full disk use it when mounted and
// an injected write failure (FileCopy::Test::setWriteLimit) otherwise.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool isMounted() const { return m_mounted; }
    QString path() const { return m_path; }
    // Fills the file system with a file of its own until only about `bytes` are free.
    bool leaveFree(qint64 bytes);

private:
    QString m_path;
    bool m_mounted = false;
};
} // namespace FileHelpers
