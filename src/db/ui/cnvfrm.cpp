// The database copy window: its controls, the set-up of its three modes and its handlers.
#include "db/ui/cnvfrm.h"

#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/foldertree.h"
#include "common/ui/formlook.h"
#include "common/ui/formtwips.h"
#include "db/commondb.h"
#include "db/dbcopy.h"
#include "db/mainformhost.h"
#include "db/state.h"
#include "platform/busy.h"
#include "platform/eventguard.h"
#include "platform/filecopy.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/screen.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>

using Common::setCtlGeometry;

namespace {

// The window's height in the restore mode, which shows no message.
constexpr int DesignHeight = 5700;
// OK's right edge and a margin.
constexpr int DesignWidth = 6840 + 855 + 120;

// Builds the label text as one string with a line per note: two lines in the standard edition or
// three in the professional one, and one more for the anonymous copy. Form_Load uses it for the
// backup and anonymous modes.
QString messageText(const FuncModeValue &mode)
{
    const QStringList standard = {
        QStringLiteral("The vn.mdb file contains all data."),
        QStringLiteral("The vn.mdb file is the default Database.  Additional databases may also "
                       "have been created.")};
    const QStringList pro = {
        QStringLiteral("The vn.mdb file is a Transaction Database and contains all data except "
                       "for Benchmark data."),
        QStringLiteral("The vn.mdb file is the default Transaction Database.  Additional "
                       "databases may also have been created."),
        QStringLiteral("The {benchmark}.mdb file contains all Benchmark symbol, name and value "
                       "records.")};
    QStringList lines = ProEdition ? pro : standard;
    // The note on the copy is one sentence: the label wraps it at its own width, never at a
    // break in mid-sentence.
    if (mode == Mode::AnonDB) {
        if (ProEdition)
            lines << QStringLiteral("The resulting database will be identical to the selected "
                                    "Transaction Database except that the Portfolio ID ") +
                         QStringLiteral("records will contain only the Portfolio ID and Portfolio "
                                        "Type values, and the report title lines, memos and "
                                        "import files named will be blank.");
        else
            lines << QStringLiteral("The resulting database will be identical to the selected "
                                    "database except that the Portfolio ID records will") +
                         QStringLiteral(" contain only the Portfolio ID, and the report title "
                                        "lines, memos and import files named will be blank.");
    }
    return lines.join(QLatin1Char('\n'));
}

// The volume a path lies on: its mount point.
QString volumeOf(const QString &path)
{
    // An invalid or unknown volume gives an empty root path. The fallback to "/" means callers get
    // a path they can show in a tree and find in a drive list.
    const QString root = QStorageInfo(path).rootPath();
    return root.isEmpty() ? QStringLiteral("/") : root;
}

// The backup's target before one is saved: the program folder, unless that is the source folder
// itself (a first start keeps its data there), which a backup refuses; then the home folder.
QString proposedBackupFolder(const QString &program, const QString &source)
{
    return FileCopy::sameFile(program, source) ? QDir::homePath() : program;
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

// The order matters: buildControls creates the controls and connects their signals, then Form_Load
// reads m_mode and fills those controls for the mode. A handler that relies on a control must not
// run before buildControls is done.
CnvFrm::CnvFrm(const FuncModeValue &mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("CnvFrm"));
    // Closing hides the window but leaves the object alive, so the opener can still read fields
    // such as AnonName afterwards. Deleting it is left to the opener or the Qt parent.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    Form_Load();
}

CnvFrm::~CnvFrm() = default;

// Creates the controls in twips at their design places, shows the process's current folder on both
// sides, and connects the signals last, so the first filling of the lists runs no handler.
void CnvFrm::buildControls()
{
    FrmData = frame(this, "FrmData", QStringLiteral("Databases"));
    setCtlGeometry(FrmData, 120, 120, 3735, 1575);
    FileData = new QListWidget(FrmData);
    FileData->setObjectName(QStringLiteral("FileData"));
    FileData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    setCtlGeometry(FileData, 120, 240, 3495, 1260);
    FileDataAnon = new QListWidget(FrmData);
    FileDataAnon->setObjectName(QStringLiteral("FileDataAnon"));
    FileDataAnon->setSelectionMode(QAbstractItemView::SingleSelection);
    // A provisional place: in the anonymous mode Form_Load moves this list exactly over FileData,
    // whose size it shares, and shows it in FileData's stead.
    setCtlGeometry(FileDataAnon, 240, 360, 3495, 1260);
    FileDataAnon->hide();

    FrmLblSrce = frame(this, "FrmLblSrce", QStringLiteral("Source Folder"));
    setCtlGeometry(FrmLblSrce, 120, 1720, 3735, 735);
    LblSrce = new QLabel(FrmLblSrce);
    LblSrce->setObjectName(QStringLiteral("LblSrce"));
    LblSrce->setWordWrap(true);
    LblSrce->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCtlGeometry(LblSrce, 120, 240, 3495, 450);

    FrmDataPath = frame(this, "FrmDataPath", QStringLiteral("Source "));
    setCtlGeometry(FrmDataPath, 120, 2480, 3735, 2595);
    FrmLblTarg = frame(this, "FrmLblTarg", QStringLiteral("Target Folder"));
    setCtlGeometry(FrmLblTarg, 3960, 1720, 3735, 735);
    LblTarg = new QLabel(FrmLblTarg);
    LblTarg->setObjectName(QStringLiteral("LblTarg"));
    LblTarg->setWordWrap(true);
    LblTarg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCtlGeometry(LblTarg, 120, 240, 3495, 450);
    FrmTarg = frame(this, "FrmTarg", QStringLiteral("Target"));
    setCtlGeometry(FrmTarg, 3960, 2480, 3720, 2595);

    const auto folderTree = [](QGroupBox *parentFrame, const char *name) {
        auto *tree = new FolderTree(parentFrame);
        tree->setObjectName(QLatin1String(name));
        setCtlGeometry(tree, 120, 250, 3495, 1890);
        return tree;
    };
    DirData = folderTree(FrmDataPath, "DirData");
    DirTarg = folderTree(FrmTarg, "DirTarg");
    DrvData = new QComboBox(FrmDataPath);
    DrvData->setObjectName(QStringLiteral("DrvData"));
    setCtlGeometry(DrvData, 120, 2180, 3495, 315);
    DrvTarg = new QComboBox(FrmTarg);
    DrvTarg->setObjectName(QStringLiteral("DrvTarg"));
    setCtlGeometry(DrvTarg, 120, 2180, 3495, 315);
    fillDrives(DrvData);
    fillDrives(DrvTarg);

    CmdOK = new QPushButton(QStringLiteral("&OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    setCtlGeometry(CmdOK, 6840, 240, 855, 330);
    CmdOK->setDefault(true);
    CmdOK->setAutoDefault(true);
    CmdExit = new QPushButton(QStringLiteral("Exit"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    setCtlGeometry(CmdExit, 5880, 120, 855, 192);
    // Without this, a dialog's push button can become the default when it gets the focus, and
    // Enter would then leave the window instead of pressing OK.
    CmdExit->setAutoDefault(false);
    CmdExit->setFocusPolicy(Qt::NoFocus);
    LblMsg = new QLabel(this);
    LblMsg->setObjectName(QStringLiteral("LblMsg"));
    LblMsg->setWordWrap(true);
    LblMsg->hide();
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setTextVisible(false);
    setCtlGeometry(Gauge1, 3960, 720, 3735, 345);
    Gauge1->hide();

    // A folder and file list start at the process's current folder.
    m_dataPath = QDir::currentPath();
    // Both paths must hold a value before Form_Load runs, because setDirDataPath and
    // setDirTargPath compare the new folder with them and return early when it is the same.
    m_targPath = m_dataPath;
    DirData->showFolder(m_dataPath);
    DirTarg->showFolder(m_targPath);
    fillFiles(FileData, m_dataPath);
    showDrive(DrvData, m_dataPath);
    showDrive(DrvTarg, m_targPath);

    connect(CmdOK, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdOK_Click(); }));
    connect(CmdExit, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdExit_Click(); }));
    connect(FileData, &QListWidget::itemSelectionChanged, this,
            EventGuard::guarded([this] { FileData_Click(); }));
    connect(FileData, &QListWidget::itemDoubleClicked, this,
            EventGuard::guarded([this] { FileData_DblClick(); }));
    connect(DirData, &FolderTree::folderChosen, this,
            EventGuard::guarded([this](const QString &path) { setDirDataPath(path); }));
    connect(DirTarg, &FolderTree::folderChosen, this,
            EventGuard::guarded([this](const QString &path) { setDirTargPath(path); }));
    // The activated signal comes from a choice by the user, not from setCurrentIndex, and it comes
    // even when the same entry is chosen again. Picking the current volume once more therefore
    // leads from a deep folder back to its root.
    connect(DrvData, &QComboBox::activated, this, [this](int index) {
        EventGuard::run([this, index] { DrvData_Change(DrvData->itemText(index)); });
    });
    connect(DrvTarg, &QComboBox::activated, this, [this](int index) {
        EventGuard::run([this, index] { DrvTarg_Change(DrvTarg->itemText(index)); });
    });
}

void CnvFrm::fillDrives(QComboBox *list)
{
    list->addItems(FolderTree::drives());
}

// Makes the drive list agree with a folder. A root missing from the list, such as a volume mounted
// after the window was built, is appended: with two entries present it gets index 2, which is
// count() - 1 after the addition.
void CnvFrm::showDrive(QComboBox *list, const QString &path)
{
    const QString root = FolderTree::driveOf(path);
    int index = list->findText(root);
    if (index < 0) {
        list->addItem(root);
        index = list->count() - 1;
    }
    const QSignalBlocker blocker(list);
    list->setCurrentIndex(index);
}

// Signals are blocked while the list is refilled, so FileData_Click does not run for the lost
// selection. The caller must therefore set the state of OK itself, as setDirDataPath does.
void CnvFrm::fillFiles(QListWidget *list, const QString &folder)
{
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(DbCopy::databaseFiles(folder));
}

QString CnvFrm::existingFolder(const QString &path)
{
    // Cleaning drops trailing separators and ".." parts, so that two spellings of one folder
    // compare equal in the early returns of the two path setters.
    if (QFileInfo(path).isDir())
        return QDir::cleanPath(path);
    return volumeOf(Common::PathOf(CurDbPath).value_or(LastDbDir));
}

// Moves the source side to a folder: tree, drive list, label, file list and OK all follow. The
// file list depends on this path, so a change of folder discards the previous selection.
void CnvFrm::setDirDataPath(const QString &path)
{
    const QString folder = existingFolder(path);
    // An unchanged folder leaves the file list, its selection and OK as they are. It also leaves
    // the label alone, which is why Form_Load writes both labels itself after calling the setters.
    if (folder == m_dataPath)
        return;
    m_dataPath = folder;
    DirData->showFolder(folder);
    showDrive(DrvData, folder);
    LblSrce->setText(folder);
    if (m_mode == Mode::AnonDB) {
        fillFiles(FileDataAnon, folder);
        if (FileDataAnon->count() > 0) {
            // No handler is connected to FileDataAnon's selection, so this branch picks a row and
            // sets OK directly.
            FileDataAnon->setCurrentRow(0);
            CmdOK->setEnabled(true);
        } else {
            CmdOK->setEnabled(false);
        }
    } else {
        fillFiles(FileData, folder);
        // The refilled list has nothing selected. OK comes back through FileData_Click once a file
        // is selected.
        CmdOK->setEnabled(false);
    }
}

// Moves the target side to a folder. Unlike the source side it has no file list, so neither the
// selection nor OK is touched.
void CnvFrm::setDirTargPath(const QString &path)
{
    const QString folder = existingFolder(path);
    if (folder == m_targPath)
        return;
    m_targPath = folder;
    DirTarg->showFolder(folder);
    showDrive(DrvTarg, folder);
    LblTarg->setText(folder);
}

void CnvFrm::DrvData_Change(const QString &root)
{
    driveChange(true, root);
}

void CnvFrm::DrvTarg_Change(const QString &root)
{
    driveChange(false, root);
}

// Shared by both drive lists; source tells which side changed. Choosing a volume shows its root
// folder on that side.
void CnvFrm::driveChange(bool source, const QString &root)
{
    if (InSetup)
        return;
    // In the restore mode a change on either side, the target's included, takes OK away until the
    // file selection changes again.
    if (m_mode == Mode::DbRestore)
        CmdOK->setEnabled(false);
    QString folder = root;
    // A volume that cannot be read is replaced, after the message, by the one holding the data
    // folder, so the tree is not pointed at an unreadable root.
    if (!QStorageInfo(root).isReady()) {
        Messages::show(QStringLiteral("Drive not ready"), Messages::OkOnly, Messages::Information);
        folder = volumeOf(DataDir);
    }
    if (source)
        setDirDataPath(folder);
    else
        setDirTargPath(folder);
    // The setters return early when the folder stays the same, which would leave the list on the
    // rejected choice. Example: the folder is "/", the user picks a drive that is not ready, and
    // the data folder lies on "/" too; only this call puts the list back.
    showDrive(source ? DrvData : DrvTarg, source ? m_dataPath : m_targPath);
}

void CnvFrm::FileData_Click()
{
    CmdOK->setEnabled(false);
    // OK follows the selection: enabled with one or more files selected, disabled with none.
    CmdOK->setEnabled(!FileData->selectedItems().isEmpty());
}

void CnvFrm::FileData_DblClick()
{
    CmdOK->setEnabled(false);
    FileData->selectAll();
}

// The names are collected in row order, so the index that DbCopy::defaultSelection returns is also
// the row to select. A negative index leaves the list untouched.
void CnvFrm::Selvnmdb(QListWidget *list)
{
    QStringList files;
    for (int i = 0; i < list->count(); ++i)
        files << list->item(i)->text();
    const int row = DbCopy::defaultSelection(files);
    if (row < 0)
        return;
    list->clearSelection();
    // The explicit command makes this the single selected row even in FileData, which allows
    // several. For FileData the change of selection also runs FileData_Click, which enables OK.
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void CnvFrm::Form_Load()
{
    // While this is set, driveChange returns at once, so setting up the folders can neither show
    // the drive message nor alter OK that way.
    InSetup = true;
    Common::StdFormFonts(this);
    if (MainForm) {
        const int left = MainForm->leftTwips();
        const int top = MainForm->topTwips() + 2 * CaptionH + BorderW + MainTopOff;
        move(Screen::twipsToPixelsX(left), Screen::twipsToPixelsY(top));
    }
    Gauge1->setValue(0);
    m_helpContext = 32;
    CmdOK->setEnabled(false);
    FileData->show();

    const QString program = QDir::currentPath();
    // The folder kept by done() at the last backup or anonymous copy; empty when none was saved.
    // It is the source of a restore but the target of the other two modes.
    const QString saved = Settings::getSetting(QLatin1String(DbCopy::BackupPathKey), QString());
    if (m_mode == Mode::DbRestore) {
        m_helpContext = 34;
        // Its own caption: the copy goes the other way from a backup's, from the backup folder.
        setWindowTitle(QStringLiteral("Restore Selected Database(s) from Backup Folder"));
        Selvnmdb(FileData);
        setDirTargPath(LastDbDir);
        setDirDataPath(saved.isEmpty() ? LastDbDir : saved);
        showDrive(DrvData, m_dataPath);
        LblTarg->setText(m_targPath);
        LblSrce->setText(m_dataPath);
        TargetWord = QStringLiteral(" Backup ");
        Common::setFormHeight(this, DesignHeight);
    } else if (m_mode == Mode::AnonDB) {
        acctTypes::ReplaceLblCaption(this, QStringLiteral("Databases"), QStringLiteral("Database"));
        if (!FrmData->title().trimmed().isEmpty())
            FrmData->setTitle(QStringLiteral("Database"));
        CmdOK->setEnabled(true);
        FileData->hide();
        FileDataAnon->move(FileData->pos());
        FileDataAnon->show();
        setWindowTitle(QStringLiteral(
            "Create Anonymous Database in Target Folder from Selected Transaction Database"));
        // buildControls filled only FileData. If the source folder turns out to be the one already
        // shown, setDirDataPath returns early, and without this call the anonymous list would stay
        // empty.
        fillFiles(FileDataAnon, m_dataPath);
        Selvnmdb(FileDataAnon);
        setDirDataPath(Common::PathOf(CurDbPath).value_or(LastDbDir));
        setDirTargPath(saved.isEmpty() ? program : saved);
        LblTarg->setText(m_targPath);
        LblSrce->setText(m_dataPath);
        TargetWord = QStringLiteral(" Target ");
        m_helpContext = 40;
        LblMsg->setText(messageText(m_mode));
        LblMsg->show();
        messageLayout();
    } else {
        setWindowTitle(QStringLiteral("Copy Selected Database(s) to Target Folder"));
        // The source must be set first: a change of folder refills the list and would drop a
        // selection made earlier, and proposedBackupFolder below compares the program folder with
        // the resulting m_dataPath.
        setDirDataPath(LastDbDir);
        Selvnmdb(FileData);
        setDirTargPath(saved.isEmpty() ? proposedBackupFolder(program, m_dataPath) : saved);
        LblTarg->setText(m_targPath);
        LblSrce->setText(m_dataPath);
        TargetWord = QStringLiteral(" Target ");
        LblMsg->setText(messageText(m_mode));
        LblMsg->show();
        messageLayout();
    }

    // Common tail. The Exit button goes to the drive list's place inside the source folder's
    // frame, where it is not shown: Esc and the close box close the window.
    const int width = DesignWidth;
    resize(Screen::twipsToPixelsX(width), height());
    // The outer width counts a border on each side. If the right edge would pass the screen's, the
    // window moves left until it ends there: with an outer width of 7935 and a screen of 15360
    // twips, the left edge becomes 7425. A screen width of 0 skips the test.
    const int outer = width + 2 * BorderW;
    if (Common::ctlLeft(this) + outer > ScreenW && ScreenW > 0)
        move(Screen::twipsToPixelsX(ScreenW - outer), y());
    setCtlGeometry(CmdExit, 120, 2180, 855, 192);
    CmdExit->hide();
    InSetup = false;
}

// Places the message under the source frame and fits the window's height to it. It must run again
// whenever the text or the width changes, since the wrapping decides the height.
void CnvFrm::messageLayout()
{
    const int top =
        Common::ctlTop(FrmDataPath) + Common::ctlHeight(FrmDataPath) + 4 * Screen::TppX();
    // The message wraps at the window's width instead of running past its edge.
    const int width = DesignWidth - 240 + m_spread * Screen::TppX();
    // The width is fixed before the height is asked for, so that heightForWidth measures the
    // wrapping really shown. At 15 twips a pixel and a spread of 100 pixels, the width is 7815 -
    // 240 + 1500 = 9075 twips.
    LblMsg->setFixedWidth(Screen::twipsToPixelsX(width));
    LblMsg->adjustSize();
    setCtlGeometry(LblMsg, Common::ctlLeft(FrmDataPath), top, width,
                   Screen::pixelsToTwipsY(LblMsg->heightForWidth(LblMsg->width())));
    Common::setFormHeight(this, top + Common::ctlHeight(LblMsg) + NonClientH);
}

void CnvFrm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    spreadOverWidth();
}

// Applies only the change since the last call to the controls' present sizes, with m_spread
// remembering what has been given out. A window narrower than the design counts as a spread of 0,
// so the controls do not shrink below their design size.
void CnvFrm::spreadOverWidth()
{
    const int spread = std::max(0, width() - Screen::twipsToPixelsX(DesignWidth));
    if (spread == m_spread)
        return;
    // The source column takes half the change, the target column the rest and moves by the
    // source's half; the controls inside a frame grow with it.
    const int source = spread / 2 - m_spread / 2;
    // Halving the totals, not the difference, keeps the columns even over many small steps. From 0
    // to 5 pixels the source gets 2 and the target 3; from 5 to 8 they get 2 and 1, which makes 4
    // each.
    const int target = (spread - m_spread) - source;
    const auto grow = [](QWidget *w, int by) { w->resize(w->width() + by, w->height()); };
    for (QWidget *w : std::initializer_list<QWidget *>{FrmData, FileData, FileDataAnon, FrmLblSrce,
                                                       LblSrce, FrmDataPath, DirData, DrvData})
        grow(w, source);
    for (QWidget *w :
         std::initializer_list<QWidget *>{FrmLblTarg, LblTarg, FrmTarg, DirTarg, DrvTarg, Gauge1})
        grow(w, target);
    // Only the controls placed directly on the window are moved; the target's label, tree and
    // drive list travel with their frames.
    for (QWidget *w : std::initializer_list<QWidget *>{FrmLblTarg, FrmTarg, Gauge1})
        w->move(w->x() + source, w->y());
    CmdOK->move(CmdOK->x() + spread - m_spread, CmdOK->y());
    // Stored before messageLayout, which reads it for the message's width. That call may also
    // change the window's height and so lead back here, where the equal spread ends the round.
    m_spread = spread;
    acctTypes::FlatFrames(this);
    // isHidden tells whether the label itself was hidden, as it is in the restore mode. isVisible
    // would also be false while the window has yet to be shown.
    if (!LblMsg->isHidden())
        messageLayout();
}

// Form_Load chooses the context: 34 for a restore, 40 for the anonymous copy, and 32, the default
// case here, for a backup.
QString CnvFrm::helpTopic() const
{
    switch (m_helpContext) {
    case 34:
        return QStringLiteral("Restore_Backup_Databases");
    case 40:
        return QStringLiteral("Make_Anonymous_Database");
    default:
        return QStringLiteral("Backup_Databases");
    }
}

void CnvFrm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && HtmlHelp) {
        event->accept();
        EventGuard::run([this] { Common::ShowHelp(helpTopic()); });
        return;
    }
    // Other keys must reach QDialog, which closes the window on Esc and presses the default button
    // on Enter.
    QDialog::keyPressEvent(event);
}

