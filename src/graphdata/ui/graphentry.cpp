// The B/D/W graph selection window: load, layout, the portfolio choice, the date lists, Graph.
#include "graphdata/ui/graphentry.h"

#include "app/state.h"
#include "common/assetsum.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/formlook.h"
#include "common/ui/formtwips.h"
#include "common/ui/picker.h"
#include "common/ui/windowplace.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/state.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/balances.h"
#include "entry/state.h"
#include "graph/ui/graph.h"
#include "graphdata/bdwentry.h"
#include "graphdata/state.h"
#include "platform/busy.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/screen.h"
#include "platform/ui/waitcursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// The window deletes itself on close, so this pointer does not own it. Deletion on close is
// deferred, so a QPointer alone would still find the closing window for a while; unload() and
// closeEvent() therefore set it to null early, and an open() in that gap builds a new window.
QPointer<GraphEntry> s_window;

const QString PickTip =
    QStringLiteral("Select Portfolio by clicking on list entry or entering Portfolio ID or "
                   "entering Account No.");
const QString HelpTopic = QStringLiteral("Create_a_Graph_-_Balance/Deposits/Withdrawals");

// The window's design colours: the form and its frames, the drop-down lists.
const QColor FormBack(0xE0, 0xE0, 0xE0);
const QColor ListBack(0xFF, 0xFF, 0xE1);

// The portfolio list, the Balance queries and the graph this window runs read the mode of the
// run: this window's runs are of the balance/deposit/withdrawal kind, whatever command ran since
// it opened. The window itself reads no mode.
void stateGraphRun()
{
    FuncMode = Mode::GrfPf;
}

// Clears DtListBusy on every way out of the routine that set it.
class BusyFlag
{
public:
    // The destructor writes false and does not restore the earlier value. Two guards nested on one
    // flag would clear it when the inner one ends, so a routine called under a guard must not set
    // up its own on the same flag.
    explicit BusyFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }
    BusyFlag(const BusyFlag &) = delete;
    BusyFlag &operator=(const BusyFlag &) = delete;

private:
    bool &m_flag;
};

bool isEnter(const QKeyEvent *key)
{
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The value a check box hands on: 1 checked, 0 clear, 2 greyed.
int checkValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

template <typename W> W *named(W *w, const QString &name)
{
    // Handing the pointer back lets a widget be created, named and stored in one expression.
    w->setObjectName(name);
    return w;
}

void setBack(QWidget *w, const QColor &color, QPalette::ColorRole role)
{
    // The palette is copied, changed in one role and set again, so the other roles keep their
    // colours. setColor without a colour group changes the role in the active, inactive and
    // disabled states alike.
    QPalette p = w->palette();
    p.setColor(role, color);
    w->setPalette(p);
}

QComboBox *dropDown(QWidget *parent, const QString &name)
{
    auto *combo = named(new QComboBox(parent), name);
    setBack(combo, ListBack, QPalette::Base);
    setBack(combo, ListBack, QPalette::Button);
    return combo;
}

QGroupBox *frame(QWidget *parent, const QString &name, const QString &caption)
{
    auto *box = named(new QGroupBox(caption, parent), name);
    QFont f = box->font();
    f.setBold(true);
    box->setFont(f);
    // The Window colour set on the next line is painted over the box's area only with auto-fill
    // on.
    box->setAutoFillBackground(true);
    setBack(box, FormBack, QPalette::Window);
    return box;
}

} // namespace

GraphEntry *GraphEntry::current()
{
    return s_window;
}

void GraphEntry::open(const QIcon &icon)
{
    GraphEntry *window = s_window;
    if (!window) {
        window = new GraphEntry;
        // Registered before the load, so that current() and unload() already find the window while
        // Form_Load runs.
        s_window = window;
        window->Form_Load();
        // A load that found nothing to list has told the user.
        if (window->CboID->count() == 0) {
            unload();
            return;
        }
    }
    // From here on a new window and one already open take the same path, so a repeated command
    // also renews the icon and brings the window forward.
    window->setWindowIcon(icon);
    window->show();
    window->raise();
    window->activateWindow();
    window->CboID->setFocus();
}

void GraphEntry::unload()
{
    if (GraphEntry *window = s_window) {
        // Cleared before close(), so closeEvent() finds nothing left to reset. close() sends its
        // event and leads to the deletion even for a window not yet shown, as after a load without
        // portfolios.
        s_window = nullptr;
        window->close();
    }
}

