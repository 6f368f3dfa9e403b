// A tree of folders that shows the user one folder: current, scrolled into view and opened.
#pragma once

#include <QString>
#include <QTreeView>

class QFileSystemModel;
class QShowEvent;

namespace FolderTreeDetail {
class FolderFilter;
}

// The tree starts at the home folder for a folder in it, the home folder being its one top row,
// and at the folder's volume for any other folder. Hidden folders (".local") show only on the way
// to the folder shown. The model reads folders in the background: until the folder itself has
// been read, the tree makes it current and scrolls to it again as the folders on its way come in,
// and once more when the tree is shown; from then on the tree is the user's, and later reads
// neither move nor fold it.
class FolderTree : public QTreeView
{
    Q_OBJECT

public:
    explicit FolderTree(QWidget *parent = nullptr);
    ~FolderTree() override;

    // Where a folder is reached from, as a drive list shows it: the home folder for a folder in
    // it, else the mount point of its volume.
    static QString driveOf(const QString &path);
    // What a drive list offers: the home folder first, then the mount points of the volumes
    // that are ready, in order.
    static QStringList drives();

    // Shows an existing folder (a path that is none shows nothing new).
    void showFolder(const QString &path);
    QString shownFolder() const { return m_path; }
    QString pathOf(const QModelIndex &index) const;

signals:
    // The user made another folder current, with the mouse or the keys; never the tree itself.
    void folderChosen(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reveal();

    QFileSystemModel *m_folders = nullptr;
    FolderTreeDetail::FolderFilter *m_filter = nullptr;
    QString m_path;
    bool m_reached = false;
    bool m_revealing = false;
};
