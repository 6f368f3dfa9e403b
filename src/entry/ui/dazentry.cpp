// The report entry window DAZEntry.
#include "entry/ui/dazentry.h"

#include "common/listtext.h"
#include "common/notify.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/ui/datelists.h"
#include "common/ui/formlook.h"
#include "common/ui/groups.h"
#include "db/state.h"
#include "engine/state.h"
#include "entry/balances.h"
#include "entry/seldates.h"
#include "entry/state.h"
#include "graph/ui/graphopen.h"
#include "platform/busy.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "report/ui/hdrept.h"
#include "report/ui/headerdlg.h"
#include "report/ui/prtsetup.h"
#include "shell/state.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Entry::ListOrder;

// The modes whose dates are picked from the selection's Balance dates.
bool balanceDateMode()
{
    return FuncMode == u"DAZ" || FuncMode == u"PfGainLoss" || FuncMode == u"GraphRet" ||
           FuncMode == u"GraphRollRet";
}

struct ModeLook
{
    const char *code;
    const char *caption;
    int help;
};
// Caption and help context of each function code; the export captions are set by the opener.
const ModeLook Modes[] = {
    {"DAZ", "DAZ Report Entry (Press F1 for Help)", 3000},
    {"PfGainLoss", "Portfolio Gain/Loss Report", 2900},
    {"GraphRet", "Total Return Graph Selections", 2505},
    {"GraphRollRet", "Rolling Return Graph Selections", 2506},
    {"TranList", "Transactions Listing Entry", 3100},
    {"IDList", "Portfolio ID Listing Entry", 3200},
    {"XPfID", "DAZ Report Entry (Press F1 for Help)", 4010},
    {"XPfTran", "DAZ Report Entry (Press F1 for Help)", 4020},
};

template <typename T> T *named(T *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QGroupBox *frame(const char *name, const char *caption)
{
    return named(new QGroupBox(QString::fromLatin1(caption)), name);
}

QRadioButton *option(const char *name, const char *caption)
{
    return named(new QRadioButton(QString::fromLatin1(caption)), name);
}

QCheckBox *check(const char *name, const char *caption)
{
    return named(new QCheckBox(QString::fromLatin1(caption)), name);
}

QString dateText(int day)
{
    return Common::formatDay(day, DateFmt);
}

} // namespace

