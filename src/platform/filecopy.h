// Whole-file copy, replace and delete for database files, with failures told apart by number.
#pragma once

#include <QString>

namespace FileCopy {

// Failure numbers of the file steps, as the file commands test them.
namespace Err {
inline constexpr int None = 0;
inline constexpr int FileNotFound = 53;    // the source does not exist
inline constexpr int DiskFull = 61;        // the disk filled up while writing
inline constexpr int PermissionDenied = 70;
inline constexpr int AccessError = 75;     // any other failure to read or write
inline constexpr int PathNotFound = 76;    // the target's folder does not exist
} // namespace Err

struct Result
{
    int error = Err::None;
    QString text; // a readable reason when error is not None
    explicit operator bool() const { return error == Err::None; }
};

// Copies source to target, replacing target only when the whole copy has been written: a failed
// copy leaves target as it was (or absent) and never touches source.
Result copyReplacing(const QString &source, const QString &target);

// Puts `from` in the place of `to` in one step: a rename, or across file systems a complete copy
// renamed into place followed by removing `from`. On failure `to` is unchanged.
Result moveReplacing(const QString &from, const QString &to);

// Removes a file; a missing file is no failure. False when it exists and could not be removed.
bool removeFile(const QString &path);

// Same file as the file system sees it: both exist and are one file, or (either missing) the
// cleaned absolute paths are equal, letter case counting.
bool sameFile(const QString &a, const QString &b);

} // namespace FileCopy