GraphEntry::GraphEntry() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("GraphEntry"));
    setAttribute(Qt::WA_DeleteOnClose);
    // CustomizeWindowHint drops the default title bar buttons, which leaves the title and the
    // close button without minimize or maximize.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("Balance/Deposit/Withdrawal Graph (Press F1 for Help)"));
    setAutoFillBackground(true);
    setBack(this, FormBack, QPalette::Window);

    FrmPf = frame(this, QStringLiteral("FrmPf"), QStringLiteral("Portfolio"));
    FrmPf->setToolTip(PickTip);
    Common::setCtlGeometry(FrmPf, 60, 60, 6255, 1400);
    const QStringList captions{QStringLiteral("&ID"), QStringLiteral("&Name"),
                               QStringLiteral("&Account Number"),
                               QStringLiteral("&Portfolio Type")};
    const QStringList tips{
        QStringLiteral("Portfolio ID list sorted in ID order-displays ID, Name, Account No. & "
                       "Portfolio Type"),
        QStringLiteral("Portfolio ID list sorted in Name order-displays Name, ID, Account No. & "
                       "Portfolio Type"),
        QStringLiteral("Portfolio ID list sorted in Account No. order-displays Account No., Name, "
                       "ID, & Portfolio Type"),
        QStringLiteral("Portfolio ID list sorted in Portfolio Type order-displays  Portfolio "
                       "Type, Account No. & Name")};
    const int optPlace[4][2] = {{120, 1095}, {1320, 975}, {2640, 1695}, {4440, 1335}};
    for (int i = 0; i < 4; ++i) {
        OptPf[size_t(i)] =
            named(new QRadioButton(captions.at(i), FrmPf), QStringLiteral("OptPf%1").arg(i));
        OptPf[size_t(i)]->setToolTip(tips.at(i));
        Common::setCtlGeometry(OptPf[size_t(i)], optPlace[i][0], 240, optPlace[i][1], 255);
        // clicked comes from the user's choice and not from setChecked(), so preselecting an
        // option here or in Form_Load does not refill the portfolio list.
        connect(OptPf[size_t(i)], &QRadioButton::clicked, this, EventGuard::guarded([this, i] {
                    if (!InSetup)
                        OptPf_Click(i);
                }));
    }
    OptPf[0]->setChecked(true);
    OptPf[3]->hide();
    CboID = dropDown(FrmPf, QStringLiteral("CboID"));
    CboID->setToolTip(PickTip);
    QFont fixed(Common::FixedFontName());
    fixed.setPointSize(9);
    CboID->setFont(fixed);
    Common::setCtlGeometry(CboID, 120, 550, 6045, 345);
    LblID = named(new QLabel(QStringLiteral("Portfolio ID"), FrmPf), QStringLiteral("LblID"));
    Common::setCtlGeometry(LblID, 120, 1030, 1335, 285);
    TxtID = named(new QLineEdit(FrmPf), QStringLiteral("TxtID"));
    TxtID->setMaxLength(3);
    Common::setCtlGeometry(TxtID, 1000, 990, 650, 285);
    LblAcct = named(new QLabel(QStringLiteral("Account Number"), FrmPf), QStringLiteral("LblAcct"));
    Common::setCtlGeometry(LblAcct, 2840, 1030, 1335, 285);
    TxtAcct = named(new QLineEdit(FrmPf), QStringLiteral("TxtAcct"));
    TxtAcct->setMaxLength(15);
    Common::setCtlGeometry(TxtAcct, 4140, 990, 1725, 285);

    FrmBegDte = frame(this, QStringLiteral("FrmBegDte"), QStringLiteral("Beginning Date"));
    Common::setCtlGeometry(FrmBegDte, 60, 1500, 1860, 660);
    FrmEndDte = frame(this, QStringLiteral("FrmEndDte"), QStringLiteral("Ending Date"));
    Common::setCtlGeometry(FrmEndDte, 2400, 1500, 1860, 660);
    FrmAsset = frame(this, QStringLiteral("FrmAsset"), QStringLiteral("Asset Type"));
    FrmAsset->setToolTip(QStringLiteral("Select Asset category to be plotted."));
    Common::setCtlGeometry(FrmAsset, 4290, 1500, 1720, 660);
    const std::array<QGroupBox *, 2> dateFrames{FrmBegDte, FrmEndDte};
    for (int i = 0; i < 2; ++i) {
        CboDt[size_t(i)] = dropDown(dateFrames[size_t(i)], QStringLiteral("CboDt%1").arg(i));
        Common::setCtlGeometry(CboDt[size_t(i)], 120, 240, 1620, 315);
        // This signal also comes when code changes the index. The date routines hold it off with
        // DtListBusy or a signal blocker; without them a refill of one list would start a refill
        // of the other.
        connect(CboDt[size_t(i)], &QComboBox::currentIndexChanged, this,
                EventGuard::guarded([this, i] { CboDt_Click(i); }));
    }
    CboAsset = dropDown(FrmAsset, QStringLiteral("CboAsset"));
    CboAsset->setToolTip(QStringLiteral("Select Asset category to be plotted."));
    Common::setCtlGeometry(CboAsset, 120, 240, 1480, 315);

    ChkTax = named(new QCheckBox(QStringLiteral("After &Tax"), this), QStringLiteral("ChkTax"));
    ChkTax->setToolTip(QStringLiteral("Check to include both before and after tax performance on "
                                      "report.  Leave unchecked to calculate only before tax "
                                      "values."));
    Common::setCtlGeometry(ChkTax, 6120, 1620, 1585, 255);
    ChkFees = named(new QCheckBox(QStringLiteral("Net of &Fees"), this), QStringLiteral("ChkFees"));
    ChkFees->setToolTip(QStringLiteral("Check to have after-fee performance calculated.  Leave "
                                       "unchecked to calculate before-fee performance."));
    Common::setCtlGeometry(ChkFees, 6120, 1860, 1585, 255);

    CmdOK = named(new QPushButton(QStringLiteral("Graph"), this), QStringLiteral("CmdOK"));
    CmdOK->setToolTip(QStringLiteral("Click to produce graph."));
    CmdOK->setDefault(true);
    CmdOK->setAutoDefault(true);
    CmdOK->setEnabled(false);
    Common::setCtlGeometry(CmdOK, 6390, 120, 885, 330);
    CmdExit = named(new QPushButton(QStringLiteral("Exit"), this), QStringLiteral("CmdExit"));
    CmdExit->setAutoDefault(false);
    Common::setCtlGeometry(CmdExit, 6390, 570, 885, 330);

    connect(CmdOK, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdOK_Click(); }));
    connect(CmdExit, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdExit_Click(); }));
    connect(CboID, &QComboBox::currentIndexChanged, this, EventGuard::guarded([this] {
                if (!InSetup)
                    CboID_Click();
            }));
    connect(TxtID, &QLineEdit::textChanged, this, EventGuard::guarded([this] { TxtID_Change(); }));
    // Every key typed into the ID box is its upper-case letter.
    connect(TxtID, &QLineEdit::textEdited, this, EventGuard::guarded([this](const QString &text) {
                // setText() emits textChanged but not textEdited, so this handler does not call
                // itself. It also moves the cursor to the end, hence the saved position: a "b"
                // typed between A and C gives ABC with the cursor still after the B.
                const QString upper = text.toUpper();
                if (upper != text) {
                    const int at = TxtID->cursorPosition();
                    TxtID->setText(upper);
                    TxtID->setCursorPosition(at);
                }
            }));
    for (QWidget *w : std::initializer_list<QWidget *>{CboID, TxtID, TxtAcct, CboDt[0], CboDt[1]})
        w->installEventFilter(this);
}