DAZEntry::DAZEntry(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("DAZEntry"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("DAZ Report Entry (Press F1 for Help)"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(back);
    const QFont fixed = QFont(Common::FixedFontName());

    CmdOK = named(new QPushButton(QStringLiteral("Report")), "CmdOK");
    CmdOK->setDefault(true);
    CmdOK->setAutoDefault(true);
    CmdOK->setToolTip(QStringLiteral("Click to cause report to be calculated."));
    CmdAbort = named(new QPushButton(QStringLiteral("&Refresh Dates")), "CmdAbort");
    CmdAbort->hide();
    CmdExit = named(new QPushButton(QStringLiteral("Exit")), "CmdExit");
    CmdExit->hide();
    Gauge1 = named(new QProgressBar, "Gauge1");
    Gauge1->setTextVisible(false);
    Gauge1->setRange(0, 100);
    Gauge1->hide();

    FrmPortf = frame("FrmPortf", "Portfolio Selection");
    FrmPortf->setToolTip(QStringLiteral("Select Portfolio by clicking on list entry, using Wild "
                                        "Card entry method or selecting Portfolio Group"));
    OptPf = {option("OptPf0", "&ID"), option("OptPf1", "Na&me"),
             option("OptPf2", "&Account Number")};
    OptPf[0]->setChecked(true);
    LblList = named(new QLabel(QStringLiteral(" ID      Portfolio Name")), "LblList");
    LblList->setFont(fixed);
    PfList = named(new QListWidget, "PfList");
    PfList->setFont(fixed);
    PfList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PfList->setToolTip(QStringLiteral("Double click any portfolio to select all portfolios; use "
                                      "Ctrl or Shift keys to make multiple selections"));
    const int listChars = 51 + Entry::WideAccount + 2;
    PfList->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(listChars, 'M')) + 24);
    PfList->setMinimumHeight(QFontMetrics(fixed).lineSpacing() * 14);
    FrmPfGrp = frame("FrmPfGrp", " Portfolio Group");
    CboMac = named(new QComboBox, "CboMac");
    CboMac->setToolTip(QStringLiteral("Up to 9 characters may be used for a Portfolio Group ID"));
    CmdNew = named(new QPushButton(QStringLiteral("&New")), "CmdNew");
    CmdSave = named(new QPushButton(QStringLiteral("&Save")), "CmdSave");
    CmdDel = named(new QPushButton(QStringLiteral("&Delete")), "CmdDel");
    // Making and changing groups comes with the group commands.
    CmdNew->setEnabled(false);
    CmdSave->setEnabled(false);
    CmdDel->setEnabled(false);
    FrmWild = frame("FrmWild", " ID Wild Card Entry");
    TxtWild = named(new QLineEdit, "TxtWild");
    TxtWild->setToolTip(
        QStringLiteral("Use * to represent multiple characters, ? to represent a single "
                       "character, # to represent a single digit.  Include special characters "
                       "and character groups or ranges in [ ]"));

    FrmBegDte = frame("FrmBegDte", "Beginning Date");
    FrmEndDte = frame("FrmEndDte", "Ending Date");
    CboDt = {named(new QComboBox, "CboDt0"), named(new QComboBox, "CboDt1")};
    CboDt[0]->setToolTip(QStringLiteral("List contains dates of non-zero Balance records of "
                                        "selected portfolios, limited to dates earlier than "
                                        "selected Ending Date."));
    CboDt[1]->setToolTip(QStringLiteral("List contains dates of Balance records of selected "
                                        "portfolios, limited to dates later than selected "
                                        "Beginning Date."));
    TxtBegDte = named(new QLineEdit, "TxtBegDte");
    TxtEndDte = named(new QLineEdit, "TxtEndDte");
    for (int i = 0; i < 2; ++i) {
        CboDt[i]->setEditable(true);
        CboDt[i]->setInsertPolicy(QComboBox::NoInsert);
        CboDt[i]->hide();
    }
    TxtBegDte->hide();
    TxtEndDte->hide();

    FrmComp = frame("FrmComp", " Composite Report");
    ChkComp = {check("ChkComp0", "Sho&w Each Portfolio"), check("ChkComp1", "Com&posite Only")};
    ChkDisp = check("ChkDisp", "&Incl. Dispersion Calc");
    FrmComp->setEnabled(false);
    FrmFreq = frame("FrmFreq", "Compound Frequency");
    OptDFreq = option("OptDFreq", "&Daily");
    OptAFreq = option("OptAFreq", "&Annually");
    OptAFreq->setChecked(true);
    FrmWidth = frame("FrmWidth", "Report Width");
    FrmWidth->setToolTip(
        QStringLiteral("132-column report available for After Tax non-Extended report only."));
    Opt80 = option("Opt80", "&80 characters");
    Opt132 = option("Opt132", "13&2 characters");
    Opt80->setChecked(true);
    FrmPrt = frame("FrmPrt", "Report Mode");
    OptPrt = {option("OptPrt0", "Displa&y"), option("OptPrt1", "&Print")};
    OptPrt[0]->setChecked(true);
    ChkTax = check("ChkTax", "Before/After &Tax");
    ChkFees = check("ChkFees", "Net of &Fees");
    ChkCents = check("ChkCents", "&Include Cents");
    ChkCents->setChecked(true);
    FrmType = frame("FrmType", "Report Type");
    OptSummary = option("OptSummary", "&Summary");
    OptDetail = option("OptDetail", "&Detail");
    OptSummary->setChecked(true);
    FrmPeriod = frame("FrmPeriod", "Period Returns");
    OptMonthly = option("OptMonthly", "&Monthly");
    OptQuarterly = option("OptQuarterly", "&Quarterly");
    OptYearly = option("OptYearly", "&Yearly");
    OptSingle = option("OptSingle", "&Single");
    OptSingle->setChecked(true);
    ChkCal = check("ChkCal", "Calendar &Periods");
    ChkCal->setEnabled(false);
    FrmCum = frame("FrmCum", " Cumulative Returns");
    ChkCumBeg = check("ChkCumBeg", "&From Beginning Date");
    ChkCumEnd = check("ChkCumEnd", "&To Ending Date");
    FrmFormat = frame("FrmFormat", "Special Report");
    ChkExtended = check("ChkExtended", "E&xtended Report");
    ChkMult = check("ChkMult", "M&ulti-Year Report");
    ChkTrune = check("ChkTrune", "&Rolling Period Average");
    for (int i = 0; i < 6; ++i) {
        TxtTrune[i] = new QLineEdit(this);
        TxtTrune[i]->setObjectName(QStringLiteral("TxtTrune%1").arg(i));
        TxtTrune[i]->hide();
    }
    FrmType1 = frame("FrmType1", "Type");
    CboType = named(new QComboBox, "CboType");
    CboType->setToolTip(QStringLiteral("Select record type."));
    FrmType1->hide();
    FrmPeriod->hide();
    FrmFormat->hide();
    FrmCum->hide();

    // A plain arrangement: options on the left, the portfolio selection in the middle, dates,
    // output and the Report button on the right.
    const auto column = [](QGroupBox *box, const QList<QWidget *> &widgets) {
        auto *lay = new QVBoxLayout(box);
        for (QWidget *w : widgets)
            lay->addWidget(w);
        return box;
    };
    column(FrmPeriod, {OptSingle, OptMonthly, OptQuarterly, OptYearly, ChkCal});
    column(FrmType, {OptSummary, OptDetail});
    column(FrmCum, {ChkCumBeg, ChkCumEnd});
    column(FrmFormat, {ChkExtended, ChkMult, ChkTrune});
    column(FrmFreq, {OptDFreq, OptAFreq});
    column(FrmComp, {ChkComp[0], ChkComp[1], ChkDisp});
    column(FrmWidth, {Opt80, Opt132});
    column(FrmPrt, {OptPrt[0], OptPrt[1]});
    column(FrmBegDte, {CboDt[0], TxtBegDte});
    column(FrmEndDte, {CboDt[1], TxtEndDte});
    column(FrmWild, {TxtWild});
    column(FrmType1, {CboType});
    auto *groupLay = new QHBoxLayout(FrmPfGrp);
    groupLay->addWidget(CboMac, 1);
    groupLay->addWidget(CmdNew);
    groupLay->addWidget(CmdSave);
    groupLay->addWidget(CmdDel);
    auto *portfLay = new QVBoxLayout(FrmPortf);
    auto *orderLay = new QHBoxLayout;
    for (QRadioButton *o : OptPf)
        orderLay->addWidget(o);
    orderLay->addStretch();
    portfLay->addLayout(orderLay);
    portfLay->addWidget(LblList);
    portfLay->addWidget(PfList, 1);
    auto *footLay = new QHBoxLayout;
    footLay->addWidget(FrmWild);
    footLay->addWidget(FrmPfGrp, 1);
    portfLay->addLayout(footLay);
    portfLay->addWidget(CmdExit);

    auto *left = new QVBoxLayout;
    for (QWidget *w : QList<QWidget *>{FrmPeriod, FrmType, FrmFormat, FrmCum, FrmFreq})
        left->addWidget(w);
    left->addStretch();
    auto *right = new QVBoxLayout;
    auto *okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(CmdOK);
    okRow->addWidget(CmdAbort);
    right->addLayout(okRow);
    for (QWidget *w : QList<QWidget *>{FrmBegDte, FrmEndDte, FrmType1, FrmComp, FrmWidth, FrmPrt,
                                       Gauge1, ChkTax, ChkFees, ChkCents})
        right->addWidget(w);
    right->addStretch();
    auto *top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addWidget(FrmPortf, 1);
    top->addLayout(right);

    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdAbort, &QPushButton::clicked, this, [this] { CmdAbort_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { CmdExit_Click(); });
    connect(PfList, &QListWidget::itemSelectionChanged, this, [this] { PfList_Click(); });
    connect(PfList, &QListWidget::itemDoubleClicked, this, [this] { PfList_DblClick(); });
    for (int i = 0; i < 2; ++i)
        connect(CboDt[i], &QComboBox::activated, this, [this, i] { CboDt_Click(i); });
    for (int i = 0; i < 3; ++i) {
        connect(OptPf[i], &QRadioButton::clicked, this, [this, i] { OptPf_Click(i); });
        OptPf[i]->installEventFilter(this);
    }
    connect(TxtWild, &QLineEdit::textChanged, this, [this] { TxtWild_Change(); });
    connect(CboMac, &QComboBox::activated, this, [this] {
        Common::SelGroupPf(entryForm(), PfList, CboMac);
        ChkComposite();
    });
    TxtWild->installEventFilter(this);
    PfList->installEventFilter(this);
}

