// The main window DAZMain: its controls, layout, gauge, options and placement.
#include "shell/dazmain.h"

#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/windowplace.h"
#include "db/commondb.h"
#include "db/filecommands.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "platform/busy.h"
#include "platform/dao/dao.h"
#include "platform/dialogs.h"
#include "platform/eventguard.h"
#include "platform/filecopy.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/screen.h"
#include "portfolios/ui/idadd.h"
#include "shell/initandrun.h"
#include "shell/sortedlist.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <cmath>

namespace {
DAZMain *theMainWindow = nullptr;

// Design measures in pixels.
constexpr int ToolbarHeightPx = 24; // the banner starts below the toolbar
constexpr int BannerHeightPx = 36;
constexpr int DesignWidthPx = 760;
constexpr int LblAppLeftPx = 12;
// Room around each top-level menu caption in the minimum width.
constexpr int MenuCaptionRoomTwips = 420;

QLabel *iconBox(QWidget *parent, const char *name, const char *resource)
{
    auto *box = new QLabel(parent);
    box->setObjectName(QLatin1String(name));
    box->setPixmap(QPixmap(QLatin1String(resource)));
    box->hide();
    return box;
}

QString withoutAccessKeys(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// The number a text starts with, as the settings' version value is read: "9.1b" is 9.1, text
// without a leading number is 0.
double leadingNumber(const QString &text)
{
    int end = 0;
    while (end < text.size() && (text[end].isDigit() || text[end] == QLatin1Char('.')))
        ++end;
    return text.left(end).toDouble();
}
} // namespace

DAZMain *mainWindow()
{
    return theMainWindow;
}

DAZMain::DAZMain(QWidget *parent) : QMainWindow(parent)
{
    Q_INIT_RESOURCE(shell);
    theMainWindow = this;
    setObjectName(QStringLiteral("DAZMain"));
    setWindowTitle(QStringLiteral("Varnolt\u2122"));
    setWindowIcon(QIcon(QStringLiteral(":/shell/app.png")));
    buildMenus();
    buildClientArea();
    buildToolbarButtons();
    buildHiddenControls();
    resize(DesignWidthPx, 400);
    // The first portfolio of a database without transactions goes on to its transactions.
    IDAdd::setHandOver([this] { openPortf(); });
}

DAZMain::~DAZMain()
{
    if (MainForm == this)
        MainForm = nullptr;
    if (theMainWindow == this) {
        theMainWindow = nullptr;
        IDAdd::setHandOver({});
    }
}

namespace {

// Keeps the list of the other windows the user made icons: a window joins it when it becomes
// an icon and leaves it when it comes back or closes. A key the toolkit hands to an icon is the
// main window's: under a window manager whose focus follows the pointer the toolkit still sent
// the keys typed on the main window to the window made an icon, and an Esc closed it out of
// sight (the next one ended the program).
class IconWatch : public QObject
{
public:
    IconWatch(QList<QPointer<QWidget>> &icons, DAZMain *main)
        : QObject(main), m_icons(icons), m_main(main)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (type == QEvent::KeyPress) {
            QWidget *window = widget->window();
            if (!window->isMinimized() || !m_icons.contains(window) || !m_main->isVisible() ||
                m_main->isMinimized())
                return false;
            m_main->activateWindow();
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                m_main->runHandler([main = m_main] { main->escapeTyped(); });
            return true;
        }
        if ((type != QEvent::WindowStateChange && type != QEvent::Close) || widget == m_main ||
            !widget->isWindow())
            return false;
        m_icons.removeAll(nullptr);
        m_icons.removeAll(widget);
        if (type == QEvent::WindowStateChange && widget->isMinimized())
            m_icons.append(widget);
        return false;
    }

private:
    QList<QPointer<QWidget>> &m_icons;
    DAZMain *m_main;
};

} // namespace

