// The main window DAZMain: menus, toolbar, banner, status bar and progress gauge, the start-up
// opening of the default database with its recovery dialogue, and the hidden utility controls that
// shared routines reach through MainForm.
#pragma once

#include "db/ui/windowhosts.h"
#include "platform/dialogs.h"
#include "shell/menutree.h"
#include "shell/placement.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolBar;
class SortedList;

class DAZMain : public QMainWindow, public MainFormHost
{
    Q_OBJECT
public:
    explicit DAZMain(QWidget *parent = nullptr);
    ~DAZMain() override;

    // The load step: placement, the default database and its recovery, the what's-new question.
    // Shows the window on the way.
    void Form_Load();

    // Options > Graph Color from the settings.
    void getOptions();
    // Options > Graph Color > Dark (0) or Light (1).
    void mnuGrfColor_Click(int Index);
    // Shows (true) or hides (false) the progress gauge in place of the status bar.
    void SetMainGauge(bool start);
    // Shows the message for a File command's error and maps the answer: 0 retry, 1 go on,
    // 2 stop, 3 nothing shown.
    int ErrAction(int errNumber, const QString &errText);
    // Menu handlers, by the index of the item in its menu (dazmain_menus.cpp, dazmain_file.cpp).
    // File menu: the last item is Exit.
    void mnuFile_Click(int Index);
    void mnuExport_Click(int Index);
    void mnuCnv_Click(int Index);
    void mnuVNWin_Click(int Index);
    void mnuUndo_Click(int Index);
    // Portfolio menu: 0 starts adding a portfolio.
    void mnuPF_Click(int Index);
    void mnuTran_Click(int Index);
    // Transactions > Single Portfolio: shows the transaction window and loads its portfolio.
    void openPortf();
    void openPortfMult();
    void mnuGraph_Click(int Index);
    void mnuPerformance_Click(int Index);
    void mnuReports_Click(int Index);
    void MnuHelp_Click(int Index);
    void mnuFeedback_Click();
    // A recent-files entry (1, 2, ...) of the File menu.
    void mnuFileArray_Click(int Index);
    // A top-level menu is opened.
    void mnuMenu_Click(int Index);
    // Toolbar1: a button, or an entry of a button's drop-down, by its key.
    void Toolbar1_ButtonClick(const QString &key);
    void Toolbar1_ButtonMenuClick(const QString &key);
    // Closes every window but this one, the help browser, the report and the graph windows.
    // A window holding typed entries not saved (TypedEntries) closes only when the user lets
    // them go, or stays without a question (TypedWindows::Keep: a menu only opened). False when
    // one of them stayed open (so also a typed record the user kept in the transaction window):
    // the command that asked does not run.
    enum class TypedWindows { Ask, Keep };
    bool CloseChildForms(TypedWindows typed = TypedWindows::Ask);
    // Runs the work of an event handler. An error that escapes it is shown with its number, and
    // the program goes on: its database open, the gauge hidden, the normal pointer back.
    void runHandler(const std::function<void()> &work);
    // The answer of the New Database notice; returns false.
    bool PassValue(bool valu);
    // The hidden Cancel button: Esc runs File > Exit.
    void CmdExit_Click();
    // Esc typed on the main window: File > Exit when no other window of the program is shown;
    // else that window (the one last used) comes to the front with the keyboard, and nothing
    // closes.
    void escapeTyped();

    // Placement of the outer frame in twips.
    Common::MainPlacement placement() const;
    void setPlacement(const Common::MainPlacement &p);
    // The smallest outer height the banner rule allows, in twips.
    int minimumHeightTwips() const;
    // The smallest outer width at load: the captions of all top-level menus but the last, with
    // room around each, and two borders; in twips.
    int minimumWidthTwips() const;

    // MainFormHost
    ProgressGauge *gauge1() override;
    void setStatusText(const QString &text) override;
    QStringList recentFiles() const override;
    void addRecentFile(const QString &path) override;
    std::optional<QString> showFileDialog(FileDialogKind kind,
                                          Dialogs::FileRequest request) override;
    void setBusyPointer(bool busy) override;
    int leftTwips() const override;
    int topTwips() const override;

    // The status bar's simple text.
    QString statusText() const;
    // The load step ended the program (the user chose to exit in the recovery dialogue).
    bool programEnded() const { return m_programEnded; }

    // Menus. mnuMenu: the top-level menus "&File" .. "&Help". mnuFile: the File items, the last
    // is "E&xit". mnuFileArray: the recent databases; entry 0 is the separator above them.
    std::array<QMenu *, 7> mnuMenu{};
    QList<QAction *> mnuFile;
    QList<QAction *> mnuFileArray;
    QMenu *mnuOptGrf = nullptr;
    std::array<QAction *, 2> mnuGrfColor{};

