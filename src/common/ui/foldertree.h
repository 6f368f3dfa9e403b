// A tree of folders that shows the user one folder: current, scrolled into view and opened.
#pragma once

#include <QString>
#include <QTreeView>

class QFileSystemModel;
class QKeyEvent;
class QMouseEvent;
class QShowEvent;

namespace FolderTreeDetail {
class FolderFilter;
}

// The tree starts at the home folder for a folder in it, the home folder being its one top row,
// and at the folder's volume for any other folder. Hidden folders (".local") show only on the way
// to the folder shown. The model reads folders in the background, in no set order, and rows come
// in above the folder as they are read and sorted (a volume's root lists the folders beside the
// one on the way after it). So the tree makes the folder current and opens its way as the folders
// on it are read, and keeps it in sight whenever rows come in or move, until the user takes the
// tree (a click, a key, the wheel, a scroll bar); from then on later reads neither move nor fold
// it, so a click lands where it was aimed.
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
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reveal();
    // Scrolls to the folder, unless the user took the tree.
    void keepInSight();

    QFileSystemModel *m_folders = nullptr;
    FolderTreeDetail::FolderFilter *m_filter = nullptr;
    QString m_path;
    bool m_taken = false;
    bool m_revealing = false;
};
