// The report entry window DAZEntry.
#include "entry/ui/dazentry.h"

#include "app/state.h"
#include "common/listtext.h"
#include "common/notify.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/ui/datelists.h"
#include "common/ui/formlook.h"
#include "common/ui/groups.h"
#include "common/ui/prtsetup.h"
#include "db/mainformhost.h"
#include "db/state.h"
#include "engine/state.h"
#include "entry/balances.h"
#include "entry/seldates.h"
#include "entry/state.h"
#include "entry/ui/dazentry_p.h"
#include "graph/ui/graphopen.h"
#include "platform/busy.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "platform/ui/screen.h"
#include "report/ui/hdrept.h"
#include "report/ui/headerdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace EntryLayout;

namespace {

using Entry::ListOrder;

// The modes whose dates are picked from the selection's Balance dates.
bool balanceDateMode(const FuncModeValue &mode)
{
    // The listing and export modes fall outside this test, so FillPfList lists their portfolios
    // without the Balance check and Form_Load skips the date refresh for them.
    return mode == Mode::DAZ || mode == Mode::PfGainLoss || mode == Mode::GraphRet ||
           mode == Mode::GraphRollRet;
}

// One row per function code. Form_Load compares the window's mode with every row; a mode without a
// row keeps the caption set by the constructor and a help context of 0 until something else sets
// it.
struct ModeLook
{
    ModeName code;
    const char *caption;
    int help;
};
// Caption and help context of each function code; the export captions are set by the opener.
const ModeLook Modes[] = {
    {Mode::DAZ, "DAZ Report Entry (Press F1 for Help)", 3000},
    {Mode::PfGainLoss, "Portfolio Gain/Loss Report", 2900},
    {Mode::GraphRet, "Total Return Graph Selections", 2505},
    {Mode::GraphRollRet, "Rolling Return Graph Selections", 2506},
    {Mode::TranList, "Transactions Listing Entry", 3100},
    {Mode::IDList, "Portfolio ID Listing Entry", 3200},
    {Mode::XPfID, "DAZ Report Entry (Press F1 for Help)", 4010},
    {Mode::XPfTran, "DAZ Report Entry (Press F1 for Help)", 4020},
};

// The date lists hold only this text, not the day number. SetCboDts and enableOkForDates read the
// dates back with parseRegionalDate, so a format it can't parse would leave Report disabled.
QString dateText(int day)
{
    return Common::formatDay(day, DateFmt);
}

} // namespace

UpDown::UpDown(QWidget *parent) : QWidget(parent)
{
    up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {up, down}) {
        // The arrows take no focus, so pressing one doesn't make the date box beside it lose the
        // focus.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
    }
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(up);
    lay->addWidget(down);
    connect(up, &QToolButton::clicked, this, &UpDown::upClick);
    connect(down, &QToolButton::clicked, this, &UpDown::downClick);
}

// Makes and wires the window but reads no data; the opener calls Form_Load for that.
DAZEntry::DAZEntry(const FuncModeValue &mode, QWidget *parent)
    : QWidget(parent, Qt::Window), m_mode(mode)
{
    setObjectName(QStringLiteral("DAZEntry"));
    // Closing the window also deletes it, so an opener must not use or delete its pointer after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("DAZ Report Entry (Press F1 for Help)"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(back);
    // The control pointers have no value until buildControls has run, so it comes before the two
    // calls that place and connect the controls.
    buildControls();
    placeDesign();
    connectHandlers();
}

DAZEntry::~DAZEntry() = default;

// Lends this window's control pointers to the shared helpers in Common. The window keeps
// ownership, so the result must not outlive it.
Common::EntryForm DAZEntry::entryForm() const
{
    Common::EntryForm form;
    form.PfList = PfList;
    form.LblList = LblList;
    form.CboMac = CboMac;
    form.CmdDel = CmdDel;
    form.CboDt = CboDt;
    return form;
}

// Account is the answer whenever neither of the first two buttons is checked. Form_Load relies on
// the order values matching the OptPf indexes when it checks the button of the saved order.
ListOrder DAZEntry::currentOrder() const
{
    if (OptPf[0]->isChecked())
        return ListOrder::ID;
    return OptPf[1]->isChecked() ? ListOrder::Name : ListOrder::Account;
}

// Counts the rows selected now. NumSelPf is only a snapshot, taken by SelList or PfListHL, and can
// differ from it.
int DAZEntry::selectedCount() const
{
    return int(PfList->selectedItems().size());
}

bool DAZEntry::BalSkip(const QString &PF)
{
    return Entry::BalSkip(PF);
}

