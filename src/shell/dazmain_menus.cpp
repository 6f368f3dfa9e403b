// The main window's command layer: the menu tree and toolbar, the menu handlers that set the
// function code and open their windows, and the closing of child windows before a command.
#include "shell/dazmain.h"

#include "app/state.h"
#include "common/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/typedentries.h"
#include "db/currentdbkeeper.h"
#include "db/module1.h"
#include "db/state.h"
#include "entry/state.h"
#include "entry/ui/dazentry.h"
#include "graphdata/ui/graphentry.h"
#include "import/portfolioread.h"
#include "import/transferrun.h"
#include "import/ui/importsummary.h"
#include "import/ui/importwin.h"
#include "platform/aftercommand.h"
#include "platform/busy.h"
#include "platform/dialogs.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "platform/ui/screen.h"
#include "portfolios/ui/idadd.h"
#include "portfolios/ui/rorid.h"
#include "report/state.h"
#include "report/ui/rpttitle.h"
#include "shell/helpcommands.h"
#include "transactions/ui/portf.h"
#include "transactions/ui/portfmult.h"
#include "transfer/export.h"
#include "transfer/sibling.h"
#include "transfer/staging.h"
#include "transfer/state.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>

#include <algorithm>

namespace {

// The function code a menu item's command sets, from the menu table.
void setFuncModeOf(const QString &array, int index)
{
    const MenuTree::Entry *entry = MenuTree::findEntry(array, index);
    if (entry && !entry->funcMode.isEmpty())
        FuncMode.setText(entry->funcMode);
}

// Windows that stay open when the child windows are closed.
bool survivesCleanup(const QWidget *window)
{
    for (const char *name : {"helpBrowser", "HdRept", "Graph"}) {
        if (window->objectName() == QLatin1String(name) ||
            QLatin1String(window->metaObject()->className()) == QLatin1String(name))
            return true;
    }
    return false;
}

// A window CloseChildForms closes is open.
bool childFormShown(const QWidget *main)
{
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window != main && window->isVisible() && !survivesCleanup(window) &&
            (type == Qt::Window || type == Qt::Dialog))
            return true;
    }
    return false;
}

// Runs the handler of a menu control array with an item's index. A command that works on the open
// database is refused with one box while none is open, before its window or dialog opens: its
// window took a whole portfolio and then failed to store it, and the commands that look for
// portfolios told of an empty database.
void runCommand(DAZMain &w, const QString &array, int index)
{
    const MenuTree::Entry *entry = MenuTree::findEntry(array, index);
    if (entry && entry->needsDatabase && MODULE1::RefusedWithoutDatabase())
        return;
    using Handler = void (DAZMain::*)(int);
    static const QHash<QString, Handler> handlers = {
        {QStringLiteral("mnuFile"), &DAZMain::mnuFile_Click},
        {QStringLiteral("mnuExport"), &DAZMain::mnuExport_Click},
        {QStringLiteral("mnuCnv"), &DAZMain::mnuCnv_Click},
        {QStringLiteral("mnuVNWin"), &DAZMain::mnuVNWin_Click},
        {QStringLiteral("mnuUndo"), &DAZMain::mnuUndo_Click},
        {QStringLiteral("mnuPF"), &DAZMain::mnuPF_Click},
        {QStringLiteral("mnuTran"), &DAZMain::mnuTran_Click},
        {QStringLiteral("mnuGraph"), &DAZMain::mnuGraph_Click},
        {QStringLiteral("mnuPerformance"), &DAZMain::mnuPerformance_Click},
        {QStringLiteral("mnuReports"), &DAZMain::mnuReports_Click},
        {QStringLiteral("MnuHelp"), &DAZMain::MnuHelp_Click},
        {QStringLiteral("mnuGrfColor"), &DAZMain::mnuGrfColor_Click},
    };
    if (array == QLatin1String("mnuFeedback"))
        w.mnuFeedback_Click();
    else if (array == QLatin1String("CALC"))
        Common::RunCalculator();
    else if (const Handler handler = handlers.value(array))
        (w.*handler)(index);
}