DAZEntry::~DAZEntry() = default;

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

ListOrder DAZEntry::currentOrder() const
{
    if (OptPf[0]->isChecked())
        return ListOrder::ID;
    return OptPf[1]->isChecked() ? ListOrder::Name : ListOrder::Account;
}

int DAZEntry::selectedCount() const
{
    return int(PfList->selectedItems().size());
}

bool DAZEntry::BalSkip(const QString &PF)
{
    return Entry::BalSkip(PF);
}

bool DAZEntry::Form_Load()
{
    if (InSetup)
        return true;
    ExitByButton = false;
    InSetup = true;
    const ListOrder order = Entry::orderOfSetting(
        Settings::getSetting(QStringLiteral("IDNameAcct"), QStringLiteral("0")));
    OptPf[int(order)]->setChecked(true);
    RollGrf = FuncMode.contains(u"Roll");
    RptWinCount = 0;
    SelPfKey.clear();
    RptWidth = 80;
    CurGrpID.clear();
    RptResizeOK = true;
    CompOnly = false;
    GrfHaveData = false;

    for (const ModeLook &mode : Modes) {
        if (FuncMode == QLatin1String(mode.code)) {
            setWindowTitle(QString::fromLatin1(mode.caption));
            helpContext = mode.help;
        }
    }
    if (FuncMode != u"DAZ")
        CmdOK->setToolTip(QStringLiteral("Click to begin operation"));

    Common::FillCboMac(entryForm());
    CboMac->setCurrentIndex(-1);
    FillPfList(Entry::WideAccount);
    InSetup = true;
    if (FuncMode == u"XPfTran" || FuncMode == u"XPfID")
        CmdOK->setText(QStringLiteral("Export"));
    if (PfList->count() == 0) {
        Common::showMessage(balanceDateMode()
                                ? QStringLiteral("No Portfolio has 2 or more Balance records.")
                                : QStringLiteral("No Transaction records."),
                            Common::MsgIcon::Information);
        OpCancelled = true;
        return false;
    }
    ChkDisp->hide();
    if (FuncMode == u"GraphRet" || FuncMode == u"DAZ" || FuncMode == u"GraphRollRet")
        Common::EnableFrameOpts(this, FrmComp, selectedCount() > 1);

    if (FuncMode == u"IDList" || FuncMode == u"XPfID") {
        FrmBegDte->hide();
        FrmEndDte->hide();
        return true; // InSetup stays raised until the list first gets the focus
    }
    if (FuncMode == u"DAZ") {
        CmpdFreq = QStringLiteral("Annual");
        PerFreq = 0;
        CmpdDays = 365.25;
        setupDaz();
    } else if (balanceDateMode()) {
        if (FuncMode != u"PfGainLoss")
            ChkCents->setChecked(false);
    } else {
        setupNonDaz();
    }
    if (balanceDateMode()) {
        for (QWidget *dates : QList<QWidget *>{FrmBegDte, FrmEndDte, CboDt[0], CboDt[1]})
            dates->show();
        // The layout is done: the refresh reads the selection.
        InSetup = false;
        CmdAbort_Click();
        if (FuncMode == u"GraphRollRet")
            CmdOK->setEnabled(false);
    }
    if (FuncMode == u"DAZ") {
        // Slots that open report windows hold stay theirs; the others are free.
        const int rows = PfList->count();
        ChartVals.resize(6);
        ChartLbls.resize(6);
        for (int s = 0; s <= 5; ++s) {
            if (s > 0 && ChartSlotUsed[s])
                continue;
            ChartVals[s].assign(std::size_t(rows + 2), {0, 0, 0});
            ChartLbls[s].assign(std::size_t(rows + 1), QString());
        }
        ChartSlot = 0;
        for (int s = 5; s >= 1; --s)
            if (!ChartSlotUsed[s])
                ChartSlot = s;
    }
    InSetup = false;
    Common::SelectDates(entryForm(), LastBegDte, LastEndDte);
    return true;
}

