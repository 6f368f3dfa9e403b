// The program's folders: QStandardPaths for the per-user folder, the program's location for assets.
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace Folders {
namespace {

// Resolves the paths of the program's own files: those it writes go under a per-user folder, those
// it reads under an asset folder. A file lookup first resolves its folder, then joins the name to
// it. Both lookups consult a function-local static override first, where an empty string means the
// normal place. Resolving the user folder also creates it and tightens its mode, while the asset
// side only looks.
QString &userOverride()
{
    static QString path;
    return path;
}

QString &assetOverride()
{
    static QString path;
    return path;
}

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

} // namespace

// Recurses upwards to the nearest existing folder, then creates downwards: with only /a present,
// /a/b/c makes /a/b first, then /a/b/c. A folder that already exists returns early, its mode
// untouched.
bool makePrivateFolder(const QString &path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).path();
    // The root is its own parent, which ends the recursion.
    if (parent != absolute && !makePrivateFolder(parent))
        return false;
    // mkdir applies the umask; setting the permissions afterwards makes the mode exact.
    QDir dir;
    // A failed mkdir still counts as success if the folder is there by now, for example made
    // meanwhile by another process.
    if (!dir.mkdir(absolute, OwnerOnly) && !QFileInfo(absolute).isDir())
        return false;
    return QFile::setPermissions(absolute, OwnerOnly);
}

QString userFolder()
{
    const QString path =
        userOverride().isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            : userOverride();
    if (!makePrivateFolder(path))
        qWarning("Cannot create the folder %s", qUtf8Printable(path));
    // Also a folder that existed already with wider rights: it holds the user's work files.
    else if (struct stat st; ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
                             (st.st_mode & 07777) != 0700 &&
                             ::chmod(QFile::encodeName(path).constData(), 0700) != 0)
        qWarning("Cannot make the folder %s private", qUtf8Printable(path));
    // Returned even after a failure, which is only logged; callers notice when they open a file in
    // it.
    return path;
}

QString userFile(const QString &name)
{
    return QDir(userFolder()).filePath(name);
}

QString assetFolder()
{
    if (!assetOverride().isEmpty())
        return assetOverride();
    // applicationDirPath() needs the application object; without one the result is empty.
    if (!QCoreApplication::instance())
        return QString();
    return findAssetFolder(QCoreApplication::applicationDirPath());
}

QString findAssetFolder(const QString &programFolder)
{
    const QDir programDir(programFolder);
    const QString beside = QDir::cleanPath(programDir.filePath(QStringLiteral("data")));
    if (QFileInfo(beside).isDir())
        return beside;
    // For a program in /usr/bin this gives /usr/share/varnolt.
    const QString installed =
        QDir::cleanPath(programDir.filePath(QStringLiteral("../share/varnolt")));
    if (QFileInfo(installed).isDir())
        return installed;
    return beside;
}

QString assetFile(const QString &name)
{
    return QDir(assetFolder()).filePath(name);
}

void setUserFolderForTest(const QString &path)
{
    userOverride() = path;
}

void setAssetFolderForTest(const QString &path)
{
    assetOverride() = path;
}

} // namespace Folders