// Closes the child windows when the main window is minimised.
class MinimiseWatch : public QObject
{
public:
    explicit MinimiseWatch(DAZMain *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowStateChange && !InSetup &&
            m_window->isMinimized())
            m_window->runHandler(
                [this] { m_window->CloseChildForms(DAZMain::TypedWindows::Keep); });
        return false;
    }

private:
    DAZMain *m_window;
};

// Opens the report entry window for FuncMode under the main window's toolbar; a load that found
// nothing to list has told the user and the window goes again.
void openReportEntry(DAZMain *main)
{
    auto *entry = new DAZEntry(FuncMode);
    if (!entry->Form_Load()) {
        delete entry;
        return;
    }
    const int tpp = std::max(1, Screen::TppY());
    entry->move(main->frameGeometry().left(),
                main->frameGeometry().top() + (BorderW + 2 * CaptionH + MainTopOff) / tpp);
    entry->show();
    if (entry->CmdOK->isEnabled())
        entry->CmdOK->setFocus();
}

} // namespace

void DAZMain::buildMenus()
{
    // A keyboard shortcut runs its command without opening the menu: the child windows close
    // first all the same, as opening a menu closes them.
    Menus = MenuTree::buildMenus(menuBar(),
                                 [this](const QString &array, int index) {
                                     runHandler([&] {
                                         if (childFormShown(this) && !CloseChildForms())
                                             return;
                                         runCommand(*this, array, index);
                                     });
                                 },
                                 {});
    for (int i = 0; i < int(mnuMenu.size()); ++i) {
        mnuMenu[i] = Menus.mnuMenu.at(i);
        mnuMenu[i]->setObjectName(QStringLiteral("mnuMenu%1").arg(i));
        connect(mnuMenu[i], &QMenu::aboutToShow, this,
                [this, i] { runHandler([&] { mnuMenu_Click(i); }); });
    }
    mnuFile = Menus.actions.value(QStringLiteral("mnuFile"));

    // The recent databases follow Exit, below a separator that appears with the first of them.
    QAction *separator = mnuMenu[0]->addSeparator();
    separator->setObjectName(QStringLiteral("mnuFileArray0"));
    separator->setVisible(false);
    mnuFileArray.append(separator);
    connect(mnuMenu[0], &QMenu::triggered, this, [this](QAction *action) {
        runHandler([&] {
            const int index = int(mnuFileArray.indexOf(action));
            if (index > 0 && (!childFormShown(this) || CloseChildForms()))
                mnuFileArray_Click(index);
        });
    });

    mnuOptGrf = Menus.action(QStringLiteral("mnuOptGrf"), -1)->menu();
    mnuOptGrf->setObjectName(QStringLiteral("mnuOptGrf"));
    for (int i = 0; i < 2; ++i) {
        mnuGrfColor[i] = Menus.action(QStringLiteral("mnuGrfColor"), i);
        mnuGrfColor[i]->setCheckable(true);
    }
    mnuGrfColor[0]->setChecked(true);
    new MinimiseWatch(this);
    for (QAction *action : mnuMenu[0]->actions())
        BusyGuard::registerCommand(action);
}

void DAZMain::buildToolbarButtons()
{
    MenuTree::buildToolBar(
        Toolbar1, [this](const QString &key) { runHandler([&] { Toolbar1_ButtonClick(key); }); },
        [this](const QString &key) { runHandler([&] { Toolbar1_ButtonMenuClick(key); }); });
}

void DAZMain::mnuMenu_Click(int Index)
{
    Q_UNUSED(Index)
    // A window with typed entries stays: the question comes when a command is chosen.
    CloseChildForms(TypedWindows::Keep);
}