Common::PickerForm GraphEntry::form() const
{
    // The shared portfolio routines work on these pointers. The bundle is a plain copy of them,
    // and the widgets still belong to the window.
    Common::PickerForm f;
    f.CboID = CboID;
    for (int i = 0; i < 4; ++i)
        f.OptPf[size_t(i)] = OptPf[size_t(i)];
    f.TxtID = TxtID;
    f.TxtAcct = TxtAcct;
    return f;
}

// ---------------------------------------------------------------------------------------------
// Load, layout

bool GraphEntry::Form_Load()
{
    // When InSetup is already set, nothing is loaded. open() then finds the new window's list
    // empty and closes it.
    if (InSetup)
        return false;
    stateGraphRun();
    Common::StdFormFonts(this);

    bool ok = false;
    int order = Settings::getSetting(QStringLiteral("IDNameAcct"), QStringLiteral("0")).toInt(&ok);
    // The saved order is an option index from 0 to 2. Text that is no number, or a value such as 3
    // or -1, falls back to 0, the ID order. The type order, index 3, is not saved by OptPf_Click.
    if (!ok || order < 0 || order > 2)
        order = 0;

    const int top = (MainForm ? MainForm->topTwips() : 0) + BorderW + 2 * CaptionH + MainTopOff;
    move(Screen::twipsToPixelsX(MainForm ? MainForm->leftTwips() : 0), Screen::twipsToPixelsY(top));
    FrmAsset->hide();
    // The list is filled once below, with the last portfolio chosen preselected.
    InSetup = true;
    OptPf[size_t(order)]->setChecked(true);
    InSetup = false;
    if (ProEdition) {
        // The wider frame pushes the Graph button right: 60 + 8000 + 90 puts it at about 8150
        // twips. layoutForm() derives the window width from that button, so the window grows with
        // it.
        Common::setCtlWidth(FrmPf, 8000);
        Common::setCtlLeft(CmdOK, Common::ctlLeft(FrmPf) + Common::ctlWidth(FrmPf) + 90);
        OptPf[3]->show();
    }
    // The list keeps the same margin on both sides of its frame: 6255 - 2 * 120 = 6015 twips, or
    // 7760 in the wide frame.
    Common::setCtlWidth(CboID, Common::ctlWidth(FrmPf) - 2 * Common::ctlLeft(CboID));
    for (QComboBox *list : CboDt)
        list->setToolTip(
            QStringLiteral("Beginning to Ending Date range must be less than 32768 days."));
    Common::EnableFrameOpts(this, FrmAsset, false);

    // With InSetup set, index changes made by the fill do not start a date load through the list's
    // signal. The load is started once by the direct call below.
    InSetup = true;
    Common::FillPfLists(form(), CboID, QString(), LastPfID);
    if (CboID->count() == 0) {
        InSetup = false;
        Messages::show(Entry::noBalancesText(), Messages::OkOnly, Messages::Information);
        return false;
    }
    CboID_Click();
    MODULE1::SeekNameInfo(TxtID->text());

    // The hidden asset frame leaves a gap, which is closed here. The ending date moves to 60 +
    // 1860 + 60 = 1980 twips and the check boxes to 1980 + 1860 + 60 = 3900.
    Common::setCtlLeft(FrmEndDte, Common::ctlLeft(FrmBegDte) + Common::ctlWidth(FrmBegDte) + 60);
    Common::setCtlLeft(ChkTax, Common::ctlLeft(FrmEndDte) + Common::ctlWidth(FrmEndDte) + 60);
    Common::setCtlLeft(ChkFees, Common::ctlLeft(ChkTax));
    // The order matters: texts are measured after the fonts were set, layoutForm() sizes the
    // window from the placed controls, and keepOnScreen() needs that size. The second layoutForm()
    // works from the control positions as StretchForm leaves them.
    fitTexts();
    layoutForm();
    keepOnScreen();
    Common::StretchForm(this, 100);
    layoutForm();
    return true;
}