// Copies the selected files in list order and closes the window unless the copy is refused. The
// anonymous mode has its own list and goes to Anon instead.
void CnvFrm::CmdOK_Click()
{
    if (m_mode == Mode::AnonDB) {
        Anon();
        return;
    }
    QStringList files;
    for (int i = 0; i < FileData->count(); ++i) {
        if (FileData->item(i)->isSelected())
            files << FileData->item(i)->text();
    }
    if (files.isEmpty())
        return;
    Gauge1->setMaximum(FileData->count());
    Gauge1->setValue(0);
    // The bar runs to the number of files listed, so each progress call advances by listed over
    // selected. With 5 listed and 2 selected the step is 2.5, and the bar shows 2, then 5. The sum
    // is kept as a double because the bar holds whole numbers.
    const double step = double(FileData->count()) / double(files.size());
    double value = 0;
    // The callback holds value by reference, so it may be used only until copyFiles returns.
    const DbCopy::Outcome outcome =
        DbCopy::copyFiles(m_mode == Mode::DbRestore ? DbCopy::Mode::Restore : DbCopy::Mode::Backup,
                          m_dataPath, m_targPath, files, TargetWord, [this, step, &value] {
                              letEventsRun();
                              value += step;
                              Gauge1->setValue(int(value));
                          });
    // A refused copy leaves the window open with its selection, so that the user can choose other
    // folders and press OK again.
    if (outcome == DbCopy::Outcome::Refused)
        return;
    // Fills the bar whatever the truncated steps added up to.
    Gauge1->setValue(Gauge1->maximum());
    accept();
}

