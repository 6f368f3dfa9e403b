// The Report Title editor, the Set Data Path panel and the first-transaction notice.
#include "report/ui/rpttitle.h"

#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/foldertree.h"
#include "db/state.h"
#include "platform/eventguard.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/screen.h"
#include "report/datapath.h"
#include "report/titlestore.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

constexpr int Gap = 6; // pixels between controls and from the edges

QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("DAZMain") && w->isVisible())
            return w;
    }
    return nullptr;
}

// The height a read-only text box needs to show its whole text at the given width: its frame,
// the document's margins and the text wrapped as the box wraps it, with a line to spare.
int wholeTextHeight(const QPlainTextEdit *box, int width)
{
    QTextDocument document;
    document.setDefaultFont(box->font());
    document.setDocumentMargin(box->document()->documentMargin());
    document.setPlainText(box->toPlainText());
    document.setTextWidth(width - 2 * box->frameWidth());
    return int(std::ceil(document.size().height())) + 2 * box->frameWidth() +
           box->fontMetrics().lineSpacing();
}

QRect screenRect(const QWidget *w)
{
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QString transactionNotice()
{
    return QStringLiteral(
        "Balance: the portfolio's value at the end of a day, including that day's deposits and "
        "withdrawals.  At least two Balance records are needed before a return can be computed.  "
        "Its optional tax field, the tax liability on accrued income and unrealized gains, is "
        "used only by the after-tax reports.\r\n\r\n"
        "Deposit and Withdrawal: money added to or taken from the portfolio on a day.  A first "
        "deposit is not a beginning balance; a beginning balance needs a Balance record.\r\n\r\n"
        "Tax: tax incurred on the portfolio's realized income and gains only.  It is used only "
        "by the after-tax reports and is required when both before- and after-tax reports are "
        "wanted.\r\n\r\n"
        "To enter records, use the top row of the transaction grid and choose the record type in "
        "the 'Add Record Type' frame.  Type dates with \"/\" or \"-\" between month, day and "
        "year, and press Enter to place each value.  Every record needs a type, a date and an "
        "amount before Save or the 'Accept this Record' confirmation stores it.\r\n\r\n"
        "Press F1 for more explanation.");
}

} // namespace