void GraphEntry::fitTexts()
{
    // The installed dialog font is wider than the design's: captions keep their whole text, the
    // boxes move right of their labels.
    for (size_t i = 0; i < OptPf.size(); ++i) {
        QRadioButton *opt = OptPf[i];
        opt->resize(std::max(opt->width(), opt->sizeHint().width()), opt->height());
        if (i > 0) {
            // The options are handled from left to right, so one that grows pushes those after it.
            // Option 0 at 120 and 1095 wide needs 1275, and option 1 stays at 1320; widened to
            // 1300 it needs 1480, and option 1 moves there.
            const int after = Common::ctlLeft(OptPf[i - 1]) + Common::ctlWidth(OptPf[i - 1]) + 60;
            Common::setCtlLeft(opt, std::max(Common::ctlLeft(opt), after));
        }
    }
    LblID->adjustSize();
    Common::setCtlLeft(TxtID, std::max(Common::ctlLeft(TxtID),
                                       Common::ctlLeft(LblID) + Common::ctlWidth(LblID) + 60));
    LblAcct->adjustSize();
    // Here the box stays and the label gives way to the left. A label 1500 twips wide has to start
    // at 4140 - 1500 - 60 = 2580 instead of 2840.
    const int acctLeft = Common::ctlLeft(TxtAcct) - Common::ctlWidth(LblAcct) - 60;
    Common::setCtlLeft(LblAcct, std::min(Common::ctlLeft(LblAcct), acctLeft));
    for (QCheckBox *box : {ChkTax, ChkFees})
        box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
}