// InSetup stays raised through most of the load so that handlers set off by filling and arranging
// controls return at once. Only an empty list makes the result false.
bool DAZEntry::Form_Load()
{
    if (InSetup)
        return true;
    Common::StdFormFonts(this);
    ExitByButton = false;
    InSetup = true;
    const int mainLeft = MainForm ? MainForm->leftTwips() : 0;
    const int mainTop = MainForm ? MainForm->topTwips() : 0;
    move(x(), Screen::twipsToPixelsY(mainTop + BorderW + 2 * CaptionH + MainTopOff));
    const ListOrder order = Entry::orderOfSetting(
        Settings::getSetting(QStringLiteral("IDNameAcct"), QStringLiteral("0")));
    // OptPf_Click returns while InSetup is raised, so checking the button here neither saves the
    // setting again nor reorders the list.
    OptPf[int(order)]->setChecked(true);
    // This has to precede FillPfList, because PfListHL reads RollGrf to decide whether the
    // restored selection is limited to five rows.
    RollGrf = m_mode.isRolling();
    // "Rolling Period Average" starts unchecked: a rolling request of a window closed with the box
    // ticked would otherwise turn this window's listings into rate-of-return runs.
    RollAvg = false;
    RptWinCount = 0;
    SelPfKey.clear();
    RptWidth = 80;
    CurGrpID.clear();
    RptResizeOK = true;
    CompOnly = false;
    GrfHaveData = false;
    move(Screen::twipsToPixelsX(mainLeft), y());
    ColLeft = 60;
    setLeft(FrmType, 60);
    setTop(FrmBegDte, bottomOf(CmdOK) + 90);
    // Each frame is placed from the bottom edge of the control above it, so the beginning date
    // frame must be placed before the ending one.
    setTop(FrmEndDte, bottomOf(FrmBegDte) + 30);

    for (const ModeLook &mode : Modes) {
        if (m_mode == mode.code) {
            setWindowTitle(QString::fromLatin1(mode.caption));
            helpContext = mode.help;
        }
    }
    Common::FillCboMac(entryForm());
    {
        // Signals are blocked so that emptying the group box after its fill doesn't look like the
        // user choosing a group.
        const QSignalBlocker quiet(CboMac);
        CboMac->setCurrentIndex(-1);
        CboMac->setEditText(QString());
    }
    FillPfList(Entry::WideAccount);
    // PfListHL, called by the fill, lowers InSetup when it ends; the rest of the layout needs it
    // raised again.
    InSetup = true;
    if (m_mode == Mode::XPfTran || m_mode == Mode::XPfID)
        CmdOK->setText(QStringLiteral("Export"));
    if (PfList->count() == 0) {
        Common::showMessage(balanceDateMode(m_mode) ? Entry::noBalancesText()
                                                    : QStringLiteral("No Transaction records."),
                            Common::MsgIcon::Information);
        OpCancelled = true;
        m_loadFoundNothing = true;
        return false;
    }
    ChkDisp->hide();
    if (m_mode == Mode::GraphRet || m_mode == Mode::DAZ || m_mode == Mode::GraphRollRet) {
        setHeight(FrmComp, 800);
        // A composite needs at least two portfolios, so its options start enabled only if the
        // restored selection has more than one.
        Common::EnableFrameOpts(this, FrmComp, selectedCount() > 1);
    }

    if (m_mode == Mode::DAZ) {
        helpContext = 3000;
        CmpdFreq = QStringLiteral("Annual");
        PerFreq = 0;
        CmpdDays = 365.25;
        Chk132();
        SetDAZ();
        // Slots that open report windows hold stay theirs; the others are free.
        const int rows = PfList->count();
        // Entries 1 to 5 are the slots and entry 0 stands for no slot. Resizing to six leaves the
        // values of slots already in use untouched.
        ChartVals.resize(6);
        ChartLbls.resize(6);
        for (int s = 0; s <= 5; ++s) {
            if (s > 0 && ChartSlotUsed[s])
                continue;
            ChartVals[s].assign(std::size_t(rows) + 2, {0, 0, 0});
            ChartLbls[s].assign(std::size_t(rows) + 1, QString());
        }
        // Counting down makes the lowest free slot win: with 1 and 3 in use, ChartSlot becomes 5,
        // then 4, then 2. It stays 0 when all five are taken.
        ChartSlot = 0;
        for (int s = 5; s >= 1; --s)
            if (!ChartSlotUsed[s])
                ChartSlot = s;
    } else if (m_mode == Mode::GraphRet) {
        ChkCents->setChecked(false);
        helpContext = 2505;
        SetNonDAZ();
        SetGraphRet();
    } else if (m_mode == Mode::GraphRollRet) {
        ChkCents->setChecked(false);
        helpContext = 2506;
        SetNonDAZ();
        SetGraphRollRet();
    } else if (m_mode == Mode::PfGainLoss) {
        SetPfGL();
    } else if (m_mode == Mode::IDList || m_mode == Mode::XPfID) {
        SetIDList();
        InSetup = true;
        return true; // InSetup stays raised until the list first gets the focus
    } else {
        SetNonDAZ();
    }
    if (balanceDateMode(m_mode)) {
        // The layout is done: the refresh reads the selection.
        InSetup = false;
        // The abort handler doubles as the first refresh: it shows the date lists, builds them for
        // the restored selection and decides whether Report is enabled.
        CmdAbort_Click();
        if (m_mode == Mode::GraphRollRet)
            CmdOK->setEnabled(false);
    }
    InSetup = false;
    Common::SelectDates(entryForm(), LastBegDte, LastEndDte);
    return true;
}

