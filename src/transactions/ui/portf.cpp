// The single-portfolio transaction window: opening, portfolio choice, grid load, layout, closing.
#include "transactions/ui/portf.h"

#include "app/state.h"
#include "common/notify.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/ui/controltable.h"
#include "common/ui/desktoptools.h"
#include "common/ui/formlook.h"
#include "common/ui/formtwips.h"
#include "common/ui/gridlayout.h"
#include "common/ui/picker.h"
#include "common/ui/windowplace.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/state.h"
#include "entry/state.h"
#include "platform/busy.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/screen.h"
#include "report/ui/rpttitle.h"
#include "report/vndummy.h"
#include "transactions/cellcommit.h"
#include "transactions/cellformat.h"
#include "transactions/portflines.h"
#include "transactions/ui/balanceimport.h"
#include "transactions/ui/multent.h"
#include "transactions/ui/typeoptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <utility>

using Common::ctlHeight;
using Common::ctlLeft;
using Common::ctlTop;
using Common::ctlWidth;
using Common::formWidth;
using Common::setCtlGeometry;

namespace {

// A long load lets events run this often (milliseconds), not after every record.
constexpr int EventSliceMs = 50;

// Twips per horizontal pixel. A measure Qt gives in pixels, such as a size hint, is multiplied by
// it before it joins the twips the layout counts in.
int px()
{
    return Screen::TppX();
}

// setCtlGeometry takes a whole rectangle, so the other three values are read back and passed on
// unchanged.
void setLeft(QWidget *w, int twips)
{
    setCtlGeometry(w, twips, ctlTop(w), ctlWidth(w), ctlHeight(w));
}

void setTop(QWidget *w, int twips)
{
    Common::setCtlTop(w, twips);
}

int bottomOf(const QWidget *w)
{
    return ctlTop(w) + ctlHeight(w);
}

int rightOf(const QWidget *w)
{
    return ctlLeft(w) + ctlWidth(w);
}

// The hourglass while it lives.
class WaitPointer
{
public:
    // Qt keeps override cursors on a stack, so the constructor's push needs exactly one pop. The
    // destructor does it on every way out of the scope, an early return or an exception included.
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor a second time for a single push, so copying is ruled out.
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;
};

// Takes its argument by value, so the option's own caption keeps its access key. startEntry uses
// the first letter of the result as CurTranType: with the mark left in, a caption that begins with
// it would give "&" as the type.
QString withoutAmp(QString text)
{
    return text.remove(u'&');
}

} // namespace

// One function-local probe shared by every Portf window, returned by reference so that a test can
// put its own function in. GridLoad calls it with the record's number as rows are read, and skips
// it while it is empty.
std::function<void(qint64)> &Portf::loadProbeForTest()
{
    static std::function<void(qint64)> probe;
    return probe;
}

