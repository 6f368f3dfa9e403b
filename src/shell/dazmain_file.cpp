// The main window's File menu: the commands that run their own steps (new database, sample
// data, repair, exit, recent files) and the error branch they share.
#include "shell/dazmain.h"

#include "app/state.h"
#include "common/ui/typedentries.h"
#include "db/commondb.h"
#include "db/currentdbkeeper.h"
#include "db/filecommands.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "db/ui/cnvfrm.h"
#include "platform/dao/dao.h"
#include "platform/eventguard.h"
#include "platform/filecopy.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "portfolios/ui/idadd.h"
#include "report/output.h"
#include "report/ui/rpttitle.h"
#include "shell/newdbnotice.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>

namespace {

constexpr int FileNew = 0;
constexpr int FileOpen = 1;
constexpr int FileSaveAs = 2;
constexpr int FileBackup = 7;
constexpr int FileAnon = 9;
constexpr int FileSample = 13;
constexpr int FileRepair = 15;

// The windows that File > Exit closes before it closes the database.
// False when one of them stayed open.
bool closeWindowsNamed(std::initializer_list<const char *> names)
{
    bool allClosed = true;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (const char *name : names) {
            if (window->objectName() == QLatin1String(name) && !window->close())
                allClosed = false;
        }
    }
    return allClosed;
}

} // namespace

bool DAZMain::PassValue(bool valu)
{
    NewDbAnswer = valu;
    return false;
}

void DAZMain::mnuFile_Click(int Index)
{
    InSetup = false;
    m_dialogFilter = QStringLiteral("Varnolt files *.mdb|*.mdb");
    if (Index == int(mnuFile.size()) - 1) {
        try {
            leaveProgram();
        } catch (const dao::DaoError &error) {
            fileCommandError(error.number(), error.text());
            commandEnded();
        }
        return;
    }
    // The commands below that end on their own (New, Load Sample Data, Repair) do so without the
    // common end.
    bool commonEnd = true;
    bool opensItself = false;
    bool failed = false;
    {
        // The database the command leaves open stays; when it fails, or leaves none open, the
        // database current now is put back.
        MODULE1::CurrentDbKeeper keeper;
        try {
            switch (Index) {
            case FileNew:
                fileNew();
                commonEnd = false;
                break;
            case FileOpen:
                Common::OpenDbDlg();
                break;
            case FileSaveAs:
                Common::SaveDbAs();
                break;
            case FileSample:
                loadSampleData();
                commonEnd = false;
                break;
            case FileRepair:
                // A repair that fails opens the file again itself and tells why that failed.
                repairCommand();
                commonEnd = false;
                opensItself = true;
                break;
            default:
                // Backup, Restore and Make Anonymous Database open the database copy window; Set
                // Data Path opens its panel.
                for (const MenuTree::Entry &entry : MenuTree::menuEntries()) {
                    if (entry.array == QLatin1String("mnuFile") && entry.index == Index &&
                        !entry.funcMode.isEmpty())
                        FuncMode.setText(entry.funcMode);
                }
                if (Index >= FileBackup && Index <= FileAnon) {
                    // The database copy window of the mode, with the mode's icon.
                    const QLabel *icons[] = {IconBckUp, IconRest, IconAnon};
                    CnvFrm window(FuncMode, this);
                    window.setWindowIcon(icons[Index - FileBackup]->pixmap());
                    window.exec();
                }
                if (FuncMode == Mode::DataPath)
                    openDataPathPanel();
                break;
            }
        } catch (const dao::DaoError &error) {
            failed = !fileCommandError(error.number(), error.text());
        }
        // The recovery at start-up runs Open for a database another program holds, and ends the
        // program when none is chosen: there is nothing to put back then.
        if ((opensItself || Exiting) && !failed)
            keeper.dismiss();
        else if (!failed)
            keeper.keepNew();
    }
    if (failed || commonEnd)
        commandEnded();
}

void DAZMain::leaveProgram()
{
    // Until the program ends, the database stays open: a cancel or an error on the way puts it
    // back.
    MODULE1::CurrentDbKeeper keeper;
    if (exitCommand()) {
        keeper.dismiss();
        if (!m_inUnload)
            close();
    } else {
        keeper.keepNew();
        setBusyPointer(false);
    }
}