void DAZEntry::setupDaz()
{
    // Until the option interlocks exist, width and compounding keep their defaults, and the
    // special reports and cumulative returns stay hidden.
    Opt132->setEnabled(false);
    FrmWidth->setEnabled(false);
    FrmFreq->setEnabled(false);
    FrmPeriod->show();
    Gauge1->show();
}

void DAZEntry::setupNonDaz()
{
    if (FuncMode == u"GraphRet" || FuncMode == u"GraphRollRet")
        return;
    TxtBegDte->setText(dateText(2));
    TxtEndDte->setText(dateText(Clock::todayNum()));
    TxtBegDte->show();
    TxtEndDte->show();
    {
        const QSignalBlocker quiet(CboType);
        CboType->clear();
        CboType->addItems({QStringLiteral("ALL"), QStringLiteral("Balance"),
                           QStringLiteral("Deposit"), QStringLiteral("Deposit/Withdrawal"),
                           QStringLiteral("Bal/Dep/Withd"), QStringLiteral("Fee"),
                           QStringLiteral("Tax"), QStringLiteral("Withdrawal")});
        CboType->setCurrentIndex(0);
    }
    TypeFilter = QStringLiteral("ALL");
    if (FuncMode == u"TranList") {
        FrmType1->setTitle(QStringLiteral("Screen by Type"));
        FrmType1->show();
    }
    FrmComp->hide();
    FrmWidth->hide();
    FrmFreq->hide();
    FrmType->hide();
    ChkTax->hide();
    ChkFees->hide();
    ChkCents->hide();
}