// Rebuilds the rows from the name table and then lets PfListHL restore the saved selection. The
// selection on screen is lost, so a caller that wants to keep it must collect it first and
// reselect it afterwards, as OptPf_DblClick does.
void DAZEntry::FillPfList(int accountWidth)
{
    {
        // Without the block, emptying the list would report selection changes while the list is
        // half built.
        const QSignalBlocker quiet(PfList);
        PfList->clear();
    }
    CmdOK->setEnabled(false);
    const ListOrder order = currentOrder();
    LblList->setText(Entry::listHeading(order, accountWidth, false));
    const bool returnMode = balanceDateMode(m_mode);
    QStringList rows;
    try {
        if (NameInfoTbl.recordCount() > 0) {
            for (NameInfoTbl.moveFirst(); !NameInfoTbl.eof(); NameInfoTbl.moveNext()) {
                if (NameInfoTbl.field(QStringLiteral("NameType")).toString() != u"P")
                    continue;
                const QString id = NameInfoTbl.field(QStringLiteral("NmeID")).toString();
                // In the modes that pick dates from balances, a portfolio that fails the Balance
                // test is left out of the list altogether.
                if (returnMode && Entry::BalSkip(id))
                    continue;
                rows.append(Entry::listRow(
                    order, id, NameInfoTbl.field(QStringLiteral("Name")).toString(),
                    NameInfoTbl.field(QStringLiteral("Account")).toString(), accountWidth, false));
            }
        }
    } catch (const dao::DaoError &) {
        // The rows read so far are listed.
    }
    // Whole row texts are compared, so the column that listRow puts first for the chosen order
    // decides the sequence. Rows that compare equal keep their table order.
    std::stable_sort(rows.begin(), rows.end(), [](const QString &a, const QString &b) {
        return Common::compareListText(a, b) < 0;
    });
    {
        const QSignalBlocker quiet(PfList);
        PfList->addItems(rows);
    }
    if (PfList->count() > 0) {
        PfListHL();
        CmdOK->setEnabled(true);
    }
}

// Restores the selection stored under SavedSelectionName: a first field of "[[[" means every
// portfolio, otherwise the record holds member IDs. A list with rows ends with at least one
// selected and NumSelPf equal to the count. InSetup is lowered on the way out, so a caller still
// in setup must raise it again.
void DAZEntry::PfListHL()
{
    if (PfList->count() == 0)
        return;
    InSetup = true;
    const bool limited = m_mode == Mode::GraphRet || RollGrf;
    const auto idOf = [this](int row) {
        return Common::GetListPfID(entryForm(), PfList, row).trimmed();
    };
    int topRow = 0;
    try {
        if (MacroIDTbl.recordCount() > 0) {
            // With no saved record nothing is selected here, and the fallback after the label
            // picks the first row.
            if (!MacroIDTbl.seek({Common::SavedSelectionName})) {
                PfList->clearSelection();
            } else if (MacroIDTbl.field(1).toString() == u"[[[") {
                for (int row = 0; row < PfList->count(); ++row) {
                    // For graphs limited to five portfolios, "every portfolio" means rows 0 to 4.
                    if (limited && row >= 5)
                        break;
                    PfList->item(row)->setSelected(true);
                }
                SelPfKey = QStringLiteral("AllPf");
            } else {
                NumSelPf = 0;
                const QStringList ids = Common::groupMembers(MacroIDTbl);
                for (qsizetype k = 0; k < ids.size(); ++k) {
                    for (int row = 0; row < PfList->count(); ++row) {
                        if (idOf(row) != ids.at(k))
                            continue;
                        if (limited && k < Common::GroupMemberFields && selectedCount() >= 5)
                            goto restored;
                        PfList->item(row)->setSelected(true);
                        // The row of the first saved member is scrolled to the top at the end. If
                        // that member is not listed, the list starts at row 0.
                        if (k == 0)
                            topRow = row;
                        break;
                    }
                }
            }
        }
    } catch (const dao::DaoError &) {
        // The rows restored so far stay selected.
    }
restored:
    if (selectedCount() > 0) {
        NumSelPf = selectedCount();
    } else {
        // The check at the top guarantees a first row, so this fallback has an item to select.
        PfList->item(0)->setSelected(true);
        NumSelPf = 1;
    }
    InSetup = false;
    PfList->setVisible(true);
    PfList->scrollToItem(PfList->item(topRow), QAbstractItemView::PositionAtTop);
}