void GraphEntry::layoutForm()
{
    // setFixedSize() below can send a resize event, and resizeEvent() calls this method again. The
    // flag stops that inner call.
    if (m_layingOut)
        return;
    m_layingOut = true;
    // The date frames are the lowest row: 1500 + 660 + 90 gives 2250 twips. The width repeats the
    // left margin at the right of the Graph button: 60 + 6390 + 885 = 7335.
    const int height = Common::ctlTop(FrmBegDte) + Common::ctlHeight(FrmBegDte) + 90;
    const int width = Common::ctlLeft(FrmBegDte) + Common::ctlLeft(CmdOK) + Common::ctlWidth(CmdOK);
    setFixedSize(Screen::twipsToPixelsX(width), Screen::twipsToPixelsY(height));
    // Exit lies under Graph: only Esc reaches it.
    CmdExit->setGeometry(CmdOK->geometry());
    CmdOK->raise();
    acctTypes::FlatFrames(this);
    m_layingOut = false;
}

void GraphEntry::keepOnScreen()
{
    const int left = Screen::pixelsToTwipsX(frameGeometry().x());
    const int width = int(WindowPlace::outerWidth(this));
    // Corrects the right edge and leaves the vertical position alone. With a screen 19200 twips
    // wide, a window of 9000 at 12000 has 7200 left and moves to 10200. A window wider than the
    // screen starts at 0.
    if (ScreenW - left < width)
        move(Screen::twipsToPixelsX(std::max(ScreenW - width, 0)), y());
}

void GraphEntry::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutForm();
}

void GraphEntry::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The event also comes when the window loses activation, hence the second test. A window that
    // was dragged past the right edge comes back when it is activated again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        letEventsRun();
        keepOnScreen();
    }
}

void GraphEntry::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The comparison protects a window opened since: unload() may already have cleared the
    // pointer, and open() may have set it to another window. A refused close leaves it as it is.
    if (event->isAccepted() && s_window == this)
        s_window = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The portfolio choice

void GraphEntry::OptPf_Click(int index)
{
    stateGraphRun();
    InSetup = true;
    if (index < 3)
        Settings::saveSetting(QStringLiteral("IDNameAcct"), QString::number(index));
    // The portfolio now in the ID box is passed to the refill as the preselection, so that a
    // change of sort order need not change the choice.
    LastPfID = TxtID->text();
    Common::FillPfLists(form(), CboID, QString(), LastPfID);
}

void GraphEntry::CboID_Click()
{
    if (InSetup)
        return;
    // Reset before the dates are loaded, because FillDtList tests this flag after its query and a
    // true left from an earlier lookup, such as the one TxtID_Enter sets, would end in empty date
    // lists.
    PfNotFound = false;
    TxtID->clear();
    TxtAcct->clear();
    Common::SetPfControls(form());
    // Read after SetPfControls, since the ID box was emptied just above.
    CurPfID = paddedPfId(TxtID->text().trimmed());
    for (QComboBox *list : CboDt) {
        // Cleared silently, so that CboDt_Click does not run halfway through. Emptying both lists
        // also matters to FillDtList, which reads the day shown in the other list: an ending date
        // of the previous portfolio must not shape the new beginning dates.
        const QSignalBlocker quiet(list);
        list->clear();
    }
    LoadDtLists();
}

void GraphEntry::TxtID_Change()
{
    // The date lists still belong to the earlier portfolio while an ID is being typed, so Graph
    // stays off until Enter or leaving the box settles the choice.
    CmdOK->setEnabled(false);
    if (CboID->count() > 0) {
        MODULE1::SeekNameInfo(TxtID->text());
    } else if (!TxtID->text().isEmpty()) {
        // With no portfolios listed, no typed text can stand. clear() calls this handler again
        // with empty text, which ends there.
        TxtID->clear();
    }
}

void GraphEntry::restoreTypedBoxes()
{
    // A changed ID text runs TxtID_Change, which disables Graph. The enabled state is therefore
    // worked out last, after both boxes are set.
    TxtID->setText(PrevIdText);
    TxtAcct->setText(PrevAcctText);
    // The boxes show the portfolio of the date lists again.
    updateGraphEnabled();
}