// Builds and connects the controls without reading any portfolio or transaction: that is left to
// Form_Load and GridLoad. The controls come first, because the handlers, event filters and
// installEditing need the pointers the tables fill in. Qt::Window makes this a top-level window
// even when it has a parent.
Portf::Portf(QWidget *parent) : QWidget(parent, Qt::Window), TypedEntries(this)
{
    setObjectName(QStringLiteral("Portf"));
    setWindowTitle(QStringLiteral("Transactions - Add/Change/Delete"));
    const QString pfTip = QStringLiteral("Select Portfolio by clicking on list entry or entering "
                                         "Portfolio ID or entering Account No.");
    using K = Common::ControlKind;
    using S = Common::Start;
    // An entry gives the pointer to fill, the object name, kind, caption, rectangle in twips
    // (left, top, width, height), tip, parent and start state. The position of a control with a
    // parent counts from that parent, and each frame stands before the controls that name it.
    Common::buildControls(
        this,
        {
            {FrmPf, "FrmPf", K::Frame, "Portfolio Selection", {120, 60, 6555, 1500}, pfTip},
            {OptPf[0],
             "OptPf0",
             K::Option,
             "&ID",
             {120, 360, 700, 300},
             "Portfolio ID list sorted in ID order-displays ID, Name, Account No. & Portfolio "
             "Type",
             "FrmPf",
             S::Checked},
            {OptPf[1],
             "OptPf1",
             K::Option,
             "&Name",
             {900, 360, 1000, 300},
             "Portfolio ID list sorted in Name order-displays Name, ID, Account No. & Portfolio "
             "Type",
             "FrmPf"},
            {OptPf[2],
             "OptPf2",
             K::Option,
             "&Account Number",
             {2000, 360, 2000, 300},
             "Portfolio ID list sorted in Account No. order-displays Account No., Name, ID, & "
             "Portfolio Type",
             "FrmPf"},
            {OptPf[3],
             "OptPf3",
             K::Option,
             "&Portfolio Type",
             {4100, 360, 2000, 300},
             "Portfolio ID list sorted in Portfolio Type order-displays  Portfolio Type, Account "
             "No. & Name",
             "FrmPf",
             S::Hidden},
            {CboID, "CboID", K::Combo, "", {120, 700, 6315, 345}, pfTip, "FrmPf"},
            {LblID, "LblID", K::Label, "Portfolio ID", {120, 1110, 1000, 300}, {}, "FrmPf"},
            {TxtID, "TxtID", K::Text, "", {1150, 1080, 700, 330}, pfTip, "FrmPf", S::maxLength(3)},
            {LblAcct, "LblAcct", K::Label, "Account Number", {2150, 1110, 1700, 300}, {}, "FrmPf"},
            {TxtAcct,
             "TxtAcct",
             K::Text,
             "",
             {3900, 1080, 2200, 330},
             pfTip,
             "FrmPf",
             S::maxLength(15)},
            {FrmType, "FrmType", K::Frame, "Add Record Type", {120, 1590, 5300, 720}},
        });
    // The record types' options come next, from the routine the entry windows share.
    OptType = TransactionsUi::makeTypeOptions(FrmType);
    Common::buildControls(
        this,
        {
            {FrmSort, "FrmSort", K::Frame, "Grid Display Order", {5480, 1590, 1900, 720}},
            {OptOrder[0], "OptOrder0", K::Option, "T&ype", {120, 340, 800, 300}, {}, "FrmSort"},
            {OptOrder[1],
             "OptOrder1",
             K::Option,
             "Dat&e",
             {950, 340, 800, 300},
             {},
             "FrmSort",
             S::Checked},
            {ChkDif,
             "ChkDif",
             K::Check,
             "Include Balance Net Change &Values",
             {120, 2220, 4000, 300},
             "If checked, grid includes 'Balance Net Change' column which displays change in "
             "Balance value since previous Balance value net of Deposits & Withdrawals",
             "",
             S::Hidden},
            {ChkFee,
             "ChkFee",
             K::Check,
             "&Create Deposit/Withdrawal record in amount of Fee record also",
             {4300, 2220, 5200, 300},
             {},
             "",
             S::Hidden | S::Checked},
            {Grid1,
             "Grid1",
             K::Grid,
             "",
             {60, 2610, 9400, 2500},
             "Use top row of grid to enter a new record. To delete block of records, click top "
             "row of block then shift-click bottom row of block."},
            {CmdOK, "CmdOK", K::Button, "&Save", {0, 160, 1300, 375}},
            {CmdUnDo,
             "CmdUnDo",
             K::Button,
             "&Undo",
             {0, 160, 1300, 375},
             "Clear or restore original record"},
            {CmdDelete,
             "CmdDelete",
             K::Button,
             "D&elete",
             {0, 160, 1300, 375},
             "Delete this record"},
            {CmdMult,
             "CmdMult",
             K::Button,
             "Recurrin&g Entries...",
             {0, 160, 1935, 375},
             "Set up regular recurring deposits or withdrawals"},
            {CmdScroll,
             "CmdScroll",
             K::Button,
             "&Restore Scroll",
             {0, 160, 1935, 375},
             {},
             "",
             S::Hidden},
            {balanceBtn,
             "balanceBtn",
             K::Button,
             BalanceImport::PortfButtonCaption,
             {0, 160, 4200, 375},
             BalanceImport::ButtonTip},
            // Esc closes the window; the button would show through the flat frame.
            {CmdExit, "CmdExit", K::Button, "Exit", {0, 160, 1000, 375}, {}, "", S::Hidden},
            {LblSize, "LblSize", K::Label, "", {}, {}, "", S::Hidden},
            {LblLoading,
             "LblLoading",
             K::Label,
             "Loading Grid - Please wait.",
             {},
             {},
             "",
             S::Hidden},
            {Gauge1, "Gauge1", K::Gauge, "", {}, {}, "", S::Hidden},
            {Text1, "Text1", K::Text, "", {}, {}, "", S::Hidden},
        });

    // The rest of their design states.
    // The picker's face is light yellow. Set through the palette, not a style sheet: a sheet's
    // background on the box also became the highlight of its drop-down list, where the chosen
    // line's white text then stood unreadable on light yellow.
    QPalette face = CboID->palette();
    face.setColor(QPalette::Button, QColor(0xFF, 0xFF, 0xE1));
    CboID->setPalette(face);
    // Row 0 is the heading and row 1 the entry row, so an empty grid has two rows. Stored records
    // start at row 2, which is why grid row and index in m_rows differ by 2 throughout.
    Grid1->setCols(5);
    Grid1->setRows(2);
    // The texts and colours of the record rows are not written into the grid: it asks cellText and
    // cellColor of this window, which answer from m_rows.
    Grid1->setCellSource(this);
    CmdExit->lower();
    QFont loadingFont = LblLoading->font();
    loadingFont.setPointSize(12);
    LblLoading->setFont(loadingFont);
    // The label takes its final size only after the larger font is set. GridLoadMessage places the
    // gauge by this size.
    LblLoading->adjustSize();
    Gauge1->setTextVisible(false);
    Text1->setFrame(false);
    setCtlGeometry(this, 0, 0, 9600, 5600);

    // Handlers.
    connect(CboID, &QComboBox::currentIndexChanged, this,
            [this] { handle([this] { CboID_Click(); }); });
    // Qt sends clicked for the user's action but not for setChecked. GridLoad, showView and
    // Form_Load can therefore set these options in code without starting another load.
    for (int i = 0; i < 4; ++i)
        connect(OptPf[i], &QRadioButton::clicked, this,
                [this, i] { handle([this, i] { OptPf_Click(i); }); });
    for (int i = 0; i < 2; ++i) {
        connect(OptOrder[i], &QRadioButton::clicked, this,
                [this, i] { handle([this, i] { OptOrder_Click(i); }); });
        OptOrder[i]->installEventFilter(this);
    }
    for (int i = 0; i < 5; ++i) {
        connect(OptType[i], &QRadioButton::clicked, this, [this, i] {
            handle([this, i] {
                if (!InSetup)
                    OptType_Click(i);
            });
        });
        // eventFilter has no branch of its own for the type options: what they send is offered to
        // editorEvent, and if that does not take it, goes on to the option.
        OptType[i]->installEventFilter(this);
    }
    connect(ChkDif, &QCheckBox::clicked, this, [this] { handle([this] { ChkDif_Click(); }); });
    connect(CmdScroll, &QPushButton::clicked, this,
            [this] { handle([this] { CmdScroll_Click(); }); });
    connect(CmdExit, &QPushButton::clicked, this, EventGuard::guarded([this] { close(); }));
    connect(balanceBtn, &QPushButton::clicked, this, [this] {
        handle([this] {
            // The reload after the added Balance would drop a record left open: it is settled
            // first, as a move to another row settles it.
            if (!openRecordLetGo())
                return;
            // An empty result adds nothing and leaves the grid as it is.
            if (const auto balance = BalanceImport::chooseAndRead(this))
                addImportedBalance(balance->day, balance->amount);
        });
    });
    // The window empties the entry row and reloads the grid when it closes: a record left open
    // is settled first.
    connect(CmdMult, &QPushButton::clicked, this, EventGuard::guarded([this] {
                if (openRecordLetGo())
                    MultEnt::openFrom(this);
            }));
    // textEdited comes from typing alone, so the setText below does not call this handler again.
    // setText also puts the cursor at the end: after a "b" typed into "AC" the box holds "AbC"
    // with the cursor at 2, and without the restore it would jump to 3.
    connect(TxtID, &QLineEdit::textEdited, this, EventGuard::guarded([this](const QString &text) {
                const QString upper = text.toUpper();
                if (upper != text) {
                    const int pos = TxtID->cursorPosition();
                    TxtID->setText(upper);
                    TxtID->setCursorPosition(pos);
                }
            }));
    // textChanged comes from typing and from setText alike, so any new ID empties the account box.
    // Code that fills both must set the ID first and the account number after it.
    connect(TxtID, &QLineEdit::textChanged, this,
            EventGuard::guarded([this] { TxtAcct->clear(); }));
    // A scroll of the grid keeps the open editor on its cell with what was typed in it, seen
    // where the cell is in sight. The wheel hid the editor and its text was gone; a click on a
    // Memo wider than the grid scrolls it sideways after the editor has opened, which left the
    // editor beside the cell.
    for (QScrollBar *bar : {Grid1->verticalScrollBar(), Grid1->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this,
                EventGuard::guarded([this] { Common::KeepEditorOnCell(Grid1, Text1); }));
    for (QWidget *w : {static_cast<QWidget *>(TxtID), static_cast<QWidget *>(TxtAcct),
                       static_cast<QWidget *>(CboID)})
        w->installEventFilter(this);
    // Comes last, when Grid1 and Text1 exist and have their start states.
    installEditing();
}

Portf::~Portf()
{
    // The editing handlers and the editor's key filter reach this window: they go before its
    // children do.
    for (QObject *watched : std::initializer_list<QObject *>{Grid1, Grid1->viewport(), Text1})
        watched->removeEventFilter(this);
    // The type options were given this window as event filter in the constructor, and they live on
    // until the QWidget base deletes its children, when the Portf part is already gone.
    for (QRadioButton *option : OptType)
        option->removeEventFilter(this);
    // Its focus goes while it is still a line edit, for the key filter watching it.
    Text1->clearFocus();
    // Deleting a child takes it out of its parent's list, so the base destructor does not delete
    // it again. The null pointer marks the editor as gone for the rest of the teardown.
    delete Text1;
    Text1 = nullptr;
    // The grid outlives m_rows for a moment, since children are deleted by the base class. Without
    // a source it can no longer ask a half-destroyed window for a cell.
    Grid1->setCellSource(nullptr);
}

// Bundles pointers to the picker's controls for the routines in Common and MODULE1. It holds no
// state of its own: what they change through it changes this window's controls.
Common::PickerForm Portf::pickerForm() const
{
    Common::PickerForm form;
    form.CboID = CboID;
    for (int i = 0; i < 4; ++i)
        form.OptPf[i] = OptPf[i];
    form.TxtID = TxtID;
    form.TxtAcct = TxtAcct;
    return form;
}

// Callers such as letEntriesGo pass a lambda that sets a local variable by reference and read that
// variable right after the call. The work must therefore be finished when this returns and must
// not be queued.
void Portf::handle(const std::function<void()> &work)
{
    EventGuard::run(work);
}

// ---------------------------------------------------------------------------------------------
// Opening and the portfolio list

bool Portf::Form_Load()
{
    // The window is kept between openings: its fonts and stretch are applied once.
    if (!m_styled) {
        // The font is set before anything is measured: the caption widths and size hints used
        // further down depend on it.
        Common::StdFormFonts(this);
        // A caption wider in this font than the design allowed widens its frame.
        TransactionsUi::layOutOptions(FrmType, {OptType.begin(), OptType.end()}, ctlWidth(FrmType));
    }
    bool ok = false;
    const int order =
        Settings::getSetting(QStringLiteral("IDNameAcct"), QStringLiteral("0")).toInt(&ok);
    // Stored orders 0 to 2 are accepted; anything else falls back to the ID order. "2" checks
    // Account Number, while "7" and "abc" both check ID.
    OptPf[ok && order >= 0 && order <= 2 ? order : 0]->setChecked(true);
    RecChanged = false;
    GridLoaded = false;
    // While InSetup is set, resizeEvent, CboID_Click and the option handlers return at once, so
    // placing the controls starts no load. FillPfList clears the flag once the list has lines, so
    // a resize after that call may already run Form_Resize.
    InSetup = true;
    const int left = MainForm ? MainForm->leftTwips() : 0;
    const int top = MainForm ? MainForm->topTwips() + BorderW + 2 * CaptionH + MainTopOff : 0;
    setFormLeft(left);
    move(x(), Screen::twipsToPixelsY(top));
    setTop(CmdOK, 160);
    setTop(CmdScroll, 1050);
    if (ProEdition) {
        // The wider frame comes before the balance button and the list, whose place and width are
        // worked out from it below.
        setCtlGeometry(FrmPf, ctlLeft(FrmPf), ctlTop(FrmPf), 7995, ctlHeight(FrmPf));
        OptPf[3]->show();
    }
    // The size hint is in pixels: 200 pixels at 15 twips each make a button 3000 twips wide.
    // Beside a frame at left 120 and 6555 wide the button starts at 120 + 6555 + 200 = 6875.
    setCtlGeometry(balanceBtn, rightOf(FrmPf) + 200, ctlTop(CmdOK),
                   balanceBtn->sizeHint().width() * px(), ctlHeight(CmdOK));
    bool widthOk = false;
    const double stored =
        Settings::getSetting(QStringLiteral("PortfWidth"), QString()).toDouble(&widthOk);
    // A missing or unreadable setting leaves the width as it is.
    if (widthOk && stored > 0)
        setFormWidth(int(stored));
    // The list keeps the same margin on both sides of its frame: 6555 - 2 * 120 = 6315, and 7755
    // in the frame of 7995.
    setCtlGeometry(CboID, ctlLeft(CboID), ctlTop(CboID), ctlWidth(FrmPf) - 2 * ctlLeft(CboID),
                   ctlHeight(CboID));
    LblSize->setText(QStringLiteral("12/31/2005"));
    // On the screen: move left first, then narrow.
    int l = Common::ctlLeft(this);
    if (ScreenW - l < formWidth(this)) {
        l = ScreenW - formWidth(this);
        setFormLeft(l);
    }
    if (ScreenW - l < formWidth(this))
        setFormWidth(ScreenW - l);
    // The size of GridOrder tells the option and its sign the direction: showView takes 1 or -1 as
    // Type and other values as Date. -2 therefore belongs with the Date option checked on the next
    // line.
    GridOrder = -2;
    OptOrder[1]->setChecked(true);
    NumSelPf = 0;
    CmdOK->setEnabled(false);
    CmdDelete->setEnabled(false);
    // The rows are stacked from the top, each placed by the bottom of the one above, so this order
    // must stay. At the design heights FrmPf ends at 1560, FrmType stands at 1590 and ends at
    // 2310, ChkDif stands at 2400 and Grid1 at 2790.
    setTop(FrmType, bottomOf(FrmPf) + 30);
    setTop(FrmSort, ctlTop(FrmType));
    ChkDif->show();
    setTop(ChkDif, bottomOf(FrmType) + 90);
    setTop(Grid1, bottomOf(ChkDif) + 90);
    setTop(ChkFee, ctlTop(ChkDif));
    // As wide as its widest caption, the one it has now (the design's width cut it).
    ChkFee->resize(ChkFee->sizeHint().width(), ChkFee->height());
    // Form_Unload stores "1" or "0"; any other text counts as unchecked. It is set before the
    // first load because GridSetup reads the box to choose five or six columns.
    ChkDif->setChecked(Settings::getSetting(QStringLiteral("BalDif"), QStringLiteral("0")) == u"1");
    SavedTopRow = 1;
    Grid1->raise();
    FillPfList(CboID);
    if (CboID->count() == 0) {
        Common::showMessage(QStringLiteral("Database contains no Portfolio."),
                            Common::MsgIcon::Information);
        // With an empty list FillPfList returns before it touches InSetup, so the flag is cleared
        // here. False tells the caller that there is no portfolio to work on.
        InSetup = false;
        return false;
    }
    Common::setFormHeight(this, bottomOf(Grid1) + CaptionH + 2 * BorderW + 60);
    if (PortfTbl.isOpen() && PortfTbl.recordCount() == 0) {
        MODULE1::SeekNameInfo(TxtID->text());
        // A database without transactions brings up the notice beside this window (CboID_Click),
        // so the window goes to the left edge, and a notice from an earlier opening is closed.
        setFormLeft(0);
        if (m_notice)
            m_notice->close();
    }
    InSetup = false;
    RecChanged = false;
    // m_styled is set just below and nowhere earlier, so an opening that ended early for want of a
    // portfolio leaves it false, and the next one applies fonts and stretch.
    if (!m_styled)
        Common::StretchForm(this, 100);
    m_styled = true;
    return true;
}

// Rebuilds the list in the chosen order and returns to the line of LastPfID, with the ID and
// account boxes set to match. The signals are blocked around each change of the list, so
// CboID_Click does not run and no grid is loaded here.
void Portf::FillPfList(QComboBox *list)
{
    {
        const QSignalBlocker quiet(list);
        list->clear();
    }
    QFont f = list->font();
    f.setBold(false);
    list->setFont(f);
    const int order = GetPfInd();
    QStringList lines;
    if (NameInfoTbl.isOpen() && NameInfoTbl.recordCount() > 0) {
        // A record whose field 2 is null gets no line. The walk leaves NameInfoTbl past its last
        // record, so code that needs a portfolio's record must seek it again, as
        // loadChosenPortfolio does.
        for (NameInfoTbl.moveFirst(); !NameInfoTbl.eof(); NameInfoTbl.moveNext()) {
            if (NameInfoTbl.isNull(2))
                continue;
            QString type;
            // Fields count from 0, so reading field 16 needs at least 17 of them; a table with
            // fewer gives an empty type.
            if (ProEdition && NameInfoTbl.fieldCount() > 16 &&
                !NameInfoTbl.fieldText(16).trimmed().isEmpty())
                type = VNDUMMY::PfTypeName(NameInfoTbl.fieldText(16));
            lines.append(Transactions::PortfListLine(order, NameInfoTbl.fieldText(0),
                                                     NameInfoTbl.fieldText(2),
                                                     NameInfoTbl.fieldText(3), type));
        }
    }
    Transactions::sortListLines(lines);
    {
        const QSignalBlocker quiet(list);
        list->addItems(lines);
        list->setCurrentIndex(-1);
    }
    // Nothing to select: InSetup stays as the caller had it, and Form_Load and OptPf_Click both
    // clear it themselves.
    if (list->count() == 0)
        return;
    InSetup = true;
    {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(0);
    }
    const Common::PickerForm form = pickerForm();
    const QString wanted = LastPfID.trimmed();
    // No portfolio was used before: the first line, already current, is taken.
    if (wanted.isEmpty()) {
        InSetup = false;
        Common::SetPfControls(form);
        return;
    }
    // Where the ID stands in a line depends on the order of the list, so the order goes along with
    // each line that is taken apart.
    const auto order_ = Common::PfListOrder(order);
    for (int k = 0; k < list->count(); ++k) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(k);
        // Both sides are trimmed because IDs are also kept padded to three characters: "A" must
        // match "A  ". The line is made current before the comparison, so that SetPfControls finds
        // it current on a match.
        if (Common::pickerLineID(list->itemText(k), order_).trimmed() == wanted) {
            InSetup = false;
            Common::SetPfControls(form);
            return;
        }
    }
    InSetup = false;
}

