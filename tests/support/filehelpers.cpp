// Small helpers for tests on database files.
#include "support/filehelpers.h"

#include "db/state.h"
#include "platform/filecopy.h"

#include <QFile>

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

} // namespace FileHelpers