void DAZMain::commandEnded()
{
    // The gauge's end names the open database, or says that none is open.
    SetMainGauge(false);
    setBusyPointer(false);
}

void DAZMain::openDataPathPanel()
{
    auto *panel = new RptTitle(RptTitle::Face::DataPath, this);
    // An error on the way out reaches the panel, which keeps the data path of before.
    panel->setExitProgram([this] { leaveProgram(); });
    panel->show();
}

void DAZMain::fileNew()
{
    FuncMode = Mode::NewFile;
    NewDbAnswer = false;
    {
        NewDbNotice notice([this](bool answer) { PassValue(answer); }, this);
        notice.exec();
    }
    if (!NewDbAnswer)
        return;
    if (Common::isNewDbCurrent()) {
        int command = FileNew;
        Common::SaveNewDb(command);
        if (command != FileNew)
            return;
    }
    {
        // What the command goes back to when the new database cannot be made: the database
        // current now, which a save of an unnamed one above may have renamed.
        MODULE1::CurrentDbKeeper keeper;
        if (DataChanged)
            Common::CompactDb(QStringLiteral("Tran"));
        MODULE1::CloseDB();
        LblGauge->setText(QStringLiteral("Creating New Database"));
        OpCancelled = false;
        MODULE2::NewDB();
        if (!OpCancelled && Common::isNewDbCurrent())
            keeper.keepNew();
    }
    if (OpCancelled || !Common::isNewDbCurrent()) {
        // NewDB said why; the keeper has opened the database of before again.
        OpCancelled = false;
        commandEnded();
        return;
    }
    setStatusText(QStringLiteral("Current Transaction Database:  New Database"));
    if (const std::optional<QString> folder = Common::PathOf(CurDbPath))
        LastDbDir = *folder;
    // The Add Portfolio window reads this when it opens.
    FuncMode = Mode::PFAdd;
    setBusyPointer(false);
    IDAdd::showAdd(true);
}

void DAZMain::loadSampleData()
{
    if (Common::isNewDbCurrent()) {
        int command = FileSample;
        Common::SaveNewDb(command);
        if (command != FileSample)
            return;
    }
    // The sample copy open and current; false when the command failed (and said why).
    const auto openSample = [this] {
        setBusyPointer(true);
        if (DataChanged)
            Common::CompactDb(QStringLiteral("Tran"));
        MODULE1::CloseDB();
        LastDbDir = Folders::userFolder();
        CurDbPath = Folders::userFile(QStringLiteral("Sample.mdb"));
        try {
            // The user works in a copy; the installed sample is never changed.
            const QString installed = Folders::assetFile(QStringLiteral("Sample.mdb"));
            const auto copyInstalled = [&installed] {
                TgtDbPath = CurDbPath;
                dao::copyDatabase(installed, CurDbPath);
            };
            if (!QFileInfo::exists(CurDbPath) && QFileInfo::exists(installed))
                copyInstalled();
            try {
                MODULE1::OpenMainTables();
            } catch (const dao::DaoError &error) {
                // A copy that cannot be opened is kept under a new name and the sample copied
                // again, so that the command does not fail from now on.
                const bool damaged =
                    error.number() == dao::Err::NotDatabase || error.number() == dao::Err::Damaged;
                const QString kept = unopenedPath(CurDbPath);
                if (!damaged || !QFileInfo::exists(installed) ||
                    !FileCopy::renameFile(CurDbPath, kept))
                    throw;
                copyInstalled();
                Messages::show(QStringLiteral("The sample database %1 could not be opened.  It "
                                              "has been kept as %2 and the sample data has been "
                                              "copied again.")
                                   .arg(CurDbPath, kept),
                               Messages::OkOnly, Messages::Information);
                MODULE1::OpenMainTables();
            }
        } catch (const dao::DaoError &error) {
            return fileCommandError(error.number(), error.text());
        }
        Common::AddMruEntry();
        OpCancelled = false;
        MODULE1::OpenDBBasic();
        // The opener told why it failed.
        const bool opened = !OpCancelled;
        OpCancelled = false;
        return opened;
    };
    {
        // The database current now is what a failure goes back to.
        MODULE1::CurrentDbKeeper keeper;
        if (openSample())
            keeper.keepNew();
    }
    commandEnded();
}