// Runs when the list's current line changes, and from eventFilter on Enter. It sets the boxes and
// CurPfID from the line, loads the grid and then opens the entry row for the checked type.
void Portf::CboID_Click()
{
    const Common::PickerForm form = pickerForm();
    // Set by eventFilter for an arrow key and used up here. After an arrow the boxes follow the
    // list even while InSetup is set.
    if (ListArrowKey) {
        ListArrowKey = false;
        Common::SetPfControls(form);
    }
    if (InSetup)
        return;
    Common::SetPfControls(form);
    // CurPfID is exactly three characters, padded or cut: "A" becomes "A  ". LastPfID keeps the
    // text of the box unpadded.
    CurPfID = TxtID->text().leftJustified(3, u' ', true);
    LastPfID = TxtID->text();
    if (!NameInfoTbl.isOpen() || NameInfoTbl.recordCount() == 0)
        return;
    letEventsRun();
    // The result is held back because the notice below depends on the number of transactions, not
    // on whether this load succeeded.
    const bool loaded = GridLoad();
    if (PortfTbl.isOpen() && PortfTbl.recordCount() == 0) {
        // No transaction in the database yet: the panel on recording them stands beside.
        if (!m_notice)
            m_notice = new RptTitle(RptTitle::Face::PfSingle, this, this);
        m_notice->show();
    }
    if (!loaded)
        return;
    OptType_DblClick(GetTypInd());
}