void DAZMain::buildClientArea()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);

    // The hidden Cancel button lies under the toolbar: Esc presses it.
    cmdExit = new QPushButton(QStringLiteral("Command1"), m_client);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setFocusPolicy(Qt::NoFocus);
    connect(cmdExit, &QPushButton::clicked, this,
            [this] { runHandler([this] { CmdExit_Click(); }); });
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] { runHandler([this] { escapeTyped(); }); });
    qApp->installEventFilter(new IconWatch(m_icons, this));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        QWidget *window = now ? now->window() : nullptr;
        if (window && window != this &&
            (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
            m_lastOther = window;
    });

    Toolbar1 = new QToolBar(m_client);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setAutoFillBackground(true);

    ImageApp = new QLabel(m_client);
    ImageApp->setObjectName(QStringLiteral("ImageApp"));
    ImageApp->setPixmap(QPixmap(QStringLiteral(":/shell/banner.png")));
    ImageApp->setScaledContents(true);

    ImageKRQ = new QLabel(m_client);
    ImageKRQ->setObjectName(QStringLiteral("ImageKRQ"));
    ImageKRQ->setPixmap(QPixmap(QStringLiteral(":/shell/logo.png")));
    ImageKRQ->adjustSize();

    LblApp = new QLabel(QStringLiteral("Varnolt\u2122"), m_client);
    LblApp->setObjectName(QStringLiteral("LblApp"));
    LblApp->setAttribute(Qt::WA_TranslucentBackground);
    QFont appFont(QStringLiteral("Arial"));
    appFont.setPointSizeF(14.25);
    appFont.setBold(true);
    LblApp->setFont(appFont);
    QPalette pal = LblApp->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    LblApp->setPalette(pal);
    LblApp->adjustSize();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_statusLabel = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_statusLabel, 1);
    setStatusBar(StatusBar1);

    LblGauge = new QLabel(this);
    LblGauge->setObjectName(QStringLiteral("LblGauge"));
    LblGauge->hide();
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->hide();

    // F1 reaches the window before any of its controls and opens the help contents.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this,
            [this] { runHandler([] { Common::ShowHelp(QString()); }); });
}