RptTitle::RptTitle(Face face, QWidget *parent, QWidget *beside)
    : QDialog(parent), TypedEntries(this), m_face(face)
{
    setObjectName(QStringLiteral("RptTitle"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    setAutoFillBackground(true);

    TxtTitle = new QPlainTextEdit(this);
    TxtTitle->setObjectName(QStringLiteral("TxtTitle"));
    TxtTitle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CmdOK = new QPushButton(QStringLiteral("Save"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setAutoDefault(false);
    CmdExit = new QPushButton(QStringLiteral("Exit"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    CmdExit->lower();
    LblInit = new QLabel(this);
    LblInit->setObjectName(QStringLiteral("LblInit"));
    LblInit->hide();
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::reject);

    if (QWidget *main = mainWindow())
        move(main->geometry().left(), main->geometry().top() + 2 * Gap);
    switch (m_face) {
    case Face::Editor:
    case Face::SetupEditor:
        buildEditor();
        break;
    case Face::DataPath:
        SetDataPath();
        break;
    case Face::PfSingle:
        buildNotice(beside);
        break;
    }
    fitToScreen();
    markSaved();
}

void RptTitle::editTitles(QWidget *parent, bool fromReportSetup)
{
    auto *form = new RptTitle(fromReportSetup ? Face::SetupEditor : Face::Editor, parent);
    form->setWindowModality(Qt::ApplicationModal);
    form->exec();
}

QString RptTitle::helpTopic() const
{
    switch (m_face) {
    case Face::Editor:
    case Face::SetupEditor:
        return QStringLiteral("Create_a_Report_Header_Title");
    case Face::DataPath:
        return QStringLiteral("Set_Data_Path");
    case Face::PfSingle:
        // The notice's topic is the one on recording transactions, which its text sums up.
        return QStringLiteral("Add_Transaction_Data_-_Single_Portfolio");
    }
    return {};
}

void RptTitle::buildEditor()
{
    setWindowTitle(QStringLiteral("Report Title"));
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setPointSizeF(9.75);
    TxtTitle->setFont(font);
    TxtTitle->setPlainText(TitleStore::editorText());
    TxtTitle->installEventFilter(this);
    CmdOK->setDefault(true);
    connect(CmdOK, &QPushButton::clicked, this, EventGuard::guarded([this] { saveTitles(); }));
    QWidget *main = mainWindow();
    const int width = main ? main->width() : 640;
    // One size whichever window opens it (the Listings menu or Report Setup): every title line
    // in sight with one to spare, beside the scroll bar the box always shows, and at least 1000
    // twips of text; no taller than the screen leaves below the form's top.
    const int scrollBar = TxtTitle->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int textHeight =
        std::max(1000 / 15, wholeTextHeight(TxtTitle, width - 2 * Gap - scrollBar));
    const int most = screenRect(this).bottom() - y() - 2 * Gap;
    resize(width,
           std::max(1000 / 15, std::min(most, CmdOK->sizeHint().height() + 3 * Gap + textHeight)));
}

void RptTitle::SetDataPath()
{
    setWindowTitle(QStringLiteral("Preferences - Set Data Path"));
    setWindowModality(Qt::NonModal);
    DataDir = Settings::getSetting(QStringLiteral("DataPath"), DataDir);
    LblInit->setText(QStringLiteral("Enter the path for data files used by Varnolt"));
    LblInit->show();
    TxtTitle->hide();
    LblDataPath = new QLabel(QStringLiteral("Data Path"), this);
    LblDataPath->setObjectName(QStringLiteral("LblDataPath"));
    TxtDataPath = new QLineEdit(DataDir, this);
    TxtDataPath->setObjectName(QStringLiteral("TxtDataPath"));
    DirData = new FolderTree(this);
    DirData->setObjectName(QStringLiteral("DirData"));
    DrvData = new QComboBox(this);
    DrvData->setObjectName(QStringLiteral("DrvData"));
    DrvData->addItems(FolderTree::drives());
    CmdOK->setDefault(true);
    connect(CmdOK, &QPushButton::clicked, this, EventGuard::guarded([this] { saveDataPath(); }));
    connect(DirData, &FolderTree::folderChosen, this,
            EventGuard::guarded([this](const QString &path) { TxtDataPath->setText(path); }));
    connect(TxtDataPath, &QLineEdit::textEdited, this,
            [this](const QString &path) { EventGuard::run([this, &path] { showFolder(path); }); });
    connect(DrvData, &QComboBox::activated, this,
            [this](int index) { EventGuard::run([this, index] { driveChosen(index); }); });
    showFolder(DataDir);
    const int labelWidth = LblInit->sizeHint().width();
    resize(labelWidth + 2000 / 15 + CmdOK->sizeHint().width() + 3 * Gap,
           CmdOK->sizeHint().height() * 3 + 260 + 6 * Gap);
}

void RptTitle::buildNotice(QWidget *beside)
{
    CmdOK->hide();
    CmdExit->hide();
    TxtTitle->setReadOnly(true);
    QFont font = TxtTitle->font();
    font.setPointSize(10);
    font.setBold(false);
    TxtTitle->setFont(font);
    const QRect screen = screenRect(this);
    setWindowTitle(QStringLiteral("Record Transaction for Portfolio"));
    TxtTitle->setPlainText(transactionNotice());
    // As tall as its text, up to 8400 twips or what the screen leaves below its top: no empty
    // band below the text, and a scroll bar only when the text needs one.
    const int most = std::min(8400 / 15, int(screen.height() * 0.95) - y());
    // Right of the window the notice explains; when that leaves too little room, below it across
    // the screen where that leaves room for a third of the text, so that it covers none of the
    // window's grid (at 1024 pixels it covered the grid's right half); else at the screen's
    // right edge.
    const int besideLeft = beside ? beside->frameGeometry().left() : screen.left();
    const int besideWidth = beside ? beside->frameGeometry().width() : 0;
    int width = screen.width() - besideWidth - 2 * Gap;
    int left = besideLeft + besideWidth;
    int top = y();
    int room = most;
    if (width < screen.width() * 0.39) {
        // The frame the window manager adds, as the shell's windows give it.
        const int frame = std::lround((CaptionH + 2.0 * BorderW) / Screen::TppY());
        const int below = beside ? beside->frameGeometry().bottom() + 1 : screen.bottom();
        const int across = screen.width() - 2 * Gap;
        const int wholeAcross = wholeTextHeight(TxtTitle, across - 2 * Gap) + 2 * Gap;
        if (screen.bottom() + 1 - below - frame >= wholeAcross / 3) {
            width = across;
            left = screen.left();
            top = below;
            room = screen.bottom() + 1 - below - frame;
        } else {
            width = int(screen.width() * 0.45);
            left = screen.right() - width - 2 * Gap;
        }
    }
    const int whole = wholeTextHeight(TxtTitle, width - 2 * Gap) + 2 * Gap;
    TxtTitle->setVerticalScrollBarPolicy(whole <= room ? Qt::ScrollBarAlwaysOff
                                                       : Qt::ScrollBarAsNeeded);
    resize(width, std::min(room, whole));
    move(left, top);
}

void RptTitle::layoutFace()
{
    const int w = width();
    const int h = height();
    const QSize button = CmdOK->sizeHint();
    switch (m_face) {
    case Face::Editor:
    case Face::SetupEditor:
        CmdOK->setGeometry(w - button.width() - Gap, Gap, button.width(), button.height());
        CmdExit->setGeometry(CmdOK->geometry());
        CmdOK->raise();
        TxtTitle->setGeometry(Gap, CmdOK->geometry().bottom() + Gap, w - 2 * Gap,
                              h - CmdOK->geometry().bottom() - 2 * Gap);
        break;
    case Face::DataPath: {
        LblInit->move(Gap, Gap + 4);
        LblInit->adjustSize();
        CmdOK->setGeometry(w - button.width() - Gap, Gap, button.width(), button.height());
        CmdExit->setGeometry(CmdOK->geometry());
        CmdOK->raise();
        const int top = CmdOK->geometry().bottom() + Gap;
        LblDataPath->adjustSize();
        LblDataPath->move(Gap, top + 4);
        const int left = LblDataPath->geometry().right() + Gap;
        const int boxHeight = TxtDataPath->sizeHint().height();
        TxtDataPath->setGeometry(left, top, w - left - Gap, boxHeight);
        const int drvHeight = DrvData->sizeHint().height();
        const int dirTop = top + boxHeight + Gap;
        DirData->setGeometry(left, dirTop, w - left - Gap, h - dirTop - drvHeight - 2 * Gap);
        DrvData->setGeometry(left, h - drvHeight - Gap, w - left - Gap, drvHeight);
        break;
    }
    case Face::PfSingle:
        TxtTitle->setGeometry(Gap, Gap, w - 2 * Gap, h - 2 * Gap);
        break;
    }
}

void RptTitle::fitToScreen()
{
    const QRect screen = screenRect(this);
    if (screen.right() - x() < width())
        move(std::max(screen.left(), screen.right() - width()), y());
    if (screen.right() - x() < width())
        resize(screen.right() - x(), height());
}

void RptTitle::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutFace();
}

bool RptTitle::saveTitles()
{
    const QString text = TxtTitle->toPlainText();
    if (!storeEntries([this, &text] { return storeTitles(text); }))
        return false;
    if (text.isEmpty())
        return false; // the title is now empty; the editor stays open
    accept();
    return true;
}

bool RptTitle::storeTitles(const QString &text)
{
    if (const int line = TitleStore::firstLongLine(text); line >= 0) {
        // Stored, the line would lose its end: the user shortens it or breaks it first.
        Messages::show(QStringLiteral("Title line %1 is longer than %2 characters.  Shorten it, "
                                      "or start a new line with Ctrl+Enter.")
                           .arg(line + 1)
                           .arg(TitleStore::LineLength),
                       Messages::OkOnly, Messages::Exclamation);
        QTextCursor cursor(TxtTitle->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, TitleStore::LineLength);
        TxtTitle->setTextCursor(cursor);
        TxtTitle->setFocus();
        return false;
    }
    QString message;
    if (!TitleStore::save(text, &message)) {
        Messages::show(message, Messages::OkOnly, Messages::Exclamation);
        return false;
    }
    return true;
}

void RptTitle::saveDataPath()
{
    const QString before = Settings::getSetting(QStringLiteral("DataPath"));
    // The path saved is no entry left to lose when File > Exit (or the next command, should the
    // Exit be cancelled) asks about the windows still open.
    if (!storeEntries([this] { return storeDataPath(); }) || !m_exit)
        return;
    try {
        m_exit();
    } catch (...) {
        // The program failed to end and goes on with its data where it was: the next start
        // finds it there too, and the path typed is again an entry not saved.
        Settings::saveSetting(QStringLiteral("DataPath"), before);
        m_pathNotSaved = true;
        throw;
    }
}

bool RptTitle::holdsTypedEntries() const
{
    return m_pathNotSaved || TypedEntries::holdsTypedEntries();
}

bool RptTitle::storeDataPath()
{
    const QString text = TxtDataPath->text();
    const DataPath::Verdict verdict = DataPath::check(text);
    if (verdict == DataPath::Verdict::Invalid) {
        Messages::show(QStringLiteral("Enter valid data path."), Messages::OkOnly,
                       Messages::Critical);
        return false;
    }
    if (Messages::show(DataPath::confirmText(text, Folders::userFolder()), Messages::OkCancel) !=
        Messages::Ok)
        return false;
    if (verdict == DataPath::Verdict::Missing) {
        Messages::show(text + QStringLiteral(" is not a valid Data Path name."), Messages::OkOnly,
                       Messages::Critical);
        return false;
    }
    if (!Settings::saveSetting(QStringLiteral("DataPath"), text)) {
        Messages::show(QStringLiteral("The setting could not be saved."));
        return false;
    }
    m_pathNotSaved = false;
    return true;
}

void RptTitle::showFolder(const QString &path)
{
    if (!DirData || !QFileInfo(path).isDir())
        return;
    DirData->showFolder(path);
    const int drive = DrvData->findText(FolderTree::driveOf(path));
    if (drive >= 0)
        DrvData->setCurrentIndex(drive);
}

void RptTitle::driveChosen(int index)
{
    const QString root = DrvData->itemText(index);
    if (!QStorageInfo(root).isReady()) {
        Messages::show(QStringLiteral("Drive not ready"), Messages::OkOnly, Messages::Information);
        showFolder(FolderTree::driveOf(DataDir));
        return;
    }
    showFolder(root);
}

bool RptTitle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TxtTitle && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter saves; Ctrl+Enter starts a new title line.
            if (key->modifiers() & Qt::ControlModifier)
                TxtTitle->insertPlainText(QStringLiteral("\n"));
            else
                CmdOK->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RptTitle::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        if (HtmlHelp)
            EventGuard::run([this] { Common::ShowHelp(helpTopic()); });
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