// Copies the one selected file to the folder shown in the target label. With nothing selected, or
// when the copy is refused, the window stays open; AnonName keeps the proposed name even after a
// refusal.
void CnvFrm::Anon()
{
    const QList<QListWidgetItem *> selected = FileDataAnon->selectedItems();
    if (selected.isEmpty())
        return;
    const QString file = selected.first()->text();
    AnonName = DbCopy::anonName(file);
    if (DbCopy::Anon(m_dataPath, file, LblTarg->text()) == DbCopy::Outcome::Refused)
        return;
    Gauge1->setValue(Gauge1->maximum());
    accept();
}

bool CnvFrm::EditAnon(const QString &path)
{
    return DbCopy::EditAnon(path);
}

void CnvFrm::CmdExit_Click()
{
    // reject leads to done(), so leaving without a copy still saves the chosen backup folder.
    reject();
}

// OK, Exit, Esc and the close box all end here. A restore must not save its target, which is the
// folder of the working databases: the next backup would then propose that folder as its own
// target.
void CnvFrm::done(int result)
{
    // However the window closes: the backup folder is kept, except by a restore.
    if (!m_closed && m_mode != Mode::DbRestore)
        Settings::saveSetting(QLatin1String(DbCopy::BackupPathKey), m_targPath);
    // Set after the first pass, so that a second call of done() does not write the setting again.
    m_closed = true;
    QDialog::done(result);
}