bool DAZMain::CloseChildForms(TypedWindows typed)
{
    InSetup = false;
    OpCancelled = false;
    HdgLines = 0;
    QList<QPointer<QWidget>> children;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window != this && window->isVisible() && !survivesCleanup(window) &&
            (type == Qt::Window || type == Qt::Dialog))
            children.append(window);
    }
    // The windows whose typed entries the user keeps stay, and so do the windows they belong
    // to (Recurring Entries belongs to the transaction window): all of them asked first.
    QWidgetList kept;
    for (QWidget *window : std::as_const(children)) {
        if (typed == TypedWindows::Ask ? !TypedEntries::mayClose(window)
                                       : TypedEntries::holds(window))
            kept.append(window);
    }
    const auto ownsKept = [&kept](const QWidget *window) {
        return std::any_of(kept.begin(), kept.end(), [window](const QWidget *k) {
            for (; k; k = k->parentWidget()) {
                if (k == window)
                    return true;
            }
            return false;
        });
    };
    bool allClosed = kept.isEmpty();
    for (const QPointer<QWidget> &window : std::as_const(children)) {
        if (!window || ownsKept(window))
            continue;
        // The transaction window stays when the user kept its typed record (Cancel at "Accept
        // this Record?") or it could not be stored.
        if (!window->close())
            allClosed = false;
    }
    // Windows closed here were unloaded by the program: none of them was cancelled by the user.
    OpCancelled = false;
    letEventsRun();
    return allClosed;
}

void DAZMain::Toolbar1_ButtonClick(const QString &key)
{
    const MenuTree::ToolButton *button = MenuTree::findButton(key);
    if (!button)
        return;
    if (key != QLatin1String("CALC") && !CloseChildForms())
        return;
    // The menus and the toolbar, not the whole window: the command's own dialogs must work.
    BusyGuard guard({menuBar(), Toolbar1});
    runCommand(*this, button->array, button->index);
}

void DAZMain::Toolbar1_ButtonMenuClick(const QString &key)
{
    const MenuTree::ToolEntry *entry = MenuTree::findDropDownEntry(key);
    if (!entry)
        return;
    BusyGuard guard({menuBar(), Toolbar1});
    if (!CloseChildForms())
        return;
    runCommand(*this, entry->array, entry->index);
}

void DAZMain::runHandler(const std::function<void()> &work)
{
    const bool ran = EventGuard::run([this, &work] {
        // Every command, whatever it closes or replaces: one that fails puts the database
        // current at its start back, and so does one that ends with none open, unless it ends
        // the program.
        MODULE1::CurrentDbKeeper keeper;
        work();
        if (Exiting)
            keeper.dismiss();
        else
            keeper.keepNew();
    });
    if (ran)
        return;
    // Once the failed command has ended, after the database was put back (or a new one made,
    // which the failed command itself may not write).
    EventGuard::afterCommand([window = QPointer<DAZMain>(this)] {
        if (window)
            window->commandEnded();
    });
}

// The handlers below set the function code and the state their windows read. Each window is
// opened here by the task that builds it; until then its menu item is hidden.