void DAZEntry::FillPfList(int accountWidth)
{
    {
        const QSignalBlocker quiet(PfList);
        PfList->clear();
    }
    CmdOK->setEnabled(false);
    const ListOrder order = currentOrder();
    LblList->setText(Entry::listHeading(order, accountWidth, false));
    const bool returnMode = balanceDateMode();
    QStringList rows;
    try {
        if (NameInfoTbl.recordCount() > 0) {
            for (NameInfoTbl.moveFirst(); !NameInfoTbl.eof(); NameInfoTbl.moveNext()) {
                if (NameInfoTbl.field(QStringLiteral("NameType")).toString() != u"P")
                    continue;
                const QString id = NameInfoTbl.field(QStringLiteral("NmeID")).toString();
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

void DAZEntry::PfListHL()
{
    if (PfList->count() == 0)
        return;
    InSetup = true;
    const bool limited = FuncMode == u"GraphRet" || RollGrf;
    const auto idOf = [this](int row) {
        return Common::GetListPfID(entryForm(), PfList, row).trimmed();
    };
    int topRow = 0;
    try {
        if (MacroIDTbl.recordCount() > 0) {
            if (!MacroIDTbl.seek({Common::SavedSelectionName})) {
                PfList->clearSelection();
            } else if (MacroIDTbl.field(1).toString() == u"[[[") {
                for (int row = 0; row < PfList->count(); ++row) {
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
        PfList->item(0)->setSelected(true);
        NumSelPf = 1;
    }
    InSetup = false;
    PfList->setVisible(true);
    PfList->scrollToItem(PfList->item(topRow), QAbstractItemView::PositionAtTop);
}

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

void DAZEntry::reselectSelPfIDs()
{
    InSetup = true;
    int reselected = 0;
    for (int row = 0; row < PfList->count() && reselected < NumSelPf; ++row) {
        QListWidgetItem *item = PfList->item(row);
        item->setSelected(false);
        const QString id = Common::GetListPfID(entryForm(), PfList, row).trimmed();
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

void DAZEntry::PfListOrder()
{
    InSetup = true;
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
    letEventsRun();
    LblList->setText(Entry::listHeading(order, Entry::WideAccount, true));
    {
        const QSignalBlocker quiet(PfList);
        PfList->addItems(rows);
        if (PfList->count() > 0)
            PfList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
    PfList->show();
    InSetup = false;
}

void DAZEntry::OptPf_Click(int Index)
{
    if (InSetup)
        return;
    Settings::saveSetting(QStringLiteral("IDNameAcct"), QString::number(Index));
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
    const int width = Entry::headingAccountWidth(LblList->text());
    // The fill restores the saved selection and counts it; the selection collected above wins.
    const int selected = NumSelPf;
    FillPfList(27 - width);
    NumSelPf = selected;
    reselectSelPfIDs();
}

void DAZEntry::BalSQLGrp()
{
    QStringList ids;
    for (int row = 0; row < PfList->count(); ++row)
        if (PfList->item(row)->isSelected())
            ids.append(Common::GetListPfID(entryForm(), PfList, row));
    Entry::BalSQLGrp(ids, DtArray);
}

void DAZEntry::RefreshDts()
{
    CmdOK->setEnabled(false);
    for (QComboBox *combo : CboDt) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->setEditText(QString());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!InSetup)
        BalSQLGrp();
    if (!PfNotFound) {
        DtFillBusy = true;
        SetCboDts(true);
        DtFillBusy = false;
    }
    QApplication::restoreOverrideCursor();
}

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

void DAZEntry::enableOkForDates()
{
    const bool dates = Common::parseRegionalDate(CboDt[0]->currentText().trimmed()) &&
                       Common::parseRegionalDate(CboDt[1]->currentText().trimmed());
    CmdOK->setEnabled(dates && rollingReady());
}

void DAZEntry::SetCboDts(bool NewArray)
{
    const std::optional<Entry::DateLists> lists = Entry::cboDtsLists(
        DtArray, ChkMult->isChecked(), NewArray,
        Common::parseRegionalDate(CboDt[0]->currentText().trimmed()),
        Common::parseRegionalDate(CboDt[1]->currentText().trimmed()), LastBegDte, LastEndDte);
    if (!lists)
        return;
    InSetup = true;
    CmdOK->setEnabled(false);
    const auto fill = [](QComboBox *combo, const QList<int> &dates, int chosen) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const int date : dates)
            combo->addItem(dateText(date));
        combo->setCurrentIndex(chosen);
        if (chosen < 0)
            combo->setEditText(QString());
    };
    fill(CboDt[0], lists->beg, lists->begSelected);
    fill(CboDt[1], lists->end, lists->endSelected);
    enableOkForDates();
    Gauge1->setValue(0);
    InSetup = false;
}

void DAZEntry::CmdAbort_Click()
{
    CmdAbort->hide();
    Common::EnableFrameOpts(this, FrmBegDte, true);
    Common::EnableFrameOpts(this, FrmEndDte, true);
    letEventsRun();
    RefreshDts();
    if (PfNotFound)
        return;
    if (ChkMult->isChecked())
        Common::FillDateLists(entryForm(), DtArray);
    else
        SetCboDts(true);
    Gauge1->setValue(0);
    if (OpCancelled)
        OpCancelled = false;
    else
        enableOkForDates();
}

void DAZEntry::ChkComposite()
{
    if (InSetup)
        return;
    const bool several = selectedCount() >= 2;
    if (FrmComp->isVisible() && FrmComp->isEnabled() != several)
        Common::EnableFrameOpts(this, FrmComp, several);
    RefreshDts();
}

void DAZEntry::ClearPfSel()
{
    CmdOK->setEnabled(false);
    CboMac->setCurrentIndex(-1);
    for (int row = 0; row < PfList->count() && selectedCount() > 0; ++row) {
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

void DAZEntry::PfList_Click()
{
    if (InSetup)
        return;
    {
        const QSignalBlocker quiet(TxtWild);
        TxtWild->clear();
    }
    if ((FuncMode == u"GraphRet" || RollGrf) && selectedCount() > 5) {
        InSetup = true;
        Common::showMessage(QStringLiteral("A maximum of 5 Portfolios may be selected."),
                            Common::MsgIcon::Information);
        for (int row = 0; row < PfList->count() && selectedCount() > 5; ++row)
            PfList->item(row)->setSelected(false);
        InSetup = false;
    }
    if (selectedCount() > 0) {
        CmdOK->setEnabled(true);
        SelPfKey.clear();
        if (FuncMode == u"TranList")
            helpContext = 3105;
        else if (FuncMode == u"IDList")
            helpContext = 3205;
        if (!(FuncMode == u"DAZ" || FuncMode == u"GraphRet" || FuncMode == u"PfGainLoss" ||
              RollGrf))
            return;
        ChkComposite();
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

void DAZEntry::PfList_DblClick()
{
    InSetup = true;
    if (FuncMode == u"GraphRollRet") {
        Common::showMessage(QStringLiteral("A maximum of 1 Portfolio may be selected."),
                            Common::MsgIcon::Information);
        InSetup = false;
        return;
    }
    for (int row = 0; row < PfList->count(); ++row) {
        if (FuncMode == u"GraphRet" && selectedCount() > 4) {
            Common::showMessage(QStringLiteral("A maximum of 5 Portfolios may be selected."),
                                Common::MsgIcon::Information);
            InSetup = false;
            ChkComposite();
            return;
        }
        PfList->item(row)->setSelected(true);
        letEventsRun();
    }
    if (FuncMode != u"DAZ") {
        InSetup = false;
        return;
    }
    Common::EnableFrameOpts(this, FrmComp, PfList->count() > 1);
    SelPfKey = QStringLiteral("AllPF");
    InSetup = false;
    ChkComposite();
}

void DAZEntry::CboDt_Click(int Index)
{
    Q_UNUSED(Index)
    if (InSetup || DtFillBusy)
        return;
    if (ChkMult->isChecked()) {
        DtFillBusy = true;
        Common::FillDateLists(entryForm(), DtArray);
        DtFillBusy = false;
    }
    const auto blank = [](const QComboBox *combo) {
        return combo->currentText().trimmed().isEmpty();
    };
    bool ok = false;
    if (ChkExtended->isChecked())
        ok = !blank(CboDt[1]);
    else if (ChkTrune->isChecked())
        ok = periodEntered(0) && !blank(CboDt[0]) && !blank(CboDt[1]);
    else if (RollGrf)
        ok = periodEntered(3) && !blank(CboDt[0]) && !blank(CboDt[1]);
    else
        ok = !blank(CboDt[0]) && !blank(CboDt[1]);
    if (ok)
        CmdOK->setEnabled(true);
    if (FuncMode == u"PfGainLoss")
        helpContext = 2902;
}

void DAZEntry::TxtWild_Change()
{
    if (InSetup || TxtWild->text().trimmed().isEmpty())
        return;
    WildSelect();
}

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
    // Annualization of every period until the extended report's options are shown.
    EntryCtl.OptAnn = 2;
    EntryCtl.OptSummary = OptSummary->isChecked();
    EntryCtl.OptMonthly = OptMonthly->isChecked();
    EntryCtl.OptQuarterly = OptQuarterly->isChecked();
    EntryCtl.OptYearly = OptYearly->isChecked();
    EntryCtl.Opt80 = Opt80->isChecked();
    EntryCtl.CboDt = {CboDt[0]->currentText(), CboDt[1]->currentText()};
    EntryCtl.CboSinceDt.clear();
    EntryCtl.TxtBegDte = TxtBegDte->text();
    EntryCtl.TxtEndDte = TxtEndDte->text();
    EntryCtl.ChkAmt = false;
    EntryCtl.TxtAmt.clear();
    EntryCtl.OptMemo = 0;
    EntryCtl.PfListSelCount = selectedCount();
    EntryCtl.GaugeMax = Gauge1->maximum();
}

Entry::RunControls DAZEntry::runControls() const
{
    Entry::RunControls c;
    for (int row = 0; row < PfList->count(); ++row)
        if (PfList->item(row)->isSelected())
            c.selectedIds.append(Common::GetListPfID(entryForm(), PfList, row));
    c.listRows = PfList->count();
    c.typedDates = TxtBegDte->isVisibleTo(this);
    c.dateLists = CboDt[1]->isVisibleTo(this);
    c.chkFees = ChkFees->isChecked();
    c.chkComp0 = ChkComp[0]->isChecked();
    c.chkComp1 = ChkComp[1]->isChecked();
    c.chkCumBeg = ChkCumBeg->isChecked();
    c.chkCumEnd = ChkCumEnd->isChecked();
    const std::array<QRadioButton *, 4> periods{OptSingle, OptMonthly, OptQuarterly, OptYearly};
    for (int k = 0; k < 4; ++k)
        if (periods[k]->isChecked())
            c.periodButton = k;
    c.annButton = 2;
    c.optPrint = OptPrt[1]->isChecked();
    c.cboTypeText = CboType->currentText();
    return c;
}

void DAZEntry::CmdOK_Click()
{
    if (!CmdOK->isEnabled())
        return;
    fillEntryControls();
    Entry::RunHooks hooks = runHooks;
    if (!hooks.setGauge) {
        hooks.setGauge = [this](int value) {
            Gauge1->setValue(value < 0 ? Gauge1->maximum() : value);
        };
    }
    if (!hooks.closeWindow)
        hooks.closeWindow = [this] { close(); };
    if (!hooks.openReportWindow)
        hooks.openReportWindow = [this] { return HdRept::openAfterRun(this, helpContext); };
    if (!hooks.reportSetup)
        hooks.reportSetup = [this] { HeaderDlg::run(RptWidth, this); };
    if (!hooks.printSetup)
        hooks.printSetup = [] { VNCOM::PrtSetup(); };
    if (!hooks.openGraph) {
        hooks.openGraph = [this] {
            if (FuncMode == u"GraphRollRet")
                GraphOpen::GraphRollRetOK(helpContext);
            else
                GraphOpen::GraphRetOK(helpContext);
        };
    }
    BusyGuard busy({CmdOK, PfList, CboDt[0], CboDt[1]});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lastRunEnd = Entry::runRequest(runControls(), hooks);
    QApplication::restoreOverrideCursor();
}

void DAZEntry::CmdExit_Click()
{
    ExitByButton = true;
    Gauge1->setValue(0);
    OpCancelled = true;
    InSetup = false;
    close();
}

void DAZEntry::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        CmdExit_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DAZEntry::closeEvent(QCloseEvent *event)
{
    if (FuncMode != u"GraphRet" && TranDb.isOpen()) {
        try {
            Common::SaveSelPf(entryForm());
        } catch (const dao::DaoError &) {
            // The selection is not kept; nothing else depends on it.
        }
    }
    event->accept();
}

bool DAZEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PfList && event->type() == QEvent::FocusIn) {
        if (InSetup) {
            InSetup = false;
        } else {
            const QSignalBlocker quiet(TxtWild);
            TxtWild->clear();
        }
    } else if (watched == PfList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            CmdOK->setFocus();
            return true;
        }
    } else if (watched == TxtWild && event->type() == QEvent::FocusIn) {
        ClearPfSel();
    } else if (watched == TxtWild && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace || key->text().isEmpty() ||
            key->text().front().category() == QChar::Other_Control)
            return false;
        if (!TxtWild->hasSelectedText() && TxtWild->text().contains(QLatin1Char('*')))
            return true;
        TxtWild->insert(key->text().toUpper());
        return true;
    } else if (watched == OptPf[2] && event->type() == QEvent::MouseButtonDblClick) {
        OptPf_DblClick(2);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
