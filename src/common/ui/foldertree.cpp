// A tree of folders that shows the user one folder.
#include "common/ui/foldertree.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStorageInfo>
#include <QTimer>

namespace FolderTreeDetail {

namespace {

QString homeFolder()
{
    return QDir::cleanPath(QDir::homePath());
}

bool inHome(const QString &folder)
{
    const QString home = homeFolder();
    return folder == home || folder.startsWith(home + QLatin1Char('/'));
}

} // namespace

// Hidden folders show only on the way to the folder shown (the per-user program folder lies in
// one); while the folder shown is in the home folder, the folder above it shows only the home
// folder.
class FolderFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Filtering again rebuilds the tree's rows, which folds it up: only for a new path.
    void keep(const QString &path)
    {
        const QString kept = QDir::cleanPath(path);
        if (kept == m_kept)
            return;
        m_kept = kept;
        m_homeOnly = inHome(kept);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *model = static_cast<const QFileSystemModel *>(sourceModel());
        const QModelIndex index = model->index(row, 0, parent);
        const QString path = model->filePath(index);
        if (m_homeOnly && model->filePath(parent) == QFileInfo(homeFolder()).path())
            return path == homeFolder();
        if (!model->fileName(index).startsWith(QLatin1Char('.')))
            return true;
        return m_kept == path || m_kept.startsWith(path + QLatin1Char('/'));
    }

private:
    QString m_kept;
    bool m_homeOnly = false;
};

} // namespace FolderTreeDetail

namespace {

using FolderTreeDetail::homeFolder;
using FolderTreeDetail::inHome;

QString volumeOf(const QString &path)
{
    const QString root = QStorageInfo(path).rootPath();
    return root.isEmpty() ? QStringLiteral("/") : root;
}

// The folder whose rows are the tree's top rows: the one above the home folder (which shows only
// the home folder), else the volume's mount point.
QString rootOf(const QString &folder)
{
    return inHome(folder) ? QFileInfo(homeFolder()).path() : volumeOf(folder);
}

} // namespace

FolderTree::FolderTree(QWidget *parent) : QTreeView(parent)
{
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    m_folders->setRootPath(QStringLiteral("/"));
    m_filter = new FolderTreeDetail::FolderFilter(this);
    m_filter->setSourceModel(m_folders);
    setModel(m_filter);
    setHeaderHidden(true);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        hideColumn(column);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!m_revealing && current.isValid())
                    emit folderChosen(pathOf(current));
            });
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        if (m_taken || m_path.isEmpty())
            return;
        if (m_path == loaded ||
            m_path.startsWith(loaded.endsWith(QLatin1Char('/')) ? loaded
                                                                : loaded + QLatin1Char('/')))
            reveal();
    });
    // Rows read or sorted above the folder push it down: scrolled back as they come in.
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &FolderTree::keepInSight);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &FolderTree::keepInSight);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &FolderTree::keepInSight);
    // The scroll bars' actions are the user's: dragged, clicked, or the wheel over the tree.
    for (QScrollBar *bar : {verticalScrollBar(), horizontalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { m_taken = true; });
}

FolderTree::~FolderTree() = default;

QString FolderTree::driveOf(const QString &path)
{
    const QString folder = QDir::cleanPath(path);
    return inHome(folder) ? homeFolder() : volumeOf(folder);
}

QStringList FolderTree::drives()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir() &&
            !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    }
    roots.sort();
    roots.removeAll(homeFolder());
    roots.prepend(homeFolder());
    return roots;
}

void FolderTree::showFolder(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return;
    const QString folder = QDir::cleanPath(path);
    if (folder != m_path)
        m_taken = false;
    m_path = folder;
    reveal();
}

QString FolderTree::pathOf(const QModelIndex &index) const
{
    return m_folders->filePath(m_filter->mapToSource(index));
}

void FolderTree::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    // Scrolled before the tree had its size, the folder may lie out of sight: once more when it
    // is laid out.
    QTimer::singleShot(0, this, &FolderTree::keepInSight);
}

void FolderTree::mousePressEvent(QMouseEvent *event)
{
    m_taken = true;
    QTreeView::mousePressEvent(event);
}

void FolderTree::keyPressEvent(QKeyEvent *event)
{
    m_taken = true;
    QTreeView::keyPressEvent(event);
}

void FolderTree::keepInSight()
{
    if (!m_taken && currentIndex().isValid())
        scrollTo(currentIndex());
}

void FolderTree::reveal()
{
    m_filter->keep(m_path);
    const QModelIndex root = m_filter->mapFromSource(m_folders->index(rootOf(m_path)));
    if (rootIndex() != root)
        setRootIndex(root);
    const QModelIndex index = m_filter->mapFromSource(m_folders->index(m_path));
    m_revealing = true;
    setCurrentIndex(index);
    scrollTo(index);
    expand(index);
    m_revealing = false;
}