void DAZMain::mnuExport_Click(int Index)
{
    setFuncModeOf(QStringLiteral("mnuExport"), Index);
    const bool records = FuncMode == Mode::XPfID;
    OpCancelled = false;
    auto *entry = new DAZEntry(FuncMode);
    if (!entry->Form_Load()) {
        delete entry;
        OpCancelled = false;
        return;
    }
    entry->setWindowTitle(records ? QStringLiteral("Portfolio ID Data Export")
                                  : QStringLiteral("Transaction Data Export"));
    // Shown modally: the export runs after the window has closed by its Export button; Exit and
    // the close box leave nothing to export.
    QPointer<DAZEntry> open(entry);
    bool exportChosen = false;
    entry->runHooks.closeWindow = [entry, &exportChosen] {
        exportChosen = true;
        entry->closeByProgram();
    };
    entry->setWindowModality(Qt::ApplicationModal);
    entry->show();
    QEventLoop loop;
    connect(entry, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (open)
        loop.exec();
    if (!exportChosen || OpCancelled) {
        OpCancelled = false;
        return;
    }

    const bool csv = PrintOpt != QLatin1String("N") && (DecSep != u',' || records);
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Save File");
    request.filter = csv ? QStringLiteral("Export Files (*.csv)|*.csv|All Files (*.*)|*.*")
                         : QStringLiteral("Export Files (*.txt)|*.txt|All Files (*.*)|*.*");
    request.fileName = csv ? QStringLiteral("*.csv") : QStringLiteral("*.txt");
    // A name typed without an extension gets the file type's, as the import looks for it.
    request.defaultExt = csv ? QStringLiteral("csv") : QStringLiteral("txt");
    request.folder = DataDir;
    request.remembered = QStringLiteral("Export");
    request.overwritePrompt = true;
    const std::optional<QString> path = Dialogs::saveFile(request);
    if (!path) {
        OpCancelled = false;
        return;
    }
    setStatusText(records ? QStringLiteral("Exporting Portfolio ID Data")
                          : QStringLiteral("Exporting Portfolio Transaction Data"));
    SetMainGauge(true);
    MODULE1::ExportFile(*path);
    SetMainGauge(false);
    OpCancelled = false;
}

namespace {
// The related products' databases: the import ("CnvTLWin", "CnvHDWin") or, with UndoMode, its
// undo ("UndoTLTran", "UndoHDTran"), after the choice of the file.
void relatedDatabase(DAZMain &w)
{
    w.SetMainGauge(true);
    const bool holdarin = FuncMode == Mode::CnvHDWin || FuncMode == Mode::UndoHDTran;
    const QString product = holdarin ? QStringLiteral("Holdarin") : QStringLiteral("Tessaline");
    Dialogs::FileRequest request;
    request.title = w.UndoMode
                        ? QStringLiteral("Undo ") + product + QStringLiteral(" Transaction Import")
                        : QStringLiteral("Import ") + product + QStringLiteral(" Data");
    request.filter = product + QStringLiteral(" database *.mdb|*.mdb");
    request.folder = QDir::homePath();
    request.fileName = QStringLiteral("pf.mdb");
    request.mustExist = true;
    std::optional<QString> path = Dialogs::openFile(request);
    while (path && !path->right(4).toUpper().endsWith(QLatin1String(".MDB"))) {
        Messages::show(QStringLiteral("selection is not a database."), Messages::OkOnly,
                       Messages::Information);
        path = Dialogs::openFile(request);
    }
    if (path && w.UndoMode) {
        SiblingDb::UndoTLImp(*path);
    } else if (path) {
        // The import replaces the current database by a new one; an empty source, or an error
        // on the way, puts the database of before back.
        MODULE1::CurrentDbKeeper keeper;
        bool emptySource = false;
        SiblingDb::CnvSiblingDb(*path, emptySource);
        if (!emptySource)
            keeper.keepNew();
    }
    letEventsRun();
    w.SetMainGauge(false);
}
} // namespace

void DAZMain::mnuCnv_Click(int Index)
{
    if (Index == 0)
        return;
    InSetup = false;
    setFuncModeOf(QStringLiteral("mnuCnv"), Index);
    if (Index == 3)
        Import::openUserDefined(this, Import::Face::Import);
    else
        relatedDatabase(*this);
}

namespace {
// The transfer format's transaction import ("ImpJQTran") or, with UndoMode, its undo
// ("UndoJQTran"): the file's choice (its extension by the regional decimal symbol), the run with
// the main window's gauge, the closing message. No window of its own.
void transferTransactions(DAZMain &w)
{
    OpCancelled = false;
    const bool tab = DecSep == u',';
    Dialogs::FileRequest request;
    request.title = w.UndoMode ? QStringLiteral("Undo Varnolt Transaction Import")
                               : QStringLiteral("Select Transaction Data Import File ");
    request.folder = DataDir;
    request.remembered = QStringLiteral("TransferImport");
    request.fileName = tab ? QStringLiteral(".txt") : QStringLiteral(".csv");
    request.filter = tab ? QStringLiteral("Txt Files (*.txt)|*.txt")
                         : QStringLiteral("Comma Delimited Files (*.csv)|*.csv");
    request.mustExist = true;
    std::optional<QString> path = Dialogs::openFile(request);
    while (path) {
        const QString refused = TransferRun::extensionError(*path, false);
        if (refused.isEmpty())
            break;
        Messages::show(refused, Messages::OkOnly, Messages::Exclamation);
        path = Dialogs::openFile(request);
    }
    letEventsRun();
    if (!path) {
        OpCancelled = false;
        return;
    }
    const QString file = path->trimmed();
    w.SetMainGauge(true);
    const QStringList idsBefore = ImportSummary::portfolioIds();
    const bool undo = w.UndoMode;
    const TransferRun::Outcome outcome = TransferRun::runTransactions(file, undo);
    w.SetMainGauge(false);
    // Stopped at the invalid-records question, or refused a file it could not read, the run
    // wrote nothing and says no more. An undo tells what it deleted, an import what it imported.
    if (outcome == TransferRun::Outcome::Cancelled)
        Messages::show(QStringLiteral("Operation cancelled"), Messages::OkOnly,
                       Messages::Information);
    else if (outcome == TransferRun::Outcome::Completed)
        Messages::show(
            undo ? ImportSummary::undoneText(TransferRun::lastPass(), qint64(DelRecs.size()))
                 : ImportSummary::importedText(TransferRun::lastPass(), idsBefore,
                                               ImportSummary::portfolioIds(),
                                               ImportStaging::lastPosting()),
            Messages::OkOnly, Messages::Information);
    OpCancelled = false;
}

// The transfer format's portfolio records ("ImpJQPf"): a ".csv" file, read into NameInfo with the
// main window's gauge; a message only when lines were left out or nothing could be stored.
void transferPortfolios(DAZMain &w)
{
    OpCancelled = false;
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Select Portfolio ID Data Import File");
    request.folder = DataDir;
    request.remembered = QStringLiteral("TransferImport");
    request.fileName = QStringLiteral(".csv");
    request.filter = QStringLiteral("Comma Delimited Files (*.csv)|*.csv");
    request.mustExist = true;
    std::optional<QString> path = Dialogs::openFile(request);
    while (path && !TransferRun::extensionError(*path, true).isEmpty()) {
        Messages::show(TransferRun::extensionError(*path, true), Messages::OkOnly,
                       Messages::Exclamation);
        path = Dialogs::openFile(request);
    }
    letEventsRun();
    if (!path)
        return;
    w.SetMainGauge(true);
    const PortfolioRead::Result result = PortfolioRead::ImpJQPfFile(path->trimmed());
    w.SetMainGauge(false);
    const QString message = PortfolioRead::resultMessage(result);
    if (!message.isEmpty())
        Messages::show(message, Messages::OkOnly, Messages::Exclamation);
}
} // namespace

void DAZMain::mnuVNWin_Click(int Index)
{
    if (Index == 1 && UndoMode)
        FuncMode = Mode::UndoJQTran;
    else
        setFuncModeOf(QStringLiteral("mnuVNWin"), Index);
    if (Index == 1)
        transferTransactions(*this);
    else if (Index == 0)
        transferPortfolios(*this);
}

void DAZMain::mnuUndo_Click(int Index)
{
    UndoMode = true;
    if (Index == 0)
        mnuVNWin_Click(1);
    else
        setFuncModeOf(QStringLiteral("mnuUndo"), Index);
    if (Index == 3)
        Import::openUserDefined(this, Import::Face::Undo);
    else if (Index == 1 || Index == 2)
        relatedDatabase(*this);
    UndoMode = false;
}

void DAZMain::mnuPF_Click(int Index)
{
    if (Index == 2)
        return;
    OpCancelled = false;
    setFuncModeOf(QStringLiteral("mnuPF"), Index);
    if (Index <= 1)
        CurPfID = QStringLiteral("   ");
    if (Index == 0) {
        IDAdd::showAdd();
    } else {
        RORID *window = RORID::open(FuncMode);
        window->Form_Load();
        window->show();
        // Change/Delete looks at the list; the whole-portfolio operations at the load's verdict.
        if (Index == 1 ? window->CboID->count() == 0 : OpCancelled) {
            RORID::unload();
            Messages::show(QStringLiteral("There are no portfolios in this database."),
                           Messages::OkOnly, Messages::Exclamation);
            OpCancelled = false;
        }
    }
}

void DAZMain::mnuTran_Click(int Index)
{
    OpCancelled = false;
    if (Index == 1 && (!NameInfoTbl.isOpen() || NameInfoTbl.recordCount() == 0)) {
        Messages::show(QStringLiteral("Database is empty."), Messages::OkOnly,
                       Messages::Information);
        OpCancelled = true;
        return;
    }
    setFuncModeOf(QStringLiteral("mnuTran"), Index);
    if (Index == 0)
        openPortf();
    else if (Index == 1)
        openPortfMult();
}

void DAZMain::openPortfMult()
{
    auto *window = findChild<PortfMult *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new PortfMult(this);
    if (window->isVisible()) {
        window->raise();
        window->activateWindow();
        return;
    }
    window->Form_Load();
    window->show();
}

void DAZMain::openPortf()
{
    auto *window = findChild<Portf *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new Portf(this);
    if (window->isVisible()) {
        window->raise();
        window->activateWindow();
        return;
    }
    if (!window->Form_Load())
        return;
    window->show();
    if (window->CboID->count() > 0)
        window->CboID_Click();
    else
        window->close();
}

void DAZMain::mnuGraph_Click(int Index)
{
    setFuncModeOf(QStringLiteral("mnuGraph"), Index);
    if (Index == 0)
        GraphEntry::open(QIcon(IconGrf->pixmap()));
    // Total Return and Rolling Period Return: the report entry window in its graph modes.
    if (Index == 1 || Index == 2) {
        OpCancelled = false;
        openReportEntry(this);
    }
}

void DAZMain::mnuPerformance_Click(int Index)
{
    if (Index == 0)
        return;
    OpCancelled = false;
    if (Index == 2)
        RptWidth = 80;
    setFuncModeOf(QStringLiteral("mnuPerformance"), Index);
    if (Index == 1 || Index == 2)
        openReportEntry(this);
}

void DAZMain::mnuReports_Click(int Index)
{
    if (Index == 3) {
        // The Report Setup dialog keeps its own mode around this call.
        const QWidget *active = QApplication::activeWindow();
        const bool fromSetup = active && active->objectName() == QLatin1String("HeaderDlg");
        if (!fromSetup)
            FuncMode = Mode::RptTitle;
        RptTitle::editTitles(this, fromSetup);
        return;
    }
    setFuncModeOf(QStringLiteral("mnuReports"), Index);
    if (Index == 0 || Index == 1)
        openReportEntry(this);
}

void DAZMain::MnuHelp_Click(int Index)
{
    if (Index == 0) {
        Common::ShowHelp(QString());
    } else if (Index == 2) {
        HelpCommands::showSiteMap({[this](const QString &array, int index) {
            runHandler([&] { runCommand(*this, array, index); });
        }});
    } else if (Index == 4) {
        HelpCommands::showAbout();
    }
}

void DAZMain::mnuFeedback_Click()
{
    HelpCommands::showFeedback();
}