// Takes the portfolio from the list's current line while the grid has no records, so that a first
// entry goes to the portfolio shown. With more than two rows CurPfID already belongs to the loaded
// grid and is left alone.
void Portf::SelPfFromList()
{
    if (Grid1->Rows() != 2)
        return;
    const auto order = Common::PfListOrder(GetPfInd());
    const QString line = CboID->currentText();
    {
        const bool was = InSetup;
        InSetup = true;
        // The ID goes first: its textChanged handler empties TxtAcct and would wipe an account
        // number set before it.
        TxtID->setText(Common::pickerLineID(line, order).trimmed());
        TxtAcct->setText(Common::pickerLineAcct(line, order));
        // The earlier value is restored, not false, since a caller may be in the middle of its own
        // setup.
        InSetup = was;
    }
    CurPfID = TxtID->text().trimmed();
    if (CboID->count() == 0) {
        hide();
        Common::showMessage(QStringLiteral("No data in database."), Common::MsgIcon::Information);
        return;
    }
    if (NameInfoTbl.recordCount() > 0) {
        NameInfoTbl.moveFirst();
        // A line without an ID falls back to the first portfolio in the table, which is why
        // moveFirst comes before.
        if (CurPfID.isEmpty())
            CurPfID = NameInfoTbl.fieldText(0);
        NameInfoTbl.seek({dao::Value(CurPfID)});
        OptTypeSetFocus();
    }
}

void Portf::OptPf_Click(int index)
{
    if (InSetup)
        return;
    InSetup = true;
    // The Portfolio Type order is not stored, and Form_Load accepts no more than 0 to 2: the next
    // opening comes up in the order last stored.
    if (index <= 2)
        Settings::saveSetting(QStringLiteral("IDNameAcct"), QString::number(index));
    // FillPfList looks for LastPfID, so the portfolio in the box stays chosen although its line
    // moves in the new order.
    LastPfID = TxtID->text();
    FillPfList(CboID);
    InSetup = false;
}

// With no option checked the answer is 0, so the result can be used as an index without a test.
int Portf::GetPfInd() const
{
    for (int i = 0; i < 4; ++i)
        if (OptPf[i]->isChecked())
            return i;
    return 0;
}

int Portf::GetTypInd() const
{
    for (int i = 0; i < 5; ++i)
        if (OptType[i]->isChecked())
            return i;
    return 0;
}

// A hidden frame's option cannot take the focus, so nothing happens then; the Enter branch of
// eventFilter handles that case by clearing the focus.
void Portf::OptTypeSetFocus()
{
    if (FrmType->isVisible())
        OptType[GetTypInd()]->setFocus();
}

// CboID_Click and ChkDif_Click call this after a load, to open the entry row without the resets
// that a newly chosen type brings.
void Portf::OptType_DblClick(int Index)
{
    startEntry(Index, false);
}

void Portf::OptType_Click(int Index)
{
    startEntry(Index, true);
}

// Puts the type's name and colour into the entry row and opens its date cell through Grid1_Click.
// With fresh set, the user has just chosen the type, and the tax cell, the fee box and the help
// topic are reset as well.
void Portf::startEntry(int Index, bool fresh)
{
    if (InSetup)
        return;
    if (Grid1->Rows() <= 2)
        SelPfFromList();
    Grid1->setAllowUserResizing(0);
    Grid1->setTopRow(1);
    SavedTopRow = 1;
    Grid1->setRow(1);
    const unsigned color = Index == 1 ? 0x0000FFu : Index == 2 ? 0xFF0000u : 0u;
    for (int c = 0; c < Grid1->Cols(); ++c)
        Grid1->setCellForeColor(1, c, color);
    const QString name = withoutAmp(OptType[Index]->text());
    Grid1->setTextMatrix(1, 0, name);
    // Records carry their type as one letter, as the test for "B" in GridLoad shows, so the first
    // letter of the caption is kept.
    CurTranType = name.left(1);
    if (fresh) {
        // Cols() - 2 is the tax column in both layouts: 3 of five columns, 4 of six. For the first
        // type the cell keeps its text.
        if (Index != 0)
            Grid1->setTextMatrix(1, Grid1->Cols() - 2, QString());
        ChkFee->setChecked(true);
        SetChkFee(Grid1->TextMatrix(1, 2));
    }
    Grid1->setCol(1);
    // Grid1_Click works on the current cell, row 1 and column 1 by now. A flag left from a click
    // on a heading is cleared first so that it does not count for this call.
    HeadingClick = false;
    Grid1_Click();
    if (fresh)
        m_helpContext = HelpAddRecords;
}

// ---------------------------------------------------------------------------------------------
// Typed ID and account number