void DAZMain::buildHiddenControls()
{
    List1 = new SortedList(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();
    LblSize = new QLabel(this);
    LblSize->setObjectName(QStringLiteral("LblSize"));
    LblSize->hide();
    IconPfGL = iconBox(this, "IconPfGL", ":/shell/pfgl.png");
    IconGrf = iconBox(this, "IconGrf", ":/shell/grf.png");
    IconPfList = iconBox(this, "IconPfList", ":/shell/pflist.png");
    IconTranList = iconBox(this, "IconTranList", ":/shell/tranlist.png");
    IconExp = iconBox(this, "IconExp", ":/shell/exp.png");
    IconBckUp = iconBox(this, "IconBckUp", ":/shell/bckup.png");
    IconRest = iconBox(this, "IconRest", ":/shell/rest.png");
    IconAnon = iconBox(this, "IconAnon", ":/shell/anon.png");
}

double DAZMain::tppX() const
{
    return Screen::TppX();
}

double DAZMain::tppY() const
{
    return Screen::TppY();
}

Common::MainPlacement DAZMain::placement() const
{
    const QRect f = frameGeometry();
    return {f.x() * tppX(), f.y() * tppY(), f.width() * tppX(), f.height() * tppY()};
}

void DAZMain::setPlacement(const Common::MainPlacement &p)
{
    const QSize frameExtra = frameGeometry().size() - size();
    WindowPlace::moveFrame(
        this, QPoint(int(std::lround(p.Left / tppX())), int(std::lround(p.Top / tppY()))));
    resize(std::max(1, int(std::lround(p.Width / tppX())) - frameExtra.width()),
           std::max(1, int(std::lround(p.Height / tppY())) - frameExtra.height()));
}

int DAZMain::leftTwips() const
{
    return int(std::lround(placement().Left));
}

int DAZMain::topTwips() const
{
    return int(std::lround(placement().Top));
}

int DAZMain::minimumHeightTwips() const
{
    const int statusH = int(std::lround(StatusBar1->sizeHint().height() * tppY()));
    const int logoH = int(std::lround(ImageKRQ->height() * tppY()));
    return int(statusH + tppY() + (2 * CaptionH + BorderW + MainTopOff) + logoH + 2 * tppY());
}

int DAZMain::minimumWidthTwips() const
{
    LblSize->setFont(font());
    LblSize->setText(QString());
    QString joined;
    for (int i = 0; i < int(mnuMenu.size()) - 1; ++i)
        joined += withoutAccessKeys(mnuMenu[i]->title());
    LblSize->setText(joined);
    LblSize->adjustSize();
    const int textW = int(std::lround(LblSize->width() * tppX()));
    LblSize->setText(QString());
    return textW + (int(mnuMenu.size()) - 1) * MenuCaptionRoomTwips + 2 * BorderW;
}

void DAZMain::placeBanner()
{
    const int bannerTopPx = int(std::lround(BannerTop / tppY()));
    const int clientW = m_client->width();
    Toolbar1->setGeometry(0, 0, clientW, ToolbarHeightPx);
    cmdExit->move(0, 0);
    cmdExit->lower();
    const int borderPx = int(std::lround(BorderW / tppX()));
    const int logoLeft = clientW - (4 + ImageKRQ->width() + borderPx);
    ImageKRQ->move(logoLeft, bannerTopPx);
    ImageApp->setGeometry(0, bannerTopPx, logoLeft > 0 ? logoLeft : clientW, BannerHeightPx);
    LblApp->move(LblAppLeftPx, (BannerHeightPx - LblApp->height()) / 2 + bannerTopPx);
    LblApp->raise();
}

void DAZMain::applyMinimumHeight()
{
    const int frameExtra = frameGeometry().height() - height();
    const int minPx = int(std::ceil(minimumHeightTwips() / tppY())) - frameExtra;
    setMinimumHeight(std::max(1, minPx));
}

void DAZMain::placeOnceFramed()
{
    if (!m_placeWhenFramed || frameGeometry() == geometry())
        return;
    const Common::MainPlacement wanted = *m_placeWhenFramed;
    m_placeWhenFramed.reset();
    if (!isMaximized())
        setPlacement(wanted);
}

bool DAZMain::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // The frame comes with the window manager's notice of the move, or is known only by the
    // next event the window gets after it.
    if (m_placeWhenFramed)
        placeOnceFramed();
    return handled;
}

void DAZMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (InSetup)
        return;
    if (BannerTop == 0)
        BannerTop = int(std::lround(ToolbarHeightPx * tppY()));
    MainTopOff = int(std::lround(2 * tppY())) + BannerTop;
    placeBanner();
    applyMinimumHeight();
}

ProgressGauge *DAZMain::gauge1()
{
    m_gauge.emplace(Gauge1);
    return &*m_gauge;
}

void DAZMain::setStatusText(const QString &text)
{
    m_statusLabel->setText(text);
}

QString DAZMain::statusText() const
{
    return m_statusLabel->text();
}

QStringList DAZMain::recentFiles() const
{
    QStringList files;
    for (int i = 1; i < mnuFileArray.size(); ++i)
        files.append(mnuFileArray[i]->data().toString());
    return files;
}

void DAZMain::addRecentFile(const QString &path)
{
    mnuFileArray[0]->setVisible(true);
    // The caption shows the path itself: an "&" in it is no access key.
    QAction *entry =
        new QAction(QString(path).replace(QLatin1Char('&'), QLatin1String("&&")), this);
    entry->setData(path);
    const int n = int(mnuFileArray.size());
    entry->setObjectName(QStringLiteral("mnuFileArray%1").arg(n));
    mnuMenu[0]->addAction(entry);
    mnuFileArray.append(entry);
}