// IDs start at index 1 because element 0 is reserved for the composite marker. With rows 2 and 5
// selected, SelPfIDs becomes an empty string, the ID of row 2 and the ID of row 5, NumSelPf is 2,
// and the scan stops after row 5.
void DAZEntry::SelList()
{
    NumSelPf = 0;
    SelPfIDs.assign(1, QString());
    const int selected = selectedCount();
    for (int row = 0; row < PfList->count() && NumSelPf < selected; ++row) {
        if (!PfList->item(row)->isSelected())
            continue;
        ++NumSelPf;
        SelPfIDs.push_back(Common::GetListPfID(entryForm(), PfList, row));
    }
}

// Counterpart of SelList: after the rows have been rebuilt in another order or width, it finds the
// collected IDs again by their text. InSetup is raised so that PfList_Click ignores the changes.
void DAZEntry::reselectSelPfIDs()
{
    InSetup = true;
    int reselected = 0;
    for (int row = 0; row < PfList->count() && reselected < NumSelPf; ++row) {
        QListWidgetItem *item = PfList->item(row);
        item->setSelected(false);
        const QString id = Common::GetListPfID(entryForm(), PfList, row).trimmed();
        // NumSelPf is also set without SelPfIDs, by PfListHL, so the index is checked against the
        // size of the vector as well.
        for (int k = 1; k <= NumSelPf && k < int(SelPfIDs.size()); ++k) {
            if (SelPfIDs[k].trimmed() == id) {
                item->setSelected(true);
                ++reselected;
                break;
            }
        }
    }
    InSetup = false;
}