bool Portf::eventFilter(QObject *watched, QEvent *event)
{
    // The editing code sees each event first; what it takes goes no further.
    if (editorEvent(watched, event))
        return true;
    const QEvent::Type type = event->type();
    if (watched == TxtID || watched == TxtAcct) {
        auto *box = static_cast<QLineEdit *>(watched);
        if (type == QEvent::FocusIn) {
            // Remembers which box was entered and its text, so that leaving it can tell a changed
            // ID from an untouched one.
            m_boxEntered = box;
            PrevIdText = box->text().trimmed();
            // Queued, because a mouse press that gives the focus goes on to place the cursor after
            // this event and would undo a selection made now.
            if (box == TxtID)
                QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (type == QEvent::FocusOut && box == std::exchange(m_boxEntered, nullptr)) {
            // The exchange in the condition empties m_boxEntered, so a second FocusOut without a
            // new FocusIn, for instance while a message box opens from the handler, does not check
            // the box twice.
            if (box == TxtID)
                handle([this] { TxtID_LostFocus(); });
            else
                handle([this] { TxtAcct_LostFocus(); });
        } else if (type == QEvent::MouseButtonPress && box == TxtAcct) {
            // A click into the account box starts a new search, so both boxes are emptied. The
            // event is not consumed, and the box still places its cursor.
            TxtAcct->clear();
            TxtID->clear();
        } else if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter loads nothing itself: moving the focus away brings the FocusOut above,
                // which checks the box and loads.
                OptTypeSetFocus();
                if (QApplication::focusWidget() == box) // no type option to take the focus
                    box->clearFocus();
                return true;
            }
        }
    } else if (watched == CboID && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // A key in the list comes from the user, so CboID_Click must not turn back at its InSetup
        // test.
        InSetup = false;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on the line already current changes no index and so sends no signal: the
            // handler is called directly, and the portfolio is loaded again.
            handle([this] { CboID_Click(); });
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // The grid is emptied at once for the portfolio the arrow goes to: a record left
            // open is settled first, and kept the list stays where it is.
            bool goes = true;
            handle([this, &goes] { goes = openRecordLetGo(); });
            if (!goes)
                return true;
            // The rows go first, so that cellText has nothing to answer while the grid shrinks to
            // heading and entry row.
            m_rows.clear();
            Grid1->setRows(2);
            for (int c = 0; c < Grid1->Cols(); ++c) {
                Grid1->setTextMatrix(0, c, QString());
                Grid1->setTextMatrix(1, c, QString());
            }
            GridHdg();
            // The key goes on to the list, which moves its line and calls CboID_Click; the flag
            // tells that call where the change came from.
            ListArrowKey = true;
        }
    } else if ((watched == OptOrder[0] || watched == OptOrder[1]) &&
               (type == QEvent::MouseButtonDblClick ||
                (type == QEvent::KeyPress &&
                 static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space))) {
        // A double click first arrives as a click, so OptOrder_Click has already loaded that order
        // and this reverses it. The event ends here, which keeps Space from clicking the option as
        // well.
        handle([this] { OptOrder_DblClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Portf::TxtID_LostFocus()
{
    // An empty box loads nothing, and neither does the ID the box was entered with as long as
    // FuncMode is the same.
    const QString text = TxtID->text().trimmed();
    if (text.isEmpty() || (text == PrevIdText && PrevIdMode == FuncMode.text()))
        return;
    WaitPointer wait;
    MODULE1::ChkCboID(pickerForm(), CboID, TxtID);
    // Read from the box only after ChkCboID, which is handed the box and the list, and padded to
    // the three characters the query compares.
    CurPfID = TxtID->text().trimmed().leftJustified(3, u' ', true);
    if (NameInfoTbl.recordCount() == 0)
        return;
    loadChosenPortfolio(TxtID->text().trimmed());
}

void Portf::TxtAcct_LostFocus()
{
    MODULE1::ChkAcctNum(pickerForm(), CboID, TxtID, TxtAcct);
    // A cancelled check ends here with the grid as it was. The flag is shared with other
    // operations, so it is cleared before a later one could read it as its own.
    if (OpCancelled) {
        OpCancelled = false;
        return;
    }
    const QString id = TxtID->text().trimmed();
    if (id.isEmpty() || (id == PrevIdText && PrevIdMode == FuncMode.text()))
        return;
    WaitPointer wait;
    loadChosenPortfolio(TxtAcct->text().trimmed());
}

// The common end of both boxes: NameInfoTbl is put on the portfolio's record and the grid loaded.
// After a load that failed or was refused, the remembered text and mode stay as they were.
void Portf::loadChosenPortfolio(const QString &prevText)
{
    NameInfoTbl.seek({dao::Value(CurPfID)});
    if (!GridLoad())
        return;
    Grid1->setToolTip(QStringLiteral("To delete block of transactions, click top row of block "
                                     "then shift-click bottom row of block."));
    OptTypeSetFocus();
    PrevIdText = prevText;
    PrevIdMode = FuncMode;
}

// ---------------------------------------------------------------------------------------------
// The grid load

dao::Bookmark Portf::RowBkmk(int row) const
{
    // Grid row 2 is m_rows[0]; row 1 gives -1 and so an empty bookmark. The index is signed, so
    // rows above the records fail the test instead of wrapping round to a huge number.
    const qsizetype k = row - 2;
    return k >= 0 && k < qsizetype(m_rows.size()) ? m_rows[size_t(k)].bookmark : dao::Bookmark();
}

QString Portf::cellText(int row, int col) const
{
    const qsizetype k = row - 2;
    // Heading and entry row hold their text in the grid itself, and this answers for records
    // alone.
    if (k < 0 || k >= qsizetype(m_rows.size()))
        return QString();
    return Transactions::cellText(m_rows[size_t(k)], col, Grid1->Cols(), m_datePattern);
}

int Portf::cellColor(int row, int col) const
{
    const qsizetype k = row - 2;
    // -1 is the answer for a cell that gets no colour from here.
    if (k < 0 || k >= qsizetype(m_rows.size()))
        return -1;
    // The type, date, amount and memo cells take the type's colour.
    if (col == 0 || col == 1 || col == 2 || col == Grid1->Cols() - 1)
        return int(Transactions::TypeColor(m_rows[size_t(k)].type));
    return -1;
}

// The direct children of each frame are set as well as the frame, so one that was disabled by
// itself is enabled again too. Save, Delete and Restore Scroll are not included: GridLoad disables
// them, and this does not bring them back.
void Portf::enableControls(bool enabled)
{
    for (QGroupBox *frame : {FrmPf, FrmSort, FrmType}) {
        frame->setEnabled(enabled);
        for (QWidget *w : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->setEnabled(enabled);
    }
    ChkDif->setEnabled(enabled);
    ChkFee->setEnabled(enabled);
    CmdMult->setEnabled(enabled);
    CmdUnDo->setEnabled(enabled);
}

// What the controls ask for at this moment. GridLoad keeps the view of the last completed load in
// m_loaded and can return to it with showView.
Portf::GridView Portf::controlsView() const
{
    return {CurPfID, GridOrder, ChkDif->isChecked()};
}

// The controls back to a grid's view: its portfolio in the list and the ID and account boxes,
// its order and net change options.
void Portf::showView(const GridView &view)
{
    const bool was = InSetup;
    CurPfID = view.pfId;
    LastPfID = view.pfId.trimmed();
    GridOrder = view.order;
    selectListLine(view.pfId);
    InSetup = true;
    ChkDif->setChecked(view.netChange);
    // The sign does not matter here: 1 and -1 both check Type, 2 and -2 both check Date.
    OptOrder[std::abs(view.order) == 1 ? 0 : 1]->setChecked(true);
    Common::SetOrderOptions(this);
    InSetup = was;
}

// The list's line of portfolio id made current without a load, the ID and account boxes with it.
void Portf::selectListLine(const QString &id)
{
    const auto order = Common::PfListOrder(GetPfInd());
    for (int k = 0; k < CboID->count(); ++k) {
        // Compared without padding, as in FillPfList. An ID that is not in the list changes
        // nothing.
        if (Common::pickerLineID(CboID->itemText(k), order).trimmed() != id.trimmed())
            continue;
        {
            const QSignalBlocker quiet(CboID);
            CboID->setCurrentIndex(k);
        }
        Common::SetPfControls(pickerForm());
        return;
    }
}

// Settles an open record, locks the controls, lays out the columns, reads the portfolio's records
// into m_rows and only then gives the grid its row count. False means that a record was kept or
// the load failed, and callers then do not open the entry row.
bool Portf::GridLoad()
{
    // The load drops every row: a record left open is settled first, on the grid it was typed on
    // (saved, it belongs to the portfolio shown, not to the one just chosen). Kept, the controls
    // show that grid again.
    if (holdsTypedEntries()) {
        // If the list already shows B while the grid still holds A, m_loaded brings A back into
        // the controls, so that a save belongs to A. Once the record is settled, asked returns to
        // B and the load goes on.
        const GridView asked = controlsView();
        showView(m_loaded);
        if (!openRecordLetGo())
            return false;
        showView(asked);
    }
    EditRow = 1;
    // The option choices are noted before letEventsRun lets other events in, and put back when the
    // load is done.
    const int typeInd = GetTypInd();
    const int pfInd = GetPfInd();
    const int orderInd = OptOrder[0]->isChecked() ? 0 : 1;
    try {
        InSetup = true;
        BlockTop = 0;
        BlockEnd = 0;
        BlockArmed = false;
        ChkDif->setEnabled(false);
        // Events run during the load, and a click on the list or an option could start a second
        // load inside this one. GridSetup clears InSetup at its end, so while records are read it
        // is the disabled controls that keep such clicks out.
        enableControls(false);
        m_helpContext = HelpAddRecords;
        GridClear();
        Grid1->setRows(2);
        WaitPointer wait;
        letEventsRun();
        GridSetup();
        // GridSetup ends by showing the grid, so hiding it has to come after that call.
        Grid1->hide();
        letEventsRun();
        LastDataRow = 0;
        for (QWidget *w : {static_cast<QWidget *>(CmdOK), static_cast<QWidget *>(CmdDelete),
                           static_cast<QWidget *>(CmdScroll), static_cast<QWidget *>(ChkDif),
                           static_cast<QWidget *>(ChkFee)})
            w->setEnabled(false);
        // Without an ID the current record of NameInfoTbl supplies one, provided the table is not
        // at its end.
        if (CurPfID.trimmed().isEmpty() && NameInfoTbl.isOpen() && !NameInfoTbl.eof())
            CurPfID = NameInfoTbl.fieldText(0);
        CurPfID = CurPfID.trimmed().leftJustified(3, u' ', true);
        // Read anew for each load; cellText formats the dates with it until the next one.
        m_datePattern = Common::qtDateFormat(DateFmt);

        // The portfolio's ID is a bound value: any character of it is itself. The rows read
        // before are let go first, so that their room serves the new reading.
        PfWorkRs.close();
        // An Order By clause cannot be a bound value, so its text is joined in. It is made from
        // the number GridOrder, not from anything typed.
        PfWorkRs = TranDb.openDynaset(QStringLiteral("SELECT * FROM Portf WHERE [PF ID]=?") +
                                          QStringLiteral(" Order By ") +
                                          Transactions::gridOrderText(GridOrder),
                                      {dao::Value(CurPfID)});
        m_rows.clear();
        // Both ends at once is how a recordset without records shows itself.
        if (!(PfWorkRs.bof() && PfWorkRs.eof())) {
            // A dynaset counts only the records it has visited, so the count is complete after the
            // move to the last one.
            PfWorkRs.moveLast();
            const qint64 n = PfWorkRs.recordCount();
            letEventsRun();
            if (n > 200)
                GridLoadMessage();
            QElapsedTimer slice;
            slice.start();
            const auto &probe = loadProbeForTest();
            // Events are let in by time, not by record: with slices of 50 ms a read of one second
            // does so at most 20 times, however many records it has.
            Transactions::readRows(PfWorkRs, m_rows, [&](qint64 k) {
                if (probe)
                    probe(k);
                if (slice.elapsed() >= EventSliceMs) {
                    if (Gauge1->isVisible())
                        Gauge1->setValue(int(k));
                    letEventsRun();
                    slice.restart();
                }
            });
            // Six columns mean that the net change is shown. The changes are looked up by day and
            // amount in cents, for Balance rows alone; other types keep the value they were read
            // with.
            if (Grid1->Cols() == 6) {
                Transactions::NetChanges changes;
                changes.build(TranDb, CurPfID);
                for (Transactions::TranRow &row : m_rows)
                    if (row.type == u"B")
                        row.netChange = changes.of(row.day, Transactions::roundedCents(row.amount));
            }
            // The grid grows only when m_rows is complete, so events during the read cannot ask
            // for a row that is not there yet. Ten records give 12 rows, the last of them in row
            // 11.
            Grid1->setRows(int(m_rows.size()) + 2);
            LastDataRow = int(m_rows.size()) + 1;
        } else {
            Grid1->setRows(2);
        }
        Grid1->setCellSource(this);
        VNCOM::GridFit(this, Grid1);
        CmdMult->setEnabled(true);
        Grid1->setTopRow(1);
        Grid1->setRow(1);
        GridLoaded = true;
    } catch (const dao::DaoError &e) {
        loadFailed(e.text());
        return false;
    } catch (const std::exception &e) {
        loadFailed(QString::fromUtf8(e.what()));
        return false;
    }
    // Set after a completed load alone, so m_loaded does not take over a view that was asked for
    // but refused or failed.
    m_loaded = controlsView();
    LblLoading->hide();
    Gauge1->hide();
    enableControls(true);
    InSetup = true;
    OptOrder[orderInd]->setChecked(true);
    OptType[typeInd]->setChecked(true);
    OptPf[pfInd]->setChecked(true);
    InSetup = false;
    // Called with InSetup clear: when it has to widen the window, it counts on the resize running
    // Form_Resize.
    fitAmountColumns();
    return true;
}

// Tells the user the error with the current row and column, sets OpCancelled for callers and
// brings the window back to an empty grid. GridLoad returns false right after it.
void Portf::loadFailed(const QString &description)
{
    const int row = Grid1->Row();
    const int col = Grid1->Col();
    Messages::show(QStringLiteral("GridLoad Err, ") + description + QStringLiteral(", ") +
                       QString::number(row) + QStringLiteral(", ") + QString::number(col),
                   Messages::OkOnly, Messages::Information);
    OpCancelled = true;
    // The window stays usable: headings and the entry row, every control enabled again.
    m_rows.clear();
    Grid1->setRows(2);
    for (int c = 0; c < Grid1->Cols(); ++c)
        Grid1->setTextMatrix(1, c, QString());
    GridHdg();
    LastDataRow = 0;
    LblLoading->hide();
    Gauge1->hide();
    Grid1->show();
    enableControls(true);
    InSetup = false;
}

// Needs PfWorkRs open and already moved to its last record, since the gauge's maximum is its
// record count. The window's height is set to end below the gauge.
void Portf::GridLoadMessage()
{
    setCtlGeometry(Gauge1, ctlLeft(LblLoading), bottomOf(LblLoading) + 30, ctlWidth(LblLoading),
                   300);
    Common::setFormHeight(this, bottomOf(Gauge1) + NonClientH);
    Gauge1->setMaximum(int(PfWorkRs.recordCount()));
    Gauge1->setValue(0);
    Gauge1->show();
    LblLoading->show();
    LblLoading->raise();
    Gauge1->raise();
    letEventsRun();
}

// Shrinks to two rows and grows back, which leaves the former number of rows blank, with m_rows
// emptied first. The editor's text goes too, so an open record must be settled before this is
// called.
void Portf::GridClear()
{
    if (Grid1->Rows() < 2)
        return;
    Grid1->hide();
    const int rows = Grid1->Rows();
    m_rows.clear();
    Grid1->setRows(2);
    for (int c = 0; c < Grid1->Cols(); ++c)
        Grid1->setTextMatrix(1, c, QString());
    Grid1->setRows(rows);
    Text1->clear();
    Text1->hide();
}

void Portf::GridHdg()
{
    QStringList headings{QStringLiteral("Type"), QStringLiteral("Date"), QStringLiteral("Amount")};
    if (ChkDif->isChecked())
        headings.append(QStringLiteral("Bal Net Change"));
    headings << QStringLiteral("Unrealized Tax") << QStringLiteral("Memo");
    // Stops at the shorter of the two, so a check box that differs for a moment from the grid's
    // column count writes no heading outside the grid.
    for (int c = 0; c < Grid1->Cols() && c < headings.size(); ++c)
        Grid1->setTextMatrix(0, c, headings.at(c));
}

void Portf::OptOrder_Click(int index)
{
    if (InSetup)
        return;
    Text1->hide();
    GridOrder = index == 0 ? 1 : -2;
    Common::SetOrderOptions(this);
    // The load disables the options, and a disabled widget loses the focus, so the focus is given
    // back.
    if (GridLoad())
        OptOrder[index]->setFocus();
}

void Portf::OptOrder_DblClick()
{
    Common::SetOrderOptions(this);
    Text1->hide();
    GridOrder = Transactions::reversedOrder(GridOrder);
    GridLoad();
}

void Portf::ChkDif_Click()
{
    if (InSetup)
        return;
    // Tells GridSetup to measure the columns from their headings: the stored widths belong to the
    // other number of columns.
    DifClicked = true;
    // The load lays out the columns (GridSetup): the entry row keeps its cells where they are
    // until the record open in it is settled.
    if (Grid1->Row() == 0)
        Grid1->setRow(1);
    if (Grid1->Col() == 0)
        Grid1->setCol(1);
    if (!GridLoad())
        return;
    OptType_DblClick(GetTypInd());
}

// ---------------------------------------------------------------------------------------------
// Layout

int Portf::sampleWidth(const QString &text, QWidget *font)
{
    // The hidden label takes over the font of the widget to be measured, so the width fits that
    // widget. The "W" added to the samples leaves room beside the text.
    Common::SetLblSizeFont(this, font);
    LblSize->setText(text);
    return Common::labelWidth(LblSize);
}

int Portf::rightEdgeR() const
{
    // The rightmost frame depends on the edition. At the design sizes FrmSort ends at 5480 + 1900
    // = 7380, past the normal FrmPf at 6675 but short of the wide one at 120 + 7995 = 8115.
    return ProEdition ? rightOf(FrmPf) : rightOf(FrmSort);
}

void Portf::setFormWidth(int twips)
{
    // The width counts both borders, while resize sets the inside alone. With a border of 60 and
    // 15 twips to the pixel, 9600 leaves 9480 twips, or 632 pixels.
    resize(qMax(1, Screen::twipsToPixelsX(twips - 2 * BorderW)), height());
}

void Portf::setFormLeft(int twips)
{
    move(Screen::twipsToPixelsX(twips), y());
}

// Narrowest window, with the columns as wide as their samples. The Memo column is not set here:
// LastColFill has to follow and give it the rest.
void Portf::MinWidLayout()
{
    setFormWidth(MinFormW);
    Grid1->setWidth(formWidth(this) - 2 * (Grid1->Left() + BorderW));
    ColW0 = sampleWidth(QStringLiteral("WWithdrawalW"), Grid1);
    Grid1->setColWidth(0, ColW0);
    ColW1 = sampleWidth(QStringLiteral("W12/31/2005W"), Grid1);
    Grid1->setColWidth(1, ColW1);
    ColW2 = ColW1;
    Grid1->setColWidth(2, int(ColW2));
    if (Grid1->Cols() == 6) {
        ColW3 = sampleWidth(QStringLiteral("WBal Net ChangeW"), Grid1);
        Grid1->setColWidth(3, int(ColW3));
        ColW4 = sampleWidth(QStringLiteral("WUnrealized TaxW"), Grid1);
        Grid1->setColWidth(4, int(ColW4));
    } else {
        ColW3 = sampleWidth(QStringLiteral("WUnrealized TaxW"), Grid1);
        Grid1->setColWidth(3, int(ColW3));
    }
}

void Portf::LastColFill()
{
    // The last column gets what the others leave, less a pixel per column and one more: a grid of
    // 9480 with 6000 used, at 15 twips to the pixel, gives 9480 - 6000 - 90 = 3390. The result can
    // be zero or less, for which GridSetup tests.
    const double used = ColW0 + ColW1 + ColW2 + ColW3;
    if (Grid1->Cols() == 6) {
        ColW4 = Grid1->ColWidth(4);
        Grid1->setColWidth(5, qRound(Grid1->Width() - (used + ColW4) - 7 * px()));
    } else {
        Grid1->setColWidth(4, qRound(Grid1->Width() - used - 6 * px()));
    }
}

// An amount column as wide as its widest amount ("5,000,000,000.00", "-750,000,001,234.00"), so
// no amount is cut: the width comes from the Memo column, as far as that keeps room for its
// heading, and then from the window, which widens as far as the screen allows.
void Portf::fitAmountColumns()
{
    const int cols = Grid1->Cols();
    QList<int> needed;
    for (int c = 2; c < cols - 1; ++c) {
        // Only the row picked here is measured, one sample a column. The index counts in m_rows,
        // so 2 is added for the grid row, and -1 means that the column needs no room.
        const qsizetype k = Transactions::widestAmountRow(m_rows, c, cols);
        needed.append(k < 0 ? 0
                            : sampleWidth(cellText(int(k) + 2, c) + QStringLiteral("W"), Grid1));
    }
    widenAmountColumns(needed);
}

// needed: the width each column from the Amount column to the one before the Memo needs (0: any).
void Portf::widenAmountColumns(const QList<int> &needed)
{
    const int cols = Grid1->Cols();
    const int last = cols - 1;
    bool widened = false;
    for (int c = 2; c < last && c - 2 < needed.size(); ++c) {
        const int has = Grid1->ColWidth(c);
        if (needed.at(c - 2) <= has)
            continue;
        // The Memo column pays for it: a column of 1500 that needs 1800 takes 300 from it, and the
        // total stays the same.
        Grid1->setColWidth(c, needed.at(c - 2));
        Grid1->setColWidth(last, Grid1->ColWidth(last) - (needed.at(c - 2) - has));
        widened = true;
    }
    if (!widened)
        return;
    // The ColW members are what LastColFill subtracts, so they must follow the new widths.
    ColW2 = Grid1->ColWidth(2);
    ColW3 = Grid1->ColWidth(3);
    if (cols == 6)
        ColW4 = Grid1->ColWidth(4);
    const int memoRoom = sampleWidth(Grid1->TextMatrix(0, last) + QStringLiteral("WWWWWW"), Grid1);
    const int missing = memoRoom - Grid1->ColWidth(last);
    // With room needed for 1000 and 700 left to the Memo column, 300 are missing: the column gets
    // its 1000 and the window grows by 300, but not past the screen's width.
    if (missing > 0) {
        Grid1->setColWidth(last, memoRoom);
        Common::SaveColProportions(this);
        // The resize lays the grid out anew by the shares just saved.
        setFormWidth(std::min(formWidth(this) + missing, ScreenW));
    }
    Common::SaveColProportions(this);
    Common::GridScrollFit(Grid1, true);
}

// Sets the columns, headings and widths, then places the buttons. The stored widths count only if
// the stored window width reaches MinFormW and the Memo column keeps some room; otherwise
// MinWidLayout and LastColFill give the default layout.
void Portf::GridSetup()
{
    Common::SetLblSizeFont(this, Grid1);
    Grid1->setAllowUserResizing(1);
    const int cols = ChkDif->isChecked() ? 6 : 5;
    Grid1->setCols(cols);
    // FrmType may have grown for its captions, so FrmSort is moved up to it first: MinFormW is
    // worked out from the right edge of FrmSort.
    setCtlGeometry(FrmSort, rightOf(FrmType) + 60, ctlTop(FrmType), ctlWidth(FrmSort),
                   ctlHeight(FrmSort));
    MinFormW = 2 * ctlLeft(FrmPf) + rightEdgeR() + 2 * (ctlWidth(CmdOK) + BorderW + px()) + 60;
    // The balance button stands between the portfolio frame and Undo and Save: room for all.
    MinFormW = qMax(MinFormW, ctlLeft(FrmPf) + rightOf(balanceBtn) + 60 + ctlWidth(CmdUnDo) + 60 +
                                  ctlWidth(CmdOK) + 2 * (BorderW + px()));
    if (ChkDif->isChecked() && !ProEdition)
        MinFormW += sampleWidth(QStringLiteral("WBal Net ChangeW"), Grid1) + px();
    // No wider than the screen, whatever the options: there the Memo column gives the room.
    if (ScreenW > 0)
        MinFormW = std::min(MinFormW, ScreenW);
    Grid1->setLeft(60);
    Grid1->setRow(0);
    Common::SetOrderOptions(this);
    for (int c = 1; c < cols; ++c)
        Grid1->setColAlignment(c, c == cols - 1 ? Grid::AlignLeft
                                  : c == 1      ? Grid::AlignCenter
                                                : Grid::AlignRight);
    Grid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    GridHdg();

    bool ok = false;
    const double storedWidth =
        Settings::getSetting(QStringLiteral("PortfWidth"), QStringLiteral("0")).toDouble(&ok);
    // A setting not stored yet reads as 0 and so leads to the default layout.
    if (!ok || storedWidth < MinFormW) {
        MinWidLayout();
        LastColFill();
    } else {
        if (DifClicked) {
            if (cols == 6) {
                ColW3 = sampleWidth(QStringLiteral("WBal Net ChangeW"), Grid1);
                Grid1->setColWidth(3, int(ColW3));
                ColW4 = sampleWidth(QStringLiteral("WUnrealized TaxW"), Grid1);
                Grid1->setColWidth(4, int(ColW4));
            } else {
                ColW3 = sampleWidth(QStringLiteral("WUnrealized TaxW"), Grid1);
                Grid1->setColWidth(3, int(ColW3));
            }
            LastColFill();
        } else {
            const int w = formWidth(this);
            // Shares of the window's width for columns without a stored width: in a window of
            // 10000 the first gets 900 and the second 1100. The last column's value is read but
            // not applied, since LastColFill gives it the rest.
            const double defaults[] = {0.09, 0.11, 0.2, 0.2, 0.2, 0.3};
            QList<int> widths;
            bool stored = true;
            for (int c = 0; c < cols && stored; ++c) {
                const QString text = Settings::getSetting(QStringLiteral("PortfWidth%1").arg(c),
                                                          QString::number(qRound(defaults[c] * w)));
                widths.append(Transactions::storedWidth(text, &stored));
            }
            if (stored) {
                // The type and date columns do not go below the widths already held for them.
                widths[0] = qMax(widths[0], ColW0);
                widths[1] = qMax(widths[1], ColW1);
                for (int c = 0; c < cols - 1; ++c)
                    Grid1->setColWidth(c, widths[c]);
                ColW0 = widths[0];
                ColW1 = widths[1];
                ColW2 = widths[2];
                ColW3 = widths[3];
                if (cols == 6)
                    ColW4 = widths[4];
                LastColFill();
                // Stored widths that fill the whole grid leave nothing for the Memo column: 9400
                // used of 9400 gives less than zero, and the default layout takes over.
                stored = Grid1->ColWidth(cols - 1) > 0;
            }
            if (!stored) {
                MinWidLayout();
                LastColFill();
            }
        }
        // The stored width was large enough, but the window itself may be narrower by now.
        if (formWidth(this) < MinFormW) {
            MinWidLayout();
            LastColFill();
        }
    }
    Grid1->setRow(0);
    Grid1->setCol(0);
    SavedTopRow = Grid1->FixedRows();
    Common::SaveColProportions(this);
    Grid1->show();
    ChkDif->move(FrmType->x(), ChkDif->y());
    const int w = formWidth(this);
    for (QPushButton *b : {CmdOK, CmdDelete, CmdMult, CmdScroll})
        setLeft(b, w - ctlWidth(b) - 2 * BorderW - Grid1->Left());
    // Follows the loop above, because it stands 60 to the left of where Save was just put.
    setLeft(CmdUnDo, ctlLeft(CmdOK) - ctlWidth(CmdUnDo) - 60);
    InSetup = false;
    // Its controls are placed by the window's width: a change of height keeps them in place.
    WindowPlace::markLaidOut(this, Qt::Horizontal);
}

// Brings the columns to at least the width of their samples, gives the Memo column the rest and
// stores the widths and the window's width, which Form_Load and GridSetup read.
void Portf::SaveColWid()
{
    const double w2 = ctlLeft(FrmPf) + rightEdgeR() + ctlWidth(CmdScroll) + 2.0 * (BorderW + px());
    if (m_helpContext == HelpAddRecords && w2 > formWidth(this))
        setFormWidth(qRound(w2) + px());
    const int cols = Grid1->Cols();
    const int last = cols - 1;
    Grid1->setColWidth(last, Grid1->Width());
    for (int c = 0; c < last; ++c) {
        const QString sample = c == 0   ? QStringLiteral("WWithdrawalW")
                               : c == 1 ? QStringLiteral("W12/31/2005W")
                                        : Grid1->TextMatrix(0, c) + QStringLiteral("W");
        // Text1 serves as a ruler here and loses its own size, so the editor must be finished with
        // by now; closeEvent settles it before Form_Unload.
        Common::SizeCtlToText(this, sample, Text1);
        const int sampleW = ctlWidth(Text1);
        if (Grid1->ColWidth(c) < sampleW)
            Grid1->setColWidth(c, sampleW);
        if (Grid1->ColWidth(c) != 0)
            Grid1->setColWidth(last, Grid1->ColWidth(last) - Grid1->ColWidth(c) - px());
    }
    qint64 sum = 0;
    for (int c = 0; c < last; ++c)
        if (Grid1->ColWidth(c) > 0)
            sum += Grid1->ColWidth(c) + px();
    // A pixel goes with each visible column and one with the last. In a grid of 9480, four columns
    // of 1500 at 15 twips to the pixel sum to 6060 and leave 3405.
    const qint64 lastWidth = Grid1->Width() - sum - px();
    if (lastWidth < 0)
        return; // the grid is narrower than its other columns: nothing more is stored
    Grid1->setColWidth(last, int(lastWidth));
    Common::SizeCtlToText(this, Grid1->TextMatrix(0, last) + QStringLiteral("W"), Text1);
    if (ctlWidth(Text1) > Grid1->ColWidth(last))
        Grid1->setColWidth(last, ctlWidth(Text1));
    // Measured from a window laid out at its size only: one the window manager framed narrower
    // than its content stored its clipped width, and the next opening came up clipped.
    for (int c = 0; c <= 4; ++c)
        WindowPlace::saveMeasured(this, QStringLiteral("PortfWidth%1").arg(c),
                                  QString::number(Grid1->ColWidth(c)));
    // Without the net change column there is no sixth width, and the one stored before is not
    // touched.
    if (ChkDif->isChecked())
        WindowPlace::saveMeasured(this, QStringLiteral("PortfWidth5"),
                                  QString::number(Grid1->ColWidth(5)));
    WindowPlace::saveMeasured(this, QStringLiteral("PortfWidth"), QString::number(formWidth(this)));
}

// ---------------------------------------------------------------------------------------------
// Window events

void Portf::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!InSetup)
        handle([this] { Form_Resize(); });
}

void Portf::Form_Resize()
{
    if (InSetup)
        return;
    // How far FrmSort reaches beyond FrmPf, 7380 - 6675 = 705 at the design sizes. The wide frame
    // of the Pro edition covers it.
    const int r = ProEdition ? 0 : rightOf(FrmSort) - rightOf(FrmPf);
    if (m_helpContext == HelpAddRecords) {
        int w =
            r + 2 * ctlLeft(FrmPf) + ctlWidth(FrmPf) + ctlWidth(CmdScroll) + 2 * (BorderW + px());
        if (!ProEdition && ChkDif->isChecked())
            w += Grid1->ColWidth(3);
        // The window is never wider than the screen: there the grid's columns narrow instead.
        if ((ScreenW > 0 ? std::min(w, ScreenW) : w) > formWidth(this))
            return;
    }
    CmdUnDo->setEnabled(false);
    Text1->hide();
    if (formWidth(this) >= ScreenW + 3 * BorderW)
        setFormWidth(ScreenW + 2 * BorderW);
    Common::ResizeGridForm(this);
    // The buttons hang on one another after ResizeGridForm has set the grid: Save ends with the
    // grid, Undo stands left of it, and Restore Scroll and Recurring Entries span both. Changing
    // this order would place one by an old position.
    setLeft(CmdOK, Grid1->Left() + Grid1->Width() - ctlWidth(CmdOK));
    setTop(CmdUnDo, ctlTop(CmdOK));
    setLeft(CmdUnDo, ctlLeft(CmdOK) - ctlWidth(CmdUnDo) - 60);
    setCtlGeometry(CmdScroll, ctlLeft(CmdUnDo), ctlTop(CmdScroll),
                   rightOf(CmdOK) - ctlLeft(CmdUnDo), ctlHeight(CmdScroll));
    setCtlGeometry(CmdMult, ctlLeft(CmdScroll), ctlTop(CmdMult), ctlWidth(CmdScroll),
                   ctlHeight(CmdMult));
    // Stacked downward with gaps of 80: from a Save at 160, and heights of 375, Delete comes to
    // 615, Recurring Entries to 1070 and Restore Scroll to 1525.
    setCtlGeometry(CmdDelete, ctlLeft(CmdOK), bottomOf(CmdOK) + 80, ctlWidth(CmdDelete),
                   ctlHeight(CmdDelete));
    setTop(CmdMult, bottomOf(CmdDelete) + 80);
    setTop(CmdScroll, bottomOf(CmdMult) + 80);
    CmdExit->move(FrmPf->pos());
    FrmPf->raise();
    acctTypes::FlatFrames(this);
    // Its controls are placed by the window's width: a change of height keeps them in place.
    WindowPlace::markLaidOut(this, Qt::Horizontal);
}

void Portf::CmdScroll_Click()
{
    // The number of rows that fit, with qMax guarding against a row height of 0. At 15 twips to
    // the pixel a grid of 2500 with rows of 285 holds 2515 / 285 = 8, so 30 rows get the vertical
    // bar.
    const int fit = (Grid1->Height() + px()) / qMax(1, Grid1->RowHeight(1));
    if (fit != 0 && fit < Grid1->Rows()) {
        Grid1->setScrollBars(Grid::ScrollVertical);
        Grid1->setAllowUserResizing(0);
    }
    Common::GridScrollFit(Grid1, true);
}

void Portf::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && HtmlHelp) {
        Common::ShowHelp(m_helpContext == HelpAddRecords
                             ? QStringLiteral("Add_Transaction_Data_-_Single_Portfolio")
                         : m_helpContext == HelpEditRecord ? QStringLiteral("Edit_Transaction_Data")
                                                           : QString());
        event->accept();
        return;
    }
    // A plain QWidget does not close on Esc as a dialog does. It goes through close(), so
    // closeEvent can still keep the window for an unsaved record.
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Portf::closeEvent(QCloseEvent *event)
{
    if (isVisible()) {
        // Nothing typed goes with the window (letEntriesGo).
        if (!letEntriesGo()) {
            event->ignore();
            return;
        }
        // Before the rows are dropped below, since it measures and stores the columns. A window
        // that is not visible skips both the question and the storing.
        handle([this] { Form_Unload(); });
    }
    // The work recordset keeps its database file open: it goes with the window, so that the
    // database can be closed, compacted or replaced.
    m_rows.clear();
    Grid1->setRows(2);
    PfWorkRs.close();
    QWidget::closeEvent(event);
}

bool Portf::holdsTypedEntries() const
{
    // Two things count as typed: a record that would ask to be saved, and text still in the editor
    // that leaving its cell would write. Rows and columns below 1 are the headings and the type
    // column, which hold no such text.
    if (recordLeftAsks())
        return true;
    const int r = Grid1->Row();
    const int c = Grid1->Col();
    return Text1->isVisible() && Text1->isModified() && r >= 1 && c >= 1 &&
           Transactions::commitsOnLeaving(Grid1->TextMatrix(r, c), Text1->text());
}

bool Portf::letEntriesGo()
{
    // The editor's text is written into its cell and a record with cells not saved is offered
    // for saving; a save that did not store it keeps the window, and so does Cancel for the
    // entry row's record.
    bool stays = false;
    handle([this, &stays] {
        // The editor goes first, so that its text is in the cell when openRecordLetGo looks at the
        // record. If the cell cannot be left, the record is not asked about.
        if (!leaveCell()) {
            stays = true;
            return;
        }
        stays = !openRecordLetGo();
    });
    return !stays;
}

void Portf::Form_Unload()
{
    Settings::saveSetting(QStringLiteral("BalDif"),
                          ChkDif->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (m_notice)
        m_notice->close();
    try {
        Grid1->setCol(Grid1->Cols() - 1);
        // Set for the time of SaveColWid alone and cleared after the catch, since the window is
        // kept and opened again: left set, it would still mark the next opening as closing.
        Unloading = true;
        SaveColWid();
    } catch (const std::exception &) {
        // The window closes whatever the layout store met.
    }
    Unloading = false;
}