void GraphEntry::TxtID_Enter()
{
    if (TxtID->text().trimmed().isEmpty()) {
        restoreTypedBoxes();
        return;
    }
    PfNotFound = true;
    {
        const WaitCursor busy;
        if (MODULE1::ChkCboID(form(), CboID, TxtID))
            CmdOK->setEnabled(true);
        CurPfID = paddedPfId(TxtID->text().trimmed());
        // Remembers the ID just looked up, so that leaving the box with the same text does not
        // load the dates a second time.
        PrevIdText = TxtID->text().trimmed();
    }
    // Called after the wait cursor's block has ended, because the date load can put up the span
    // message.
    CboID_Click();
}

void GraphEntry::TxtID_LostFocus()
{
    const QString typed = TxtID->text().trimmed();
    if (typed.isEmpty()) {
        restoreTypedBoxes();
        return;
    }
    if (typed == PrevIdText) {
        // Retyping the same ID still passes through TxtID_Change: AB1 cut to AB and completed
        // again leaves Graph disabled. The lists are still right, so restoring the button's state
        // is enough.
        updateGraphEnabled();
        return;
    }
    TxtID_Enter();
}

void GraphEntry::TxtAcct_Enter()
{
    {
        const WaitCursor busy;
        MODULE1::ChkAcctNum(form(), CboID, TxtID, TxtAcct);
        // This state is provisional: CboID_Click below disables Graph again and lets the loaded
        // dates decide.
        if (!TxtID->text().isEmpty())
            CmdOK->setEnabled(true);
        PrevIdText = TxtAcct->text().trimmed();
    }
    CboID_Click();
}

void GraphEntry::TxtAcct_LostFocus()
{
    MODULE1::ChkAcctNum(form(), CboID, TxtID, TxtAcct);
    CboID_Click();
    // Graph as the date lists allow: a portfolio whose span is too long stays refused.
    updateGraphEnabled();
    PrevIdText = TxtAcct->text().trimmed();
    PrevIdMode = Mode::GrfPf.toString();
}

// ---------------------------------------------------------------------------------------------
// The date lists

int GraphEntry::shownDay(const QComboBox *list)
{
    if (!list || list->currentIndex() < 0)
        return 0;
    // The day number travels as item data, so the date format of the visible text plays no part.
    // The value 0 stands for "no day" in the callers' tests.
    return list->currentData().toInt();
}

void GraphEntry::setDates(QComboBox *list, const std::vector<int> &days)
{
    const QSignalBlocker quiet(list);
    list->clear();
    for (int day : days)
        list->addItem(Common::formatDay(day, DateFmt), day);
    // QComboBox selects the first item added to an empty list by itself. The selection is taken
    // back here, and the callers pick the entry to show once the list is complete.
    list->setCurrentIndex(-1);
}

void GraphEntry::updateGraphEnabled()
{
    const int beg = shownDay(CboDt[0]);
    const int end = shownDay(CboDt[1]);
    CmdOK->setEnabled(beg != 0 && end != 0 && !BdwEntry::spanTooLong(beg, end));
}

void GraphEntry::setGrfDates()
{
    GrfEndDte = shownDay(CboDt[1]);
    GrfBegDte = shownDay(CboDt[0]);
}

void GraphEntry::showSpanMessage()
{
    Messages::show(BdwEntry::spanMessage(CurPfID), Messages::OkOnly, Messages::Critical);
}

void GraphEntry::FillDtList(int index)
{
    CmdOK->setEnabled(false);
    if (InSetup)
        return;
    stateGraphRun();
    MODULE1::SeekNameInfo(CurPfID);
    Common::EnableFrameOpts(this, FrmAsset, false);
    VNCOM::BalSQL(CurPfID);
    // The target list is left as it was; LoadDtLists empties both lists in this case.
    if (PfNotFound)
        return;
    InSetup = true;
    std::vector<BdwEntry::BalanceRow> rows;
    try {
        // A moveFirst that throws is ignored, and the eof() test of the loop decides whether there
        // is anything to read.
        BalRs.moveFirst();
    } catch (const dao::DaoError &) {
    }
    while (!BalRs.eof()) {
        // A record that cannot be read is left out; the scan goes on.
        try {
            // Both values are read before push_back runs, so a row goes in whole or not at all.
            rows.push_back({BalRs.fieldDay(PortfField::TranDate),
                            Common::SumAssetFlds(PortfField::FirstAsset, BalRs)});
        } catch (const dao::DaoError &) {
        }
        try {
            BalRs.moveNext();
        } catch (const dao::DaoError &) {
            // Without this exit, a moveNext that keeps failing short of the end would leave the
            // loop running on the same record.
            break;
        }
    }
    // The day shown in the other list goes along (1 - index turns 0 into 1 and 1 into 0), which is
    // why callers must have that list in its final state before a fill.
    setDates(CboDt[size_t(index)], BdwEntry::listDates(rows, index, shownDay(CboDt[1 - index])));
    InSetup = false;
}