// Reorders the list without reading the database: each row's text is split into its fields,
// written again in the new column order and sorted. The rebuilt list has no selection; OptPf_Click
// restores it.
void DAZEntry::PfListOrder()
{
    InSetup = true;
    // This heading describes the columns of the rows as they are now, so it must be read before
    // the new heading replaces it.
    const QString heading = LblList->text();
    QList<Entry::ListRowFields> fields;
    for (int row = 0; row < PfList->count(); ++row)
        fields.append(Entry::readListRow(heading, PfList->item(row)->text()));
    const ListOrder order = currentOrder();
    QStringList rows;
    for (const Entry::ListRowFields &f : fields)
        rows.append(Entry::listRow(order, f.id, f.name, f.account, Entry::WideAccount, true));
    std::stable_sort(rows.begin(), rows.end(), [](const QString &a, const QString &b) {
        return Common::compareListText(a, b) < 0;
    });
    PfList->hide();
    {
        const QSignalBlocker quiet(PfList);
        PfList->clear();
    }
    // Pending events run while the list is hidden and empty. InSetup is still raised, so handlers
    // that test it do nothing.
    letEventsRun();
    LblList->setText(Entry::listHeading(order, Entry::WideAccount, true));
    {
        const QSignalBlocker quiet(PfList);
        PfList->addItems(rows);
        // NoUpdate makes the first row current without selecting it, which would otherwise add it
        // to the selection restored later.
        if (PfList->count() > 0)
            PfList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
    PfList->show();
    InSetup = false;
}

// The selection is collected before the rows are rebuilt and applied afterwards, because the
// rebuild clears it. The saved index is what Form_Load reads to choose the order next time.
void DAZEntry::OptPf_Click(int Index)
{
    if (InSetup)
        return;
    Settings::saveSetting(QStringLiteral("IDNameAcct"), QString::number(Index));
    // TxtWild_Change ignores a blank pattern, so clearing the box doesn't disturb the selection.
    TxtWild->clear();
    SelList();
    PfListOrder();
    reselectSelPfIDs();
}

void DAZEntry::OptPf_DblClick(int Index)
{
    if (Index != 2)
        return;
    helpContext = 3040;
    TxtWild->clear();
    OptPf[2]->setToolTip(QStringLiteral(
        "Double-click to toggle Account Number field between 10 and 15 characters."));
    SelList();
    // The width is read from the heading before the fill writes a new one.
    const int width = Entry::headingAccountWidth(LblList->text());
    // The fill restores the saved selection and counts it; the selection collected above wins.
    const int selected = NumSelPf;
    // Subtracting from 27 undoes itself: 15 becomes 12 and 12 becomes 15, so the next double-click
    // goes back to the former width.
    FillPfList(27 - width);
    NumSelPf = selected;
    reselectSelPfIDs();
}

// Takes the IDs straight from the list, so SelPfIDs and NumSelPf stay as they were.
void DAZEntry::BalSQLGrp()
{
    QStringList ids;
    for (int row = 0; row < PfList->count(); ++row)
        if (PfList->item(row)->isSelected())
            ids.append(Common::GetListPfID(entryForm(), PfList, row));
    Entry::BalSQLGrp(ids, DtArray);
}

// Empties both lists, rebuilds DtArray for the selection and fills the lists from it. Report is
// disabled first and comes back only if SetCboDts finds usable dates.
void DAZEntry::RefreshDts()
{
    CmdOK->setEnabled(false);
    for (QComboBox *combo : CboDt) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->setEditText(QString());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // During setup DtArray is not rebuilt, and the lists are filled from what it already holds.
    if (!InSetup)
        BalSQLGrp();
    // When the query reports no portfolio, both lists stay empty and Report stays disabled.
    if (!PfNotFound) {
        // While this flag is up CboDt_Click returns, so filling the lists is not taken for a
        // choice of date.
        DtFillBusy = true;
        SetCboDts(true);
        DtFillBusy = false;
    }
    QApplication::restoreOverrideCursor();
}

// The six boxes form two groups of three: 0 to 2 for the rolling average and 3 to 5 for the
// rolling graph, so callers pass 0 or 3. One box with text is enough; its value is not checked
// here.
bool DAZEntry::periodEntered(int first) const
{
    for (int i = first; i < first + 3; ++i)
        if (!TxtTrune[i]->text().trimmed().isEmpty())
            return true;
    return false;
}

bool DAZEntry::rollingReady() const
{
    if (RollAvg && !periodEntered(0))
        return false;
    if (RollGrf && !periodEntered(3))
        return false;
    return true;
}

bool DAZEntry::noYearToChoose() const
{
    return ChkMult->isChecked() && CboDt[0]->count() == 0 && CboDt[1]->count() == 0;
}

// Both texts must parse as dates, unless Multi-Year has no year to offer; either way a rolling
// request also needs its period. The order of the two dates is not compared here.
void DAZEntry::enableOkForDates()
{
    const bool dates = Common::parseRegionalDate(CboDt[0]->currentText().trimmed()) &&
                       Common::parseRegionalDate(CboDt[1]->currentText().trimmed());
    CmdOK->setEnabled((dates || noYearToChoose()) && rollingReady());
}

// Entry::cboDtsLists works out the dates and the chosen entries from DtArray, the current texts
// and the dates of the last request; this method only shows them. Once it has filled the lists
// InSetup is down, whatever it was before.
void DAZEntry::SetCboDts(bool NewArray)
{
    const std::optional<Entry::DateLists> lists = Entry::cboDtsLists(
        DtArray, ChkMult->isChecked(), NewArray,
        Common::parseRegionalDate(CboDt[0]->currentText().trimmed()),
        Common::parseRegionalDate(CboDt[1]->currentText().trimmed()), LastBegDte, LastEndDte);
    // No result means the lists stay as they are, and so do Report and InSetup.
    if (!lists)
        return;
    InSetup = true;
    CmdOK->setEnabled(false);
    const auto fill = [](QComboBox *combo, const QList<int> &dates, int chosen) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const int date : dates)
            combo->addItem(dateText(date));
        // A negative index means no date is chosen; the edit text is then emptied too, so that no
        // text is left to pass for a choice.
        combo->setCurrentIndex(chosen);
        if (chosen < 0)
            combo->setEditText(QString());
    };
    fill(CboDt[0], lists->beg, lists->begSelected);
    fill(CboDt[1], lists->end, lists->endSelected);
    // This reads the texts just filled in, so it has to follow both fills.
    enableOkForDates();
    Gauge1->setValue(0);
    InSetup = false;
}

// Returns the window to choosing dates, both after an abort and as the last step of the load.
void DAZEntry::CmdAbort_Click()
{
    CmdAbort->hide();
    Common::EnableFrameOpts(this, FrmBegDte, true);
    Common::EnableFrameOpts(this, FrmEndDte, true);
    CboDt[0]->show();
    CboDt[1]->show();
    letEventsRun();
    RefreshDts();
    if (PfNotFound)
        return;
    if (ChkMult->isChecked())
        Common::FillDateLists(entryForm(), DtArray);
    else
        SetCboDts(true);
    Gauge1->setValue(0);
    // A pending cancellation is used up here, and Report is then left as the refresh set it
    // instead of being decided again.
    if (OpCancelled)
        OpCancelled = false;
    else
        enableOkForDates();
}

