// The database copy window CnvFrm: backup, restore and anonymous copy of transaction databases.
#pragma once

#include "app/modes.h"

#include <QDialog>
#include <QString>

class FolderTree;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// Serves File > Backup Database ("DbBackup"), Restore Database ("DbRestore") and Make Anonymous
// Database ("AnonDB"): the opener passes the mode. Each opening is a fresh window; the work is done
// by db/dbcopy.h. Folders are shown as trees; the drive lists hold the mounted volumes, a volume's
// root being its mount point.
class CnvFrm : public QDialog
{
    Q_OBJECT

public:
    explicit CnvFrm(const FuncModeValue &mode, QWidget *parent = nullptr);
    ~CnvFrm() override;

    // Runs the anonymous copy for the file selected in FileDataAnon (OK in the anonymous mode).
    void Anon();
    // Makes path the current database and blanks its portfolios (db/dbcopy.h).
    static bool EditAnon(const QString &path);
    // Selects the default database of a file list: its "vn.mdb" entry, else the first.
    static void Selvnmdb(QListWidget *list);

    // The event handlers, public so that the main window's scripts and tests can run them.
    void CmdOK_Click();
    void CmdExit_Click();
    // The folder lists' paths, and setting them as a click in the tree does.
    QString dirDataPath() const { return m_dataPath; }
    QString dirTargPath() const { return m_targPath; }
    void setDirDataPath(const QString &path);
    void setDirTargPath(const QString &path);
    // A volume chosen in a drive list (its mount point).
    void DrvData_Change(const QString &root);
    void DrvTarg_Change(const QString &root);
    // The help topic F1 shows.
    QString helpTopic() const;

    QGroupBox *FrmData = nullptr;
    QListWidget *FileData = nullptr;
    QListWidget *FileDataAnon = nullptr;
    QGroupBox *FrmLblSrce = nullptr;
    QLabel *LblSrce = nullptr;
    QGroupBox *FrmDataPath = nullptr;
    FolderTree *DirData = nullptr;
    QComboBox *DrvData = nullptr;
    QGroupBox *FrmLblTarg = nullptr;
    QLabel *LblTarg = nullptr;
    QGroupBox *FrmTarg = nullptr;
    FolderTree *DirTarg = nullptr;
    QComboBox *DrvTarg = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdExit = nullptr;
    QLabel *LblMsg = nullptr;
    QProgressBar *Gauge1 = nullptr;

    // " Target " or " Backup ": the side the same-folder message names.
    QString TargetWord;
    // The proposed name of the anonymous copy.
    QString AnonName;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void fillDrives(QComboBox *list);
    void showDrive(QComboBox *list, const QString &path);
    void fillFiles(QListWidget *list, const QString &folder);
    void FileData_Click();
    void FileData_DblClick();
    void driveChange(bool source, const QString &root);
    // The folder, or the root of the current database's volume when it does not exist.
    static QString existingFolder(const QString &path);
    void messageLayout();
    // Made wider than its controls (as wide as its caption), the window gives the room to its two
    // columns, source and target, half each, and OK keeps to the right edge.
    void spreadOverWidth();

    FuncModeValue m_mode;
    QString m_dataPath;
    QString m_targPath;
    int m_helpContext = 32;
    bool m_closed = false;
    int m_spread = 0; // pixels the window is wider than its controls were placed for
};