    QToolBar *Toolbar1 = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *ImageApp = nullptr;
    QLabel *ImageKRQ = nullptr;
    QLabel *LblApp = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QLabel *LblGauge = nullptr;

    // Hidden utility controls for shared routines.
    SortedList *List1 = nullptr; // a sorter: clear, add texts that start with their key, read back
    QLabel *LblSize = nullptr;   // text-width probe in the window's font
    QLabel *IconPfGL = nullptr;
    QLabel *IconGrf = nullptr;
    QLabel *IconPfList = nullptr;
    QLabel *IconTranList = nullptr;
    QLabel *IconExp = nullptr;
    QLabel *IconBckUp = nullptr;
    QLabel *IconRest = nullptr;
    QLabel *IconAnon = nullptr;

    // The exit path has run, or must not run when the window closes.
    bool Exiting = false;
    // The New Database notice answered "Create New Database".
    bool NewDbAnswer = false;
    // An item of the Undo menu runs.
    bool UndoMode = false;
    // Every menu item by control array and index.
    MenuTree::Menus Menus;
    // Top edge of the banner pictures, in twips; set on the first resize.
    int BannerTop = 0;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class OpenResult { Opened, NewPending, Ended };

    void buildMenus();
    void buildToolbarButtons();
    // The File commands with steps of their own, and the error branch they share.
    void fileNew();
    // File > Set Data Path...: the panel, modeless.
    void openDataPathPanel();
    void loadSampleData();
    void repairCommand();
    // Tells why a file command failed (offering the repair of a damaged file); true when the
    // repaired file is open and current.
    bool fileCommandError(int number, const QString &text);
    // File > Exit, from the menu or the Set Data Path panel; an error on the way reaches the
    // caller, with the database open again.
    void leaveProgram();
    // The end of a command that may have left no database open: the gauge hidden, the pointer
    // normal, the status bar naming the database or saying that none is open.
    void commandEnded();
    // The status bar names the open database, or says that none is open: never a file that is
    // not open.
    void showOpenDatabase();
    void buildClientArea();
    void buildHiddenControls();
    void placeBanner();
    void applyMinimumHeight();
    // Sets the placement of the last run again once the window manager has framed the window.
    void placeOnceFramed();
    // First-run test of the load step, and the silent creation of a missing default database.
    bool isFirstRun();
    // Tests CurDbPath as the opener will read it (MODULE1::OpenMainTables); every failure goes
    // through the recovery dialogue, a repaired file is tested again.
    OpenResult openWithRecovery();
    // The open dialog of the recovery: a chosen file becomes CurDbPath (Opened means "try it").
    OpenResult recoveryOpenDialog();
    // A new empty database for the default one: pending for step 10 when made; when it could
    // not be made (NewDB told the user), the load step ends with no database.
    OpenResult createNewDefault();
    // Puts the new database in place as DataDir/vn.mdb, keeping an existing file that could not
    // be opened under a new name.
    bool installNewDefault();
    // A free name beside a database that could not be opened, for keeping it: "vn.mdb" gives
    // "vn-unopened.mdb", then "vn-unopened2.mdb", ...
    static QString unopenedPath(const QString &path);
    void askWhatsNew();
    // File > Exit; false when the user cancelled the save question and the program keeps running.
    bool exitCommand();
    // File > Open, as the recovery runs it for a database that another program holds.
    void openCommand();
    // Ends the program at once, without the unload steps.
    void endProgram();
    double tppX() const;
    double tppY() const;

    // File > Exit's number in the full File menu, as the save question of a new database takes it.
    static constexpr int FileExitItem = 17;

    QWidget *m_client = nullptr;
    QLabel *m_statusLabel = nullptr;
    // The other window of the program that last had the keyboard.
    QPointer<QWidget> m_lastOther;
    // The windows the user made icons: the window system hides them, and Esc brings them back.
    QList<QPointer<QWidget>> m_icons;
    std::optional<ProgressBarGauge> m_gauge;
    // The placement of the last run while the window has no frame yet: the window manager
    // frames it some time after it shows, and only then is the client area known.
    std::optional<Common::MainPlacement> m_placeWhenFramed;
    bool m_newDbPending = false;
    // The new database of the load step could not be made: the load step ends.
    bool m_newDbFailed = false;
    bool m_inUnload = false;
    bool m_programEnded = false;
    // CMDialog1: its filter as the File commands preset it, and what it remembers.
    QString m_dialogFilter;
    QString m_dialogFileName;
    QString m_dialogFolder;
};

// The main window while it exists.
DAZMain *mainWindow();