// Runs after a change of selection, outside setup only. Callers that raised InSetup must therefore
// lower it first, or the date lists would keep the dates of the previous selection.
void DAZEntry::ChkComposite()
{
    if (InSetup)
        return;
    // Visibility is asked relative to this window, so the answer is right even before the window
    // itself is shown.
    if (FrmComp->isVisibleTo(this)) {
        int found = 0;
        // The count stops at two, since the frame only needs to know whether more than one
        // portfolio is selected.
        for (int row = 0; row < PfList->count() && found < 2; ++row)
            if (PfList->item(row)->isSelected())
                ++found;
        Common::EnableFrameOpts(this, FrmComp, found == 2);
        ChkDisp->setEnabled(false);
        // The composite choices belong to one selection and are unticked whenever it changes.
        ChkComp[0]->setChecked(false);
        ChkComp[1]->setChecked(false);
    }
    if (FrmAmt->isVisibleTo(this)) {
        for (QRadioButton *o : OptMemo)
            o->setEnabled(ChkAmt->isChecked());
        TxtAmt[0]->setEnabled(ChkAmt->isChecked());
    }
    RefreshDts();
}

void DAZEntry::ClearPfSel()
{
    CmdOK->setEnabled(false);
    CboMac->setCurrentIndex(-1);
    for (int row = 0; row < PfList->count() && selectedCount() > 0; ++row) {
        // Raised around each change so that PfList_Click doesn't rebuild the dates row by row.
        InSetup = true;
        PfList->item(row)->setSelected(false);
        InSetup = false;
    }
    for (QComboBox *combo : CboDt) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->setEditText(QString());
    }
    CmdOK->setEnabled(false);
}

// Checks the limit, then either refreshes everything that depends on the selection or, when
// nothing is selected, empties the dates and disables Report.
void DAZEntry::PfList_Click()
{
    if (InSetup)
        return;
    {
        const QSignalBlocker quiet(TxtWild);
        TxtWild->clear();
    }
    if ((m_mode == Mode::GraphRet || RollGrf) && selectedCount() > 5) {
        InSetup = true;
        Common::showMessage(QStringLiteral("A maximum of 5 Portfolios may be selected."),
                            Common::MsgIcon::Information);
        // Rows are dropped from the top until five remain: with rows 0 to 5 selected, row 0 goes,
        // even if row 5 was the one just clicked.
        for (int row = 0; row < PfList->count() && selectedCount() > 5; ++row)
            PfList->item(row)->setSelected(false);
        InSetup = false;
    }
    if (selectedCount() > 0) {
        CmdOK->setEnabled(true);
        // A selection changed by hand no longer counts as the whole list.
        SelPfKey.clear();
        if (m_mode == Mode::TranList)
            helpContext = 3105;
        else if (m_mode == Mode::IDList)
            helpContext = 3205;
        // The remaining modes need no balance dates, so a selected portfolio is enough and Report
        // stays enabled.
        if (!(m_mode == Mode::DAZ || m_mode == Mode::GraphRet || m_mode == Mode::PfGainLoss ||
              RollGrf))
            return;
        ChkComposite();
        // Checked after the refresh, since a rolling request without a period must end with Report
        // disabled whatever the dates allow.
        if ((RollGrf && !periodEntered(3)) || (ChkTrune->isChecked() && !periodEntered(0)))
            CmdOK->setEnabled(false);
    } else {
        for (QComboBox *combo : CboDt) {
            const QSignalBlocker quiet(combo);
            combo->clear();
            combo->setEditText(QString());
        }
        CmdOK->setEnabled(false);
    }
}

// Selects every row, as far as the mode's limit allows, with InSetup raised so that the dates are
// rebuilt once at the end and not for each row.
void DAZEntry::PfList_DblClick()
{
    InSetup = true;
    if (m_mode == Mode::GraphRollRet) {
        Common::showMessage(QStringLiteral("A maximum of 1 Portfolio may be selected."),
                            Common::MsgIcon::Information);
        InSetup = false;
        return;
    }
    for (int row = 0; row < PfList->count(); ++row) {
        // Tested before each row is selected, so the sixth row is the one that brings up the
        // message when the first five are taken.
        if (m_mode == Mode::GraphRet && selectedCount() > 4) {
            Common::showMessage(QStringLiteral("A maximum of 5 Portfolios may be selected."),
                                Common::MsgIcon::Information);
            InSetup = false;
            ChkComposite();
            return;
        }
        PfList->item(row)->setSelected(true);
        letEventsRun();
    }
    if (m_mode != Mode::DAZ) {
        InSetup = false;
        return;
    }
    Common::EnableFrameOpts(this, FrmComp, PfList->count() > 1);
    SelPfKey = QStringLiteral("AllPF");
    // ChkComposite returns at once while InSetup is raised, so the flag goes down first.
    InSetup = false;
    ChkComposite();
}

