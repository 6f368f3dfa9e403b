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
} // namespace FileHelpers
