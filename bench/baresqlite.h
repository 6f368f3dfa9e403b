// The bare SQLite side of the benchmarks: a file opened as the database layer opens its files
// (no per-call mutex, exclusive locking, the same text collation function), so that a comparison
// measures only the layer's and the program's own work.
#pragma once

#include "platform/dao/engine.h"

#include <QFile>
#include <QString>
#include <sqlite3.h>

namespace BareSqlite {

inline sqlite3 *open(const QString &path, bool readOnly = false)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                    (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    // The file's text columns name the layer's collation; the bare side uses the same function.
    sqlite3_create_collation(db, dao::detail::TextCollation, SQLITE_UTF8, nullptr,
                             dao::detail::compareText);
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=DELETE", nullptr, nullptr,
                 nullptr);
    return db;
}

} // namespace BareSqlite