void GraphEntry::LoadDtLists()
{
    CmdOK->setEnabled(false);
    // Keeps the setCurrentIndex calls below from starting CboDt_Click, which would refill the
    // lists while they are being built.
    const BusyFlag busy(DtListBusy);
    // The beginning list comes first and its first entry is selected before the ending list is
    // filled, so that fill sees the beginning day. Selecting the last ending entry then gives the
    // widest choice offered at the start.
    FillDtList(0);
    if (PfNotFound) {
        for (QComboBox *list : CboDt)
            setDates(list, {});
        return;
    }
    if (CboDt[0]->count() > 0)
        CboDt[0]->setCurrentIndex(0);
    FillDtList(1);
    if (CboDt[1]->count() > 0)
        CboDt[1]->setCurrentIndex(CboDt[1]->count() - 1);
    if (shownDay(CboDt[1]) != 0)
        setGrfDates();
    const int beg = shownDay(CboDt[0]);
    const int end = shownDay(CboDt[1]);
    if (beg == 0 || end == 0)
        return;
    CmdOK->setEnabled(true);
    if (BdwEntry::spanTooLong(beg, end)) {
        // During Form_Load the window is not shown yet, so a span that is too long just leaves
        // Graph disabled. Once the window is visible the user is told as well.
        if (isVisible())
            showSpanMessage();
        CmdOK->setEnabled(false);
    }
}

void GraphEntry::CboDt_Click(int index)
{
    if (DtListBusy)
        return;
    // Positions and count are taken before the refill, because setDates() leaves the refilled list
    // with no selection.
    const int a = CboDt[0]->currentIndex();
    const int b = CboDt[1]->currentIndex();
    const int n = CboDt[1]->count();
    {
        const BusyFlag busy(DtListBusy);
        if (index == 1) {
            FillDtList(0);
            // The beginning date keeps its position from the start of the list, cut to the last
            // entry: position 4 in a list shrunk to 3 entries becomes 2. An empty list gives -1,
            // no selection.
            CboDt[0]->setCurrentIndex(std::min(a, int(CboDt[0]->count()) - 1));
        } else {
            FillDtList(1);
            const int m = CboDt[1]->count();
            // The chosen ending date keeps its distance from the list's end.
            CboDt[1]->setCurrentIndex(m == 0 ? -1 : std::clamp(m + b - n, 0, m - 1));
        }
    }
    // With no ending date shown, the dates handed on earlier stay as they are.
    if (shownDay(CboDt[1]) != 0)
        setGrfDates();
    const int beg = shownDay(CboDt[0]);
    const int end = shownDay(CboDt[1]);
    if (beg != 0 && end != 0) {
        CmdOK->setEnabled(true);
        if (BdwEntry::spanTooLong(beg, end)) {
            CmdOK->setEnabled(false);
            showSpanMessage();
        }
    }
}

void GraphEntry::FillDtArray()
{
    const BusyFlag busy(DtListBusy);
    std::vector<int> ending;
    ending.reserve(size_t(CboDt[1]->count()));
    for (int i = 0; i < CboDt[1]->count(); ++i)
        ending.push_back(CboDt[1]->itemData(i).toInt());
    // The whole ending list goes along with the chosen position, read from the item data. The
    // position is valid for this vector because both follow the same order.
    DtArray = BdwEntry::dateArray(shownDay(CboDt[0]), ending, CboDt[1]->currentIndex());
}

// ---------------------------------------------------------------------------------------------
// Graph and Exit