void DAZMain::repairCommand()
{
    // The repair tells its failure through the flag alone.
    OpCancelled = false;
    Common::RepairDb(QStringLiteral("Tran"));
    if (OpCancelled) {
        OpCancelled = false;
        setBusyPointer(false);
        return;
    }
    MODULE1::OpenDBBasic();
    SetMainGauge(false);
    setBusyPointer(false);
}

bool DAZMain::exitCommand()
{
    // The transaction window stays when the user keeps its typed record (Cancel at "Accept this
    // Record?"), and so does a window whose typed entries the user keeps: the program does not
    // end under them.
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (!std::all_of(windows.begin(), windows.end(), TypedEntries::mayClose) ||
        !closeWindowsNamed({"Portf", "DAZEntry", "HdRept"}))
        return false;
    // A report run's output that is still open is dropped, and the report file goes.
    if (ReportOutput::reportFileOpen())
        ReportOutput::abortOutput();
    FileCopy::removeFile(ReportOutput::reportFilePath());
    setBusyPointer(true);
    if (Common::isNewDbCurrent()) {
        int command = FileExitItem;
        Common::SaveNewDb(command);
        if (command == 0) {
            setBusyPointer(false);
            return false;
        }
    }
    MODULE1::CloseDB();
    if (DataChanged)
        Common::CompactDb(QStringLiteral("Tran"));
    FileCopy::removeFile(tmpDbPath());
    Exiting = true;
    return true;
}

void DAZMain::openCommand()
{
    mnuFile_Click(FileOpen);
}

void DAZMain::mnuFileArray_Click(int Index)
{
    if (Index < 1 || Index >= mnuFileArray.size())
        return;
    setBusyPointer(true);
    if (Common::isNewDbCurrent()) {
        int command = 9;
        Common::SaveNewDb(command);
        if (command == 0) {
            setBusyPointer(false);
            return;
        }
    }
    {
        // A file that cannot be opened (the opener said why), or an error on the way, the
        // compaction's included, puts the database of before back.
        MODULE1::CurrentDbKeeper keeper;
        if (DataChanged)
            Common::CompactDb(QStringLiteral("Tran"));
        MODULE1::CloseDB();
        CurDbPath = mnuFileArray[Index]->data().toString();
        OpCancelled = false;
        MODULE1::OpenDBBasic();
        if (!OpCancelled) {
            keeper.keepNew();
            if (const std::optional<QString> folder = Common::PathOf(CurDbPath))
                LastDbDir = *folder;
            setStatusText(QStringLiteral("Current Database:  ") + CurDbPath);
            setBusyPointer(false);
            return;
        }
        OpCancelled = false;
    }
    commandEnded();
}

bool DAZMain::fileCommandError(int number, const QString &text)
{
    setBusyPointer(false);
    if (number == FileCopy::Err::DiskFull || number == dao::Err::DiskFull) {
        Messages::show(QStringLiteral("Disk Full - cannot save file as ") + TgtDbPath,
                       Messages::OkOnly, Messages::Exclamation);
    } else if (number == dao::Err::NotDatabase || number == dao::Err::Damaged) {
        const QString question =
            CurDbPath + QStringLiteral(" is corrupted or is not a Varnolt database.  ") +
            QStringLiteral("A database may become corrupted because of computer hardware ") +
            QStringLiteral("problems or if Varnolt quits unexpectedly because of a ") +
            QStringLiteral("power outage.  If the database cannot be repaired, restore ") +
            QStringLiteral("the database from a backup copy or create a new database.  ") +
            QStringLiteral("Do you want Varnolt to attempt to repair the database?");
        if (Messages::show(question, Messages::YesNo, Messages::Information) == Messages::Yes) {
            OpCancelled = false;
            Common::RepairDb(QStringLiteral("Tran"));
            if (!OpCancelled) {
                MODULE1::CloseDB();
                OpCancelled = false;
                MODULE1::OpenDBSetDir();
                if (!OpCancelled) {
                    Common::AddMruEntry();
                    SetMainGauge(false);
                    return true;
                }
                Messages::show(QStringLiteral("Varnolt cannot repair database."), Messages::OkOnly,
                               Messages::Information);
            }
        }
    } else {
        Messages::show(EventGuard::errorText(number, text), Messages::OkOnly,
                       Messages::Exclamation);
        ErrAction(number, text);
    }
    // The command ends here; its keeper puts the database current at its start back.
    OpCancelled = false;
    return false;
}
