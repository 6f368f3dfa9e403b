// The program's folders: the per-user folder it writes in and the installed asset folder.
#pragma once

#include <QString>

namespace Folders {

// The per-user folder (~/.local/share/Varnolt/Varnolt) that holds every file the program writes
// for itself ("{TMP}.MDB", "{RPT}.TMP", ...). Created on first use; every folder created on the
// way gets mode 0700, since work files hold the user's financial data, and the folder itself is
// made 0700 also when it existed with wider rights. Folders above it that existed are left alone.
QString userFolder();
QString userFile(const QString &name);

// The read-only assets (help pages, sample database): <program folder>/data, else
// <program folder>/../share/varnolt. When neither exists, the first one is named.
QString assetFolder();
QString assetFile(const QString &name);
// The asset folder for a program in programFolder, by the rule above.
QString findAssetFolder(const QString &programFolder);

// Creates path and any missing parent with mode 0700; true when the folder exists afterwards.
bool makePrivateFolder(const QString &path);

// Tests point the folders elsewhere; an empty path goes back to the normal place.
void setUserFolderForTest(const QString &path);
void setAssetFolderForTest(const QString &path);

} // namespace Folders