void DAZEntry::CboDt_Click(int Index)
{
    Q_UNUSED(Index)
    if (InSetup || DtFillBusy)
        return;
    if (ChkMult->isChecked()) {
        // FillDateLists changes the very lists whose change brought control here; the flag stops
        // the handler from entering itself again.
        DtFillBusy = true;
        Common::FillDateLists(entryForm(), DtArray);
        DtFillBusy = false;
    }
    const auto blank = [](const QComboBox *combo) {
        return combo->currentText().trimmed().isEmpty();
    };
    // The first ticked option decides what is required: an extended report needs only the ending
    // date, a rolling average or rolling graph needs its period and both dates, and anything else
    // needs both dates.
    bool ok = false;
    if (ChkExtended->isChecked())
        ok = !blank(CboDt[1]);
    else if (ChkTrune->isChecked())
        ok = periodEntered(0) && !blank(CboDt[0]) && !blank(CboDt[1]);
    else if (RollGrf)
        ok = periodEntered(3) && !blank(CboDt[0]) && !blank(CboDt[1]);
    else
        ok = !blank(CboDt[0]) && !blank(CboDt[1]);
    // This handler only ever enables Report; an incomplete choice leaves the button as it was.
    if (ok)
        CmdOK->setEnabled(true);
    if (m_mode == Mode::PfGainLoss)
        helpContext = 2902;
}

void DAZEntry::TxtWild_Change()
{
    if (InSetup || TxtWild->text().trimmed().isEmpty())
        return;
    WildSelect();
}

// The pattern replaces the whole selection: rows that don't match are deselected too. Each change
// is hidden from PfList_Click, and one ChkComposite at the end refreshes the dates.
void DAZEntry::WildSelect()
{
    const QString pattern = TxtWild->text().trimmed();
    for (int row = 0; row < PfList->count(); ++row) {
        InSetup = true;
        const QString id = Common::GetListPfID(entryForm(), PfList, row);
        PfList->item(row)->setSelected(Entry::wildMatch(pattern, id));
        InSetup = false;
    }
    CmdOK->setEnabled(false);
    ChkComposite();
}

// Copies the controls into EntryCtl before the run starts, so later changes in the window don't
// reach the engines.
void DAZEntry::fillEntryControls()
{
    EntryCtl.origin = RequestOrigin::ReportEntry;
    EntryCtl.ChkCal = ChkCal->isChecked();
    EntryCtl.ChkExtended = ChkExtended->isChecked();
    EntryCtl.ChkMult = ChkMult->isChecked();
    EntryCtl.ChkTrune = ChkTrune->isChecked();
    EntryCtl.ChkTax = ChkTax->isChecked();
    EntryCtl.ChkDisp = ChkDisp->isChecked();
    EntryCtl.ChkInvest = false;
    EntryCtl.ChkCurrCnv = false;
    EntryCtl.ChkCents = ChkCents->isChecked();
    InclCents = EntryCtl.ChkCents;
    EntryCtl.CboCurr.clear();
    // Stays -1 when none of the three buttons is checked, which readers of EntryCtl must allow
    // for; OptMemo below works the same way.
    EntryCtl.OptAnn = -1;
    for (int i = 0; i < 3; ++i)
        if (OptAnn[i]->isChecked())
            EntryCtl.OptAnn = i;
    EntryCtl.OptSummary = OptSummary->isChecked();
    EntryCtl.OptMonthly = OptMonthly->isChecked();
    EntryCtl.OptQuarterly = OptQuarterly->isChecked();
    EntryCtl.OptYearly = OptYearly->isChecked();
    EntryCtl.Opt80 = Opt80->isChecked();
    EntryCtl.CboDt = {CboDt[0]->currentText(), CboDt[1]->currentText()};
    EntryCtl.CboSinceDt = CboSinceDt->currentText();
    EntryCtl.TxtBegDte = TxtBegDte->text();
    EntryCtl.TxtEndDte = TxtEndDte->text();
    EntryCtl.ChkAmt = ChkAmt->isChecked();
    EntryCtl.TxtAmt = TxtAmt[0]->text();
    EntryCtl.OptMemo = -1;
    for (int i = 0; i < 3; ++i)
        if (OptMemo[i]->isChecked())
            EntryCtl.OptMemo = i;
    EntryCtl.PfListSelCount = selectedCount();
    EntryCtl.GaugeMax = Gauge1->maximum();
}