Graph *GraphEntry::CmdOK_Click()
{
    // Enter reaches this method through keyPressEvent() even when the button is disabled, so the
    // state is tested here too.
    if (!CmdOK->isEnabled())
        return nullptr;
    stateGraphRun();
    const WaitCursor busy;
    ++NumRetGrf;
    PerFreq = 0;
    NumSelPf = 1;
    RptBegDte = shownDay(CboDt[0]);
    RptEndDte = shownDay(CboDt[1]);
    CurPfID = paddedPfId(TxtID->text().trimmed());

    auto *graph = new Graph(Mode::GrfPf);
    graph->setWindowTitle(BdwEntry::graphCaption(CurPfID, RptBegDte, RptEndDte, ChkTax->isChecked(),
                                                 ChkFees->isChecked()));
    graph->Form_Load();
    // The dates and the date array are taken from the lists again after the graph window has
    // loaded, right before the request that passes them on.
    setGrfDates();
    FillDtArray();
    // The portfolio sits at index 1 behind an empty entry, and NumSelPf counts just that one.
    SelPfIDs = {QString(), CurPfID};
    GrfOpener = this;
    graph->request().PassDtArray(DtArray, GrfBegDte, GrfEndDte, 5, SelPfIDs, checkValue(ChkTax),
                                 checkValue(ChkFees), false);
    graph->setAssetIndex(CboAsset->currentIndex());
    graph->setMaxDWText(QStringLiteral("0"));
    graph->setWindowIcon(windowIcon());
    graph->show();
    // This window and the main window go behind so that the new graph is in front. The main form
    // is held through a host type, so the cast may yield null, and then nothing is lowered.
    lower();
    if (MainForm)
        if (auto *main = dynamic_cast<QWidget *>(MainForm))
            main->lower();
    return graph;
}

void GraphEntry::CmdExit_Click()
{
    if (CmdOK->isEnabled())
        close();
}

// ---------------------------------------------------------------------------------------------
// Keys and focus

bool GraphEntry::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Handled here before the focused control sees the key. Returning true keeps it from also
        // travelling up to the window, where it would be handled a second time.
        if (key->key() == Qt::Key_F1 || key->key() == Qt::Key_Escape) {
            keyPressEvent(key);
            return true;
        }
        if (!isEnter(key))
            break;
        // Enter walks through the form: portfolio list, beginning date, ending date, Graph. In a
        // typed box it starts the lookup. These cases consume the key, as it would otherwise go on
        // to keyPressEvent() and could open a graph. In an empty account box it is passed on.
        if (watched == CboID)
            CboDt[0]->setFocus();
        else if (watched == CboDt[0])
            CboDt[1]->setFocus();
        else if (watched == CboDt[1])
            CmdOK->setFocus();
        else if (watched == TxtID)
            EventGuard::run([this] { TxtID_Enter(); });
        else if (watched == TxtAcct && !TxtAcct->text().trimmed().isEmpty())
            EventGuard::run([this] { TxtAcct_Enter(); });
        else
            break;
        return true;
    }
    case QEvent::FocusIn:
        if (watched == TxtID) {
            // PrevIdText serves both typed boxes and holds the text of the one entered last. The
            // account text is saved separately here, because restoreTypedBoxes() puts both back
            // when the ID is left empty.
            PrevIdText = TxtID->text().trimmed();
            PrevAcctText = TxtAcct->text().trimmed();
            // Delayed until the current event is done: on a mouse click the press follows the
            // focus change and would undo the selection by placing the cursor.
            QTimer::singleShot(0, TxtID, &QLineEdit::selectAll);
        } else if (watched == TxtAcct) {
            PrevIdText = TxtAcct->text().trimmed();
        }
        break;
    case QEvent::FocusOut: {
        // Leaving the box for another control, not for a message box or another window.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // An invisible window means it is closing or not shown yet, and no lookup may start then.
        if (!isVisible() || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        if (watched == TxtID)
            EventGuard::run([this] { TxtID_LostFocus(); });
        else if (watched == TxtAcct)
            EventGuard::run([this] { TxtAcct_LostFocus(); });
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == TxtID) {
            PfNotFound = false;
            // A click gives the box the focus first, so both texts were already saved on FocusIn
            // and can be restored after this clearing.
            TxtAcct->clear();
        } else if (watched == TxtAcct) {
            PfNotFound = false;
            TxtID->clear();
            TxtAcct->clear();
            CmdOK->setEnabled(false);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void GraphEntry::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        if (HtmlHelp)
            Common::ShowHelp(HelpTopic);
        // F1 is consumed even when help is switched off.
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        EventGuard::run([this] { CmdExit_Click(); });
        return;
    }
    if (isEnter(event)) {
        // Default buttons answer Enter by themselves in a QDialog, and this is a plain QWidget, so
        // the key is passed to Graph by hand.
        EventGuard::run([this] { CmdOK_Click(); });
        return;
    }
    QWidget::keyPressEvent(event);
}