std::optional<QString> DAZMain::showFileDialog(FileDialogKind kind, Dialogs::FileRequest request)
{
    // The dialog remembers the folder and name it showed last.
    if (request.folder.isEmpty())
        request.folder = m_dialogFolder;
    if (request.fileName.isEmpty())
        request.fileName = m_dialogFileName;
    request.filter = m_dialogFilter;
    request.defaultExt = QStringLiteral("mdb");
    // A database is saved where the user can find it, never beside the work database; but the
    // data folder, where the program opens its default database at every start, is shown as
    // asked even where it is the per-user folder that holds the work files.
    if (kind == FileDialogKind::Save && !FileCopy::sameFile(request.folder, DataDir))
        request.remembered = QStringLiteral("SaveDatabase");
    const std::optional<QString> chosen =
        kind == FileDialogKind::Open ? Dialogs::openFile(request) : Dialogs::saveFile(request);
    m_dialogFolder = request.folder;
    if (chosen) {
        m_dialogFileName = *chosen;
        if (const auto dir = Common::PathOf(*chosen))
            m_dialogFolder = *dir;
    }
    return chosen;
}

void DAZMain::setBusyPointer(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void DAZMain::getOptions()
{
    const QString value =
        Settings::getSetting(QStringLiteral("DarkGraph"), QStringLiteral("True")).trimmed();
    bool dark = true;
    bool numeric = false;
    const double number = value.toDouble(&numeric);
    if (numeric)
        dark = number != 0;
    else if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        dark = false;
    DarkGrf = dark;
    mnuGrfColor_Click(dark ? 0 : 1);
}

void DAZMain::mnuGrfColor_Click(int Index)
{
    DarkGrf = Index == 0;
    mnuGrfColor[0]->setChecked(DarkGrf);
    mnuGrfColor[1]->setChecked(!DarkGrf);
    Settings::saveSetting(QStringLiteral("DarkGraph"),
                          DarkGrf ? QStringLiteral("True") : QStringLiteral("False"));
}

void DAZMain::SetMainGauge(bool start)
{
    if (start) {
        static const QHash<QString, QString> captions = {
            {Mode::ImpJQPf.toString(), QStringLiteral("Importing Portfolios ID's")},
            {Mode::ImpJQTran.toString(), QStringLiteral("Importing Transactions")},
            {Mode::CnvTLWin.toString(), QStringLiteral("Importing Tessaline Transactions")},
            {Mode::CnvHDWin.toString(), QStringLiteral("Importing Holdarin Transactions")},
            {Mode::UndoJQTran.toString(), QStringLiteral("Undoing Varnolt Transaction Import")},
            {Mode::UndoTLTran.toString(), QStringLiteral("Undoing Tessaline Transaction Import")},
            {Mode::UndoHDTran.toString(), QStringLiteral("Undoing Holdarin Transaction Import")},
            {Mode::UndoUserTranID.toString(),
             QStringLiteral("Undoing User Defined Transaction Import")},
        };
        gauge1()->setValue(0);
        setBusyPointer(true);
        const auto caption = captions.constFind(FuncMode);
        if (caption != captions.constEnd())
            LblGauge->setText(*caption);
        LblGauge->adjustSize();
        // The gauge takes the status bar's strip at the bottom of the window.
        const int borderPx = int(std::lround(BorderW / tppX()));
        const int stripH = StatusBar1->sizeHint().height();
        const int top = height() - stripH + int(std::lround(BorderW / tppY())) + 1;
        const int barH = std::max(8, stripH - int(std::lround(BorderW / tppY())) - 2);
        LblGauge->move(borderPx, top);
        LblGauge->resize(LblGauge->width(), barH);
        const int left = LblGauge->x() + LblGauge->width() + int(std::lround(60 / tppX()));
        Gauge1->setGeometry(left, top, std::max(1, width() - left - 2 * borderPx), barH);
        StatusBar1->hide();
        LblGauge->show();
        LblGauge->raise();
        Gauge1->show();
        Gauge1->raise();
    } else {
        showOpenDatabase();
        LblGauge->hide();
        Gauge1->hide();
        StatusBar1->show();
        setBusyPointer(false);
    }
    letEventsRun();
}

void DAZMain::showOpenDatabase()
{
    setStatusText(MODULE1::DatabaseOpen()
                      ? QStringLiteral("Current Database:  ") + Common::currentDbName()
                      : QStringLiteral("No database is open."));
}

int DAZMain::ErrAction(int errNumber, const QString &errText)
{
    QString message = errText;
    if (errNumber == dao::Err::NoCurrentRecord)
        message = QStringLiteral("No transactions for this portfolio");
    else if (errNumber == dao::Err::FileNotFound)
        message = QStringLiteral("Must select Database");
    if (message.trimmed().isEmpty())
        return 3;
    Messages::show(message, Messages::OkOnly, Messages::Exclamation);
    // The box offers OK only, which stops the command.
    return 2;
}

void DAZMain::Form_Load()
{
    // 1. The hidden Cancel button at the top edge; the window at the top-left corner, as low as
    // the platform allows.
    cmdExit->move(0, 0);
    Common::MainPlacement p = placement();
    p.Left = p.Top = p.Height = 0;
    setPlacement(p);
    // 2.
    AppMajorGt8 = VARNOLT_VERSION_MAJOR > 8;
    // 3.
    CurDbPath = defaultDbPath();
    MainForm = this;
    // 4 and 5: the placement of the last run. A value that is not a number leaves the current one.
    auto restore = [this](const char *key, double Common::MainPlacement::*field) {
        Common::MainPlacement q = placement();
        bool ok = false;
        const double value =
            Settings::getSetting(QLatin1String(key), QString::number(q.*field)).toDouble(&ok);
        if (ok) {
            q.*field = value;
            setPlacement(q);
        }
    };
    restore("DAZMainWidth", &Common::MainPlacement::Width);
    const int minWidth = minimumWidthTwips();
    if (placement().Width < minWidth) {
        Common::MainPlacement q = placement();
        q.Width = minWidth;
        setPlacement(q);
    }
    restore("DAZMainHeight", &Common::MainPlacement::Height);
    restore("DAZMainTop", &Common::MainPlacement::Top);
    restore("DAZMainLeft", &Common::MainPlacement::Left);
    // 6.
    Common::FitMainToScreen();
    getOptions();
    // 7.
    const bool firstRun = isFirstRun();
    // 8.
    MainTopOff = int(std::lround(2 * tppY())) + BannerTop;
    // The window system adds its frame only when the window is shown; the placement is that of
    // the outer frame, so it is set again once the frame is known.
    const Common::MainPlacement wanted = placement();
    show();
    letEventsRun();
    if (!isMaximized()) {
        setPlacement(wanted);
        // Not framed yet, the client area took the whole placement, and the frame added later
        // made the window larger by the frame at every start.
        if (frameGeometry() == geometry())
            m_placeWhenFramed = wanted;
    }
    Toolbar1->raise();
    // However the load step ends, the status bar names the database that is open, or says in
    // words that none is (the line it shows for a database would name a file that is not open).
    const auto noneOpenSaid = qScopeGuard([this] {
        if (!InitAndRun::programEnded() && !MODULE1::DatabaseOpen())
            showOpenDatabase();
    });
    if (m_newDbFailed)
        return;
    // 9.
    if (!m_newDbPending && openWithRecovery() == OpenResult::Ended)
        return;
    // 10.
    if (m_newDbPending && !installNewDefault())
        return;
    // 11. A failure from here on is shown and ends the load step; what was done stays done.
    bool loaded = false;
    const bool ran = EventGuard::run([&] {
        setStatusText(QStringLiteral("Current Database:  ") + CurDbPath);
        Common::AddMruEntry();
        MODULE1::OpenDBBasic();
        if (!NameInfoTbl.isOpen())
            return;
        if (NameInfoTbl.recordCount() == 0)
            mnuPF_Click(0);
        loaded = true;
    });
    if (!ran || !loaded)
        return;
    // 12.
    if (!firstRun)
        askWhatsNew();
}

bool DAZMain::isFirstRun()
{
    auto isSet = [](const char *key) {
        const QString value = Settings::getSetting(QLatin1String(key), QStringLiteral("NotSet"));
        return !value.isEmpty() && value != QLatin1String("NotSet");
    };
    if (isSet("DAZMainHeight") || isSet("FontName"))
        return false;
    try {
        dao::Database db = dao::Database::open(CurDbPath);
        const bool holdsPortfolios = db.openTable(QStringLiteral("NameInfo")).recordCount() > 0;
        db.close();
        return !holdsPortfolios;
    } catch (const dao::DaoError &e) {
        // A missing default database on a first run is made silently; every other failure is
        // left to the recovery dialogue.
        if (e.number() == dao::Err::FileNotFound)
            createNewDefault();
    }
    return true;
}

DAZMain::OpenResult DAZMain::createNewDefault()
{
    MODULE2::NewDB();
    // A database NewDB could not make is not there to put in place: copying it would only say
    // that its file cannot be found, after NewDB said it could not be made.
    if (!Common::isNewDbCurrent() || !TranDb.isOpen()) {
        m_newDbFailed = true;
        return OpenResult::Ended;
    }
    m_newDbPending = true;
    return OpenResult::NewPending;
}

DAZMain::OpenResult DAZMain::openWithRecovery()
{
    // The file a repair was tried on; when it still cannot be opened, the repair failed.
    QString repaired;
    for (;;) {
        int number = 0;
        QString text;
        try {
            // The test reads what the opener will read, so that damage met there is met here,
            // where a repair is offered.
            MODULE1::OpenMainTables();
            return OpenResult::Opened;
        } catch (const dao::DaoError &e) {
            number = e.number();
            text = e.text();
        }
        const bool damaged = number == dao::Err::NotDatabase || number == dao::Err::Damaged;
        if (damaged && repaired == CurDbPath) {
            Messages::show(QStringLiteral("Varnolt cannot repair database."), Messages::OkOnly,
                           Messages::Information);
            number = 0; // straight to the open dialog
        }
        repaired.clear();
        switch (number) {
        case 0:
            break;
        case dao::Err::FileNotFound:
            if (Messages::show(
                    QStringLiteral(
                        "Transaction data file vn.mdb not found; will create empty vn.mdb."),
                    Messages::OkCancel, Messages::NoIcon) == Messages::Ok)
                return createNewDefault();
            break;
        case dao::Err::InUse:
            Messages::show(text, Messages::OkOnly, Messages::Critical);
            Exiting = true;
            openCommand();
            return OpenResult::Ended;
        case dao::Err::NoPermission:
            Messages::show(
                QStringLiteral(
                    "Error No. %1  %2 Copying this file from a CD, thumb drive, etc. may "
                    "have made it 'Read Only'.")
                    .arg(number)
                    .arg(text),
                Messages::OkOnly, Messages::Exclamation);
            close();
            return OpenResult::Ended;
        case dao::Err::NotDatabase:
        case dao::Err::Damaged:
            if (Messages::show(
                    QStringLiteral("Database vn.mdb is corrupted or is not a Varnolt database.  "
                                   "A database may become corrupted because of computer hardware "
                                   "problems or if Varnolt quits unexpectedly because of a "
                                   "power outage.  If the database cannot be repaired, restore "
                                   "the database from a backup copy or create a new database.  "
                                   "Do you want Varnolt to attempt to repair the database?"),
                    Messages::YesNo, Messages::Information) == Messages::Yes) {
                OpCancelled = false;
                Common::RepairDb(QStringLiteral("Tran"));
                if (!OpCancelled) {
                    // The repaired file is tested again before it becomes current.
                    MODULE1::CloseDB();
                    repaired = CurDbPath;
                    continue;
                }
                // The repair has told its failure.
                OpCancelled = false;
            }
            break;
        default:
            Messages::show(QStringLiteral("Error No. %1  %2").arg(number).arg(text),
                           Messages::OkOnly, Messages::Exclamation);
            break;
        }
        const OpenResult chosen = recoveryOpenDialog();
        if (chosen != OpenResult::Opened)
            return chosen;
    }
}

DAZMain::OpenResult DAZMain::recoveryOpenDialog()
{
    m_dialogFilter = QStringLiteral("Varnolt files (*.mdb)|*.mdb");
    for (;;) {
        // Flags 7180: no read-only box, keep the current folder, any extension, the file must
        // exist.
        Dialogs::FileRequest request;
        request.folder = LastDbDir;
        request.mustExist = true;
        const std::optional<QString> chosen = showFileDialog(FileDialogKind::Open, request);
        if (!chosen) {
            const Messages::Answer answer = Messages::show(
                QStringLiteral(
                    "Datafile vn.mdb not found in %1.  Do you want to create a new empty "
                    "database?  Click Cancel to exit.")
                    .arg(Folders::userFolder()),
                Messages::YesNoCancel, Messages::NoIcon);
            if (answer == Messages::Yes)
                return createNewDefault();
            if (answer == Messages::Cancel) {
                endProgram();
                return OpenResult::Ended;
            }
            continue;
        }
        if (!chosen->toUpper().endsWith(QLatin1String(".MDB"))) {
            Messages::show(QStringLiteral("Extension must be .MDB"), Messages::OkOnly,
                           Messages::Exclamation);
            continue;
        }
        CurDbPath = *chosen;
        if (const auto dir = Common::PathOf(CurDbPath))
            LastDbDir = *dir;
        MODULE1::CloseDB();
        return OpenResult::Opened;
    }
}

bool DAZMain::installNewDefault()
{
    MODULE1::CloseDB();
    const QString target = defaultDbPath();
    // Only a missing default database is replaced silently. One that exists but could not be
    // opened stays beside the new one under a free name, and the user learns where.
    if (QFileInfo::exists(target)) {
        const QString kept = unopenedPath(target);
        if (!FileCopy::renameFile(target, kept)) {
            Messages::show(
                QStringLiteral("Database %1 could not be opened and could not be set aside; "
                               "no new database was put in its place.")
                    .arg(target),
                Messages::OkOnly, Messages::Exclamation);
            return false;
        }
        Messages::show(
            QStringLiteral("Database %1 could not be opened.  It has been kept as %2 and a new "
                           "empty database takes its place.")
                .arg(target, kept),
            Messages::OkOnly, Messages::Information);
    }
    // A checked copy of the new database, read while it is held, put in place in one step. A data
    // folder that does not take it is named with the reason; the new database goes, and none is
    // open (the work file would otherwise be taken for an unnamed new database to save).
    bool placed = false;
    EventGuard::run([&] {
        try {
            dao::copyDatabase(CurDbPath, target);
            placed = true;
        } catch (const dao::DaoError &error) {
            MODULE2::ShowCreateFailure(DataDir,
                                       error.number() == dao::Err::DiskFull ||
                                           error.number() == FileCopy::Err::DiskFull,
                                       MODULE2::CreateFolder::Data);
        }
    });
    if (!placed) {
        FileCopy::removeFile(CurDbPath);
        CurDbPath = target;
        m_newDbPending = false;
        return false;
    }
    CurDbPath = target;
    m_newDbPending = false;
    return true;
}

QString DAZMain::unopenedPath(const QString &path)
{
    const QFileInfo file(path);
    QString kept;
    for (int n = 1; kept.isEmpty() || QFileInfo::exists(kept); ++n)
        kept = file.dir().filePath(
            file.completeBaseName() +
            QStringLiteral("-unopened%1.").arg(n == 1 ? QString() : QString::number(n)) +
            file.suffix());
    return kept;
}

void DAZMain::askWhatsNew()
{
    const QString stored = Settings::getSetting(QStringLiteral("Version"), QString()).trimmed();
    const double version = stored.isEmpty() ? 0 : leadingNumber(stored);
    if (version >= VARNOLT_VERSION_MAJOR)
        return;
    const QString major = QString::number(VARNOLT_VERSION_MAJOR);
    if (Messages::show(
            QStringLiteral(
                "Do you want to review a summary of changes and new features in version ") +
                major + QStringLiteral("?"),
            Messages::YesNo, Messages::NoIcon) == Messages::Yes) {
        Common::ShowHelp(QStringLiteral("New"));
    }
    Settings::saveSetting(QStringLiteral("Version"), major);
}

void DAZMain::CmdExit_Click()
{
    mnuFile_Click(int(mnuFile.size()) - 1);
}

void DAZMain::escapeTyped()
{
    // A window manager whose focus follows the pointer gives the main window the keys whenever
    // the pointer strays onto it, also while a list of another window is dropped (the list
    // closes as the focus leaves): an Esc meant for that window or its list ended the program,
    // closing every window. One key closes at most one thing, and never the program under
    // another window.
    // A window the user made an icon counts as shown: the Esc brings it back, as it brings a
    // shown window to the front (it ended the program with a minimised transaction window, or
    // did nothing and left it an icon). The window system hides a window it makes an icon, so
    // such windows are known by the watch that saw them become icons (IconWatch).
    const auto shownOrIcon = [this](QWidget *w) {
        return w->isVisible() || (w->isMinimized() && m_icons.contains(w));
    };
    // The window made an icon last, else the window last used, else any shown.
    QWidget *other = nullptr;
    for (const QPointer<QWidget> &icon : std::as_const(m_icons)) {
        if (icon && icon->isMinimized())
            other = icon;
    }
    if (!other && m_lastOther && shownOrIcon(m_lastOther))
        other = m_lastOther;
    if (!other) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = window->windowType();
            if (window == this || !shownOrIcon(window) ||
                (type != Qt::Window && type != Qt::Dialog))
                continue;
            // A window on the screen before one made an icon.
            if (!other || (other->isMinimized() && !window->isMinimized()))
                other = window;
        }
    }
    if (!other) {
        cmdExit->click();
        return;
    }
    // Back from the icon, with the window it belongs to when that is an icon too (a notice of
    // the transaction window).
    for (QWidget *w = other; w && w != this;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w->isMinimized()) {
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            w->show();
        }
    }
    other->raise();
    other->activateWindow();
}

void DAZMain::endProgram()
{
    m_programEnded = true;
    Exiting = true;
    hide();
    Common::EndToolTasks();
    InitAndRun::EndProgram();
}

void DAZMain::closeEvent(QCloseEvent *event)
{
    if (m_programEnded) {
        event->accept();
        return;
    }
    m_inUnload = true;
    Common::SaveMainPlacement(QStringLiteral("DAZ"));
    if (!Exiting)
        runHandler([this] { mnuFile_Click(int(mnuFile.size()) - 1); });
    m_inUnload = false;
    // The save question of the unnamed new database was cancelled: the program keeps running
    // rather than losing the database.
    if (!Exiting) {
        event->ignore();
        return;
    }
    event->accept();
    m_programEnded = true;
    // Only the calculators this program started, and only those still running.
    Common::EndToolTasks();
    InitAndRun::EndProgram();
}