// Collects what runRequest itself needs, apart from the EntryCtl copy. For each button group, the
// default in RunControls stands when no button is checked.
Entry::RunControls DAZEntry::runControls() const
{
    Entry::RunControls c;
    for (int row = 0; row < PfList->count(); ++row)
        if (PfList->item(row)->isSelected())
            c.selectedIds.append(Common::GetListPfID(entryForm(), PfList, row));
    c.listRows = PfList->count();
    // The two flags tell the run whether the dates come from the typed boxes or from the lists,
    // judged by which of them the mode shows.
    c.typedDates = TxtBegDte->isVisibleTo(this);
    c.dateLists = CboDt[1]->isVisibleTo(this);
    c.chkFees = ChkFees->isChecked();
    c.chkComp0 = ChkComp[0]->isChecked();
    c.chkComp1 = ChkComp[1]->isChecked();
    c.chkCumBeg = ChkCumBeg->isChecked();
    c.chkCumEnd = ChkCumEnd->isChecked();
    // The position in this array is the value passed on, so its order matters: 0 to 3 agree with
    // the values of PerFreq, and 4 is OptAll.
    const std::array<QRadioButton *, 5> periods{OptSingle, OptMonthly, OptQuarterly, OptYearly,
                                                OptAll};
    for (int k = 0; k < 5; ++k)
        if (periods[k]->isChecked())
            c.periodButton = k;
    for (int k = 0; k < 3; ++k)
        if (OptAnn[k]->isChecked())
            c.annButton = k;
    for (int i = 0; i < 9; ++i)
        c.design[i] = ChkDesign[i]->isChecked();
    c.optPrint = OptPrt[1]->isChecked();
    c.cboTypeText = CboType->currentText();
    return c;
}

void DAZEntry::closeByProgram()
{
    // The flag must be set before close(), because closeEvent runs inside that call. Qt puts off
    // the deletion to the event loop, so the object still exists when close() returns.
    m_programClose = true;
    close();
}

// Copies the controls, fills in the hooks nobody replaced, and then hands the whole request to
// runRequest, whose result is kept in lastRunEnd.
void DAZEntry::CmdOK_Click()
{
    if (!CmdOK->isEnabled())
        return;
    fillEntryControls();
    // The help id of the run is the one the Report button set when it was pressed: the run
    // disables the button, and the control the focus moves to meanwhile sets its own.
    const int runHelp = helpContext;
    // Defaults go into a local copy, so runHooks keeps only what was set from outside and such a
    // hook takes precedence.
    Entry::RunHooks hooks = runHooks;
    if (!hooks.setGauge) {
        hooks.setGauge = [this](int value) {
            // A negative value stands for a full gauge.
            Gauge1->setValue(value < 0 ? Gauge1->maximum() : value);
        };
    }
    if (!hooks.closeWindow)
        hooks.closeWindow = [this] { closeByProgram(); };
    if (!hooks.openReportWindow)
        hooks.openReportWindow = [this, runHelp] { return HdRept::openAfterRun(this, runHelp); };
    if (!hooks.reportSetup)
        hooks.reportSetup = [this] { HeaderDlg::run(RptWidth, this); };
    if (!hooks.printSetup)
        hooks.printSetup = [] { VNCOM::PrtSetup(); };
    if (!hooks.openGraph) {
        hooks.openGraph = [this, runHelp] {
            if (m_mode == Mode::GraphRollRet)
                GraphOpen::GraphRollRetOK(runHelp);
            else
                GraphOpen::GraphRetOK(runHelp);
        };
    }
    // Lives until the method returns, so these controls stay blocked through the clean-up after
    // the run as well.
    BusyGuard busy({CmdOK, PfList, CboDt[0], CboDt[1]});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The gauge shows while the request runs.
    const bool gaugeShown = m_mode == Mode::DAZ || m_mode == Mode::PfGainLoss || m_mode.isListing();
    Gauge1->setVisible(gaugeShown);
    // The run is this window's, whatever command ran since it opened (Report Setup, a graph's
    // own run).
    FuncMode = m_mode;
    lastRunEnd = Entry::runRequest(runControls(), hooks);
    Gauge1->setValue(0);
    Gauge1->hide();
    // Pairs with the override set before the run; a return added in between would leave the wait
    // cursor on.
    QApplication::restoreOverrideCursor();
}

// The flags are set before close() because the close handling runs inside it and must already see
// them.
void DAZEntry::CmdExit_Click()
{
    ExitByButton = true;
    Gauge1->setValue(0);
    OpCancelled = true;
    InSetup = false;
    close();
}
