// The multi-portfolio entry window: controls and layout, opening, the grid load, the controls
// above the grid (date, type, first column, order), the cell editor and the store of a row.
#include "transactions/ui/portfmult.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/typedinput.h"
#include "common/ui/desktoptools.h"
#include "common/ui/formlook.h"
#include "common/ui/formtwips.h"
#include "common/ui/gridlayout.h"
#include "common/ui/keyfilter.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/recordhelpers.h"
#include "db/state.h"
#include "entry/state.h"
#include "platform/busy.h"
#include "platform/clock.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "platform/ui/screen.h"
#include "transactions/cellcommit.h"
#include "transactions/cellformat.h"
#include "transactions/multentry.h"
#include "transactions/recordsave.h"
#include "transactions/ui/balanceimport.h"
#include "transactions/ui/typeoptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>

using Common::ctlHeight;
using Common::ctlLeft;
using Common::ctlTop;
using Common::ctlWidth;
using Common::formWidth;
using Common::setCtlGeometry;

namespace {

using TransactionsUi::Blue;
using TransactionsUi::Red;
using TransactionsUi::setTextColor;

int px()
{
    return Screen::TppX();
}

int bottomOf(const QWidget *w)
{
    return ctlTop(w) + ctlHeight(w);
}

int rightOf(const QWidget *w)
{
    return ctlLeft(w) + ctlWidth(w);
}

void setLeft(QWidget *w, int twips)
{
    setCtlGeometry(w, twips, ctlTop(w), ctlWidth(w), ctlHeight(w));
}

// The colour of a type letter's amounts: red for a Withdrawal, blue for a Deposit.
QRgb typeColor(const QString &type)
{
    return type == u"W" ? Red : type == u"D" ? Blue : 0u;
}

const char *const TypeLetters = "BDWFT";

// A key that types a character (no Ctrl or Alt shortcut, no control key).
bool typedCharacter(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// "#,##0.00;;\": zero as an empty text.
Transactions::SectionFormat blankZeroFormat()
{
    Transactions::SectionFormat f = Transactions::leadingZeroFormat();
    f.zeroText.clear();
    return f;
}

} // namespace

PortfMult::PortfMult(QWidget *parent) : QWidget(parent, Qt::Window), TypedEntries(this)
{
    setObjectName(QStringLiteral("PortfMult"));
    setWindowTitle(QStringLiteral("Transactions - Add"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    setAutoFillBackground(true);
    const auto named = [](QWidget *w, const QString &name) {
        w->setObjectName(name);
        return w;
    };

    FrmDate = new QGroupBox(QStringLiteral("Transaction Date"), this);
    named(FrmDate, QStringLiteral("FrmDate"));
    setCtlGeometry(FrmDate, 60, 60, 3000, 700);
    TxtDOW = new QLineEdit(FrmDate);
    named(TxtDOW, QStringLiteral("TxtDOW"));
    TxtDOW->setReadOnly(true);
    TxtDOW->setFocusPolicy(Qt::NoFocus);
    TxtDOW->setStyleSheet(QStringLiteral("QLineEdit { background-color: #FFFFE1; }"));
    setCtlGeometry(TxtDOW, 120, 280, 1200, 330);
    TxtDt = new QLineEdit(FrmDate);
    named(TxtDt, QStringLiteral("TxtDt"))
        ->setToolTip(QStringLiteral("Up and Down arrow keys may be used to adjust date"));
    setCtlGeometry(TxtDt, 1380, 280, 1250, 330);
    UpDown1 = new QWidget(FrmDate);
    named(UpDown1, QStringLiteral("UpDown1"));
    setCtlGeometry(UpDown1, 2640, 280, 255, 330);
    UpDownUp = new QToolButton(UpDown1);
    UpDownUp->setArrowType(Qt::UpArrow);
    UpDownDown = new QToolButton(UpDown1);
    UpDownDown->setArrowType(Qt::DownArrow);
    const int half = UpDown1->height() / 2;
    UpDownUp->setGeometry(0, 0, UpDown1->width(), half);
    UpDownDown->setGeometry(0, half, UpDown1->width(), UpDown1->height() - half);
    for (QToolButton *b : {UpDownUp, UpDownDown}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
    }

    FrmColDisplay = new QGroupBox(QStringLiteral("Column 1 Display"), this);
    named(FrmColDisplay, QStringLiteral("FrmColDisplay"));
    setCtlGeometry(FrmColDisplay, 3120, 60, 2800, 700);
    OptDisplay[0] = new QRadioButton(QStringLiteral("&ID"), FrmColDisplay);
    OptDisplay[1] = new QRadioButton(QStringLiteral("&Account Number"), FrmColDisplay);
    for (int i = 0; i < 2; ++i) {
        named(OptDisplay[size_t(i)], QStringLiteral("OptDisplay%1").arg(i));
        setCtlGeometry(OptDisplay[size_t(i)], i == 0 ? 120 : 900, 300, i == 0 ? 700 : 1800, 300);
    }

    FrmType = new QGroupBox(QStringLiteral("Add Record Type"), this);
    named(FrmType, QStringLiteral("FrmType"));
    setCtlGeometry(FrmType, 60, 790, 5010, 720);
    OptType = TransactionsUi::makeTypeOptions(FrmType);
    for (QRadioButton *option : OptType)
        option->setToolTip(
            QStringLiteral("Select to add %1 record.").arg(option->text().remove(u'&')));
    setTextColor(OptType[1], Blue);
    setTextColor(OptType[2], Red);

    FrmSort = new QGroupBox(QStringLiteral("Grid Display Order"), this);
    named(FrmSort, QStringLiteral("FrmSort"));
    setCtlGeometry(FrmSort, 5130, 790, 2400, 720);
    OptOrder[0] = new QRadioButton(QStringLiteral("ID"), FrmSort);
    OptOrder[1] = new QRadioButton(QStringLiteral("&Name"), FrmSort);
    for (int i = 0; i < 2; ++i) {
        named(OptOrder[size_t(i)], QStringLiteral("OptOrder%1").arg(i));
        setCtlGeometry(OptOrder[size_t(i)], i == 0 ? 120 : 1560, 340, i == 0 ? 1420 : 780, 300);
    }

    ChkFee = new QCheckBox(
        QStringLiteral("&Create Deposit/Withdrawal record in amount of Fee record also"), this);
    named(ChkFee, QStringLiteral("ChkFee"));
    ChkFee->setChecked(true);
    ChkFee->adjustSize();
    ChkFee->hide();

    Grid1 = new Grid(this);
    named(Grid1, QStringLiteral("Grid1"));
    setCtlGeometry(Grid1, 60, 1600, 9000, 2500);
    Grid1->setCols(6);
    Grid1->setRows(2);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);

    CmdScroll = new QPushButton(QStringLiteral("&Restore Scroll"), this);
    named(CmdScroll, QStringLiteral("CmdScroll"));
    setCtlGeometry(CmdScroll, 7300, 120, 1800, 375);
    CmdExit = new QPushButton(QStringLiteral("Exit"), this);
    named(CmdExit, QStringLiteral("CmdExit"));
    setCtlGeometry(CmdExit, 7300, 120, 855, 375);
    CmdExit->lower();
    balanceBtn = new QPushButton(BalanceImport::PortfMultButtonCaption, this);
    named(balanceBtn, QStringLiteral("balanceBtn"))->setToolTip(BalanceImport::ButtonTip);
    balanceBtn->setEnabled(false);
    LblSize = new QLabel(this);
    named(LblSize, QStringLiteral("LblSize"))->hide();
    Text1 = new QLineEdit(this);
    named(Text1, QStringLiteral("Text1"));
    Text1->setFrame(false);
    Text1->setAlignment(Qt::AlignRight);
    Text1->hide();

    // Handlers.
    Common::installKeyFilter(TxtDt, Common::KeyDate);
    Common::installKeyFilter(Text1, [this] {
        const int c = Grid1->Col();
        if (c == memoCol())
            return Common::NoKeyFilter;
        return c == 3 && (CurTranType == u"F" || CurTranType == u"T") ? Common::KeySignedAmount
                                                                      : Common::KeyPositiveAmount;
    });
    TxtDt->installEventFilter(this);
    Text1->installEventFilter(this);
    Common::selectAllOnFirstClick(Text1);
    Grid1->installEventFilter(this);
    Grid1->viewport()->installEventFilter(this);
    for (QRadioButton *option : OptType)
        option->installEventFilter(this);
    for (QRadioButton *option : OptOrder)
        option->installEventFilter(this);
    connect(TxtDt, &QLineEdit::textEdited, this, EventGuard::guarded([this] { DtTyped = true; }));
    connect(TxtDt, &QLineEdit::textChanged, this, [this] { handle([this] { TxtDt_Change(); }); });
    // At most two decimals are typed into an amount or a tax, as in the single-portfolio window:
    // the keys after a refused separator ("2.500,00") left "2.50000" in the cell.
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        if (InSetup || Grid1->Col() == memoCol())
            return;
        QString text = Text1->text();
        if (Transactions::limitDecimals(text, DecSep)) {
            Text1->setText(text);
            Text1->setModified(true);
            Text1->setCursorPosition(int(text.size()));
        }
    });
    connect(UpDownUp, &QToolButton::clicked, this,
            [this] { handle([this] { stepDate(1, true); }); });
    connect(UpDownDown, &QToolButton::clicked, this,
            [this] { handle([this] { stepDate(-1, true); }); });
    for (int i = 0; i < 5; ++i)
        connect(OptType[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            handle([this, i, on] {
                if (on && !InSetup)
                    OptType_Click(i);
            });
        });
    for (int i = 0; i < 2; ++i) {
        connect(OptDisplay[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            handle([this, i, on] {
                if (on && !InSetup)
                    OptDisplay_Click(i);
            });
        });
        connect(OptOrder[size_t(i)], &QRadioButton::clicked, this,
                [this, i] { handle([this, i] { OptOrder_Click(i); }); });
    }
    connect(Grid1, &QTableWidget::cellClicked, this, [this] { handle([this] { Grid1_Click(); }); });
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionPressed, this,
            EventGuard::guarded([this] {
                HdrClick = true;
                SavedTopRow = Grid1->TopRow();
            }));
    // A scroll of the grid (the wheel, the scroll bar) stores nothing: the editor stays with its
    // cell and what was typed in it, seen where the cell is in sight.
    for (QScrollBar *bar : {Grid1->verticalScrollBar(), Grid1->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this,
                EventGuard::guarded([this] { Common::KeepEditorOnCell(Grid1, Text1); }));
    // The box decides how a Fee or Tax typed is stored: ticked or cleared, the value typed is
    // still to be stored, and the editor has the keys again for it.
    connect(ChkFee, &QCheckBox::clicked, this, EventGuard::guarded([this] {
                if (holdsTypedEntries())
                    Text1->setFocus();
            }));
    connect(CmdScroll, &QPushButton::clicked, this,
            [this] { handle([this] { Common::GridScrollFit(Grid1, true); }); });
    connect(CmdExit, &QPushButton::clicked, this, EventGuard::guarded([this] { close(); }));
    connect(balanceBtn, &QPushButton::clicked, this,
            [this] { handle([this] { importBalance(); }); });
}

PortfMult::~PortfMult()
{
    for (QObject *watched :
         std::initializer_list<QObject *>{TxtDt, Text1, Grid1, Grid1->viewport()})
        watched->removeEventFilter(this);
    for (QRadioButton *option : OptType)
        option->removeEventFilter(this);
    for (QRadioButton *option : OptOrder)
        option->removeEventFilter(this);
    Text1->clearFocus();
    delete Text1;
    Text1 = nullptr;
}

void PortfMult::handle(const std::function<void()> &work)
{
    EventGuard::run(work);
}

// ---------------------------------------------------------------------------------------------
// Opening, layout and the grid load

void PortfMult::Form_Load()
{
    m_helpContext = HelpContext;
    if (!m_styled)
        Common::StdFormFonts(this);
    InSetup = true;
    const int left = MainForm ? MainForm->leftTwips() : 0;
    const int top = MainForm ? MainForm->topTwips() + BorderW + 2 * CaptionH + MainTopOff : 0;
    move(Screen::twipsToPixelsX(left), Screen::twipsToPixelsY(top));
    SortCode = 1;
    NumSelPf = 0;
    DtTyped = false;
    EditPending = false;
    HdrClick = false;
    TxtDt->setText(Common::formatDay(Clock::todayNum(), DateFmt));
    TxtDOW->setText(Common::WeekdayName(Clock::todayNum()));
    SavedTopRow = 1;
    OptType[0]->setChecked(true);
    OptDisplay[0]->setChecked(true);
    OptOrder[0]->setChecked(true);
    OptOrder[0]->setText(QStringLiteral("ID"));
    CurTranType = QStringLiteral("B");
    ChkFee->hide();
    balanceBtn->show();
    GridInit();
    Common::SetLblSizeFont(this, ChkFee);
    LblSize->setText(ChkFee->text().remove(u'&'));
    // The caption and the box before it.
    setCtlGeometry(ChkFee, rightOf(FrmColDisplay) + 60, ctlTop(FrmDate) + 100,
                   Common::labelWidth(LblSize) + 450, 300);
    // Shown only for Balance, when ChkFee is not: it takes ChkFee's place beside the frames.
    setCtlGeometry(balanceBtn, ctlLeft(ChkFee), ctlTop(CmdScroll),
                   balanceBtn->sizeHint().width() * Screen::TppX(), ctlHeight(CmdScroll));
    fitFeeBox();
    OpCancelled = false;
    GridLoad();
    if (OpCancelled) {
        Messages::show(QStringLiteral("No non-'Allocation Asset' type portfolios."),
                       Messages::OkOnly, Messages::Information);
        InSetup = false;
        m_loaded = true;
        return;
    }
    Common::GridScrollFit(Grid1, true);
    Common::setFormHeight(this, bottomOf(Grid1) + CaptionH + 2 * BorderW + 60);
    int l = Common::ctlLeft(this);
    if (ScreenW - l < formWidth(this)) {
        l = ScreenW - formWidth(this);
        move(Screen::twipsToPixelsX(l), y());
    }
    if (ScreenW - l < formWidth(this))
        resize(Screen::twipsToPixelsX(ScreenW - l - 2 * BorderW), height());
    InSetup = false;
    if (!m_styled)
        Common::StretchForm(this, 200);
    m_styled = true;
    m_loaded = true;
    Form_Resize();
    // Keys typed first go where the highlight is, the first row's Amount (a key typed on the
    // grid opens its editor), not into the date box the tab order reaches first.
    Grid1->setRow(1);
    Grid1->setCol(3);
    Grid1->setFocus();
}

void PortfMult::GridInit()
{
    Grid1->setCols(6);
    Grid1->setLeft(60);
    Grid1->setRow(0);
    Common::SetLblSizeFont(this, Grid1);
    Common::SetOrderOptions(this);
    Grid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    const bool account = OptDisplay[1]->isChecked();
    OptOrder[0]->setText(account ? QStringLiteral("A&ccount Number") : QStringLiteral("ID"));
    const auto width = [this](const QString &sample) {
        LblSize->setText(sample);
        return Common::labelWidth(LblSize);
    };
    const QString w20(20, u'W');
    const bool isBalance = OptType[0]->isChecked();
    Grid1->setCols(isBalance ? 6 : 5);
    const QStringList headings =
        isBalance ? QStringList{account ? QStringLiteral("Account Number") : QStringLiteral("ID"),
                                QStringLiteral("Portfolio Name"),
                                QStringLiteral("Rec. Type"),
                                QStringLiteral("Amount"),
                                QStringLiteral("Unrealized Tax"),
                                QStringLiteral("Memo")}
                  : QStringList{account ? QStringLiteral("Account Number") : QStringLiteral("ID"),
                                QStringLiteral("Portfolio Name"), QStringLiteral("Rec. Type"),
                                QStringLiteral("Amount"), QStringLiteral("Memo")};
    const QStringList samples =
        isBalance
            ? QStringList{account ? QString(16, u'W') : QStringLiteral("WWWW"),
                          w20,
                          QStringLiteral("WWithdrawal"),
                          QStringLiteral("W9,999,999,999.99W"),
                          QStringLiteral("WUnrealized TaxW"),
                          w20}
            : QStringList{account ? QString(16, u'W') : QStringLiteral("WWWW"), w20,
                          QStringLiteral("WWithdrawal"), QStringLiteral("W9,999,999,999.99W"), w20};
    // Every record type has the width of Balance's grid: the Memo column takes the room of the
    // Unrealized Tax column the other types have not, so the window keeps one width.
    const int balanceOnly = isBalance ? 0 : width(QStringLiteral("WUnrealized TaxW")) + px();
    qint64 sum = 0;
    for (int c = 0; c < Grid1->Cols(); ++c) {
        Grid1->setTextMatrix(0, c, headings.at(c));
        Grid1->setColAlignment(c, c == 3 || (isBalance && c == 4) ? Grid::AlignRight
                                                                  : Grid::AlignLeft);
        Grid1->setColWidth(c, width(samples.at(c)) + (c == Grid1->Cols() - 1 ? balanceOnly : 0));
        sum += Grid1->ColWidth(c) + px();
    }
    Common::SaveColProportions(this);
    Grid1->setWidth(int(sum - 2LL * px()));
    resize(Screen::twipsToPixelsX(2 * Grid1->Left() + Grid1->Width()), height());
    Grid1->setRow(0);
    Grid1->setCol(0);
    SavedTopRow = Grid1->FixedRows();
    Grid1->show();
    setCtlGeometry(FrmDate, 60, 60, ctlWidth(FrmDate), ctlHeight(FrmDate));
    FrmDate->show();
    setCtlGeometry(FrmType, ctlLeft(FrmDate), bottomOf(FrmDate) + 30, 5010, ctlHeight(FrmType));
    // A caption wider in this font than the design allowed widens its frame.
    TransactionsUi::layOutOptions(FrmType, {OptType.begin(), OptType.end()}, 5010);
    setCtlGeometry(FrmColDisplay, rightOf(FrmDate) + 60, ctlTop(FrmDate), ctlWidth(FrmColDisplay),
                   ctlHeight(FrmColDisplay));
    setCtlGeometry(FrmSort, rightOf(FrmType) + 60, ctlTop(FrmType), 2400, ctlHeight(FrmSort));
    TransactionsUi::layOutOptions(FrmSort, {OptOrder.begin(), OptOrder.end()}, 2400);
    TransactionsUi::layOutOptions(FrmColDisplay, {OptDisplay.begin(), OptDisplay.end()},
                                  ctlWidth(FrmColDisplay));
    FrmSort->setEnabled(true);
    Grid1->setLeft(ctlLeft(FrmDate));
    Grid1->setTop(bottomOf(FrmType) + 90);
    Common::setCtlTop(CmdScroll, ctlTop(FrmDate) + 60);
}

void PortfMult::ClearGrid()
{
    Grid1->hide();
    const int rows = Grid1->Rows();
    Grid1->setRows(2);
    for (int c = 0; c < Grid1->Cols(); ++c)
        Grid1->setTextMatrix(1, c, QString());
    Grid1->setRows(rows);
    m_rows.clear();
    Text1->clear();
    Text1->hide();
    balanceBtn->setEnabled(false);
}

int PortfMult::typeIndex() const
{
    for (int i = 0; i < 5; ++i)
        if (OptType[size_t(i)]->isChecked())
            return i;
    return -1;
}

std::optional<int> PortfMult::txtDay() const
{
    return Common::parseRegionalDate(TxtDt->text().trimmed());
}

void PortfMult::Col012(int row, const QString &id, const QString &account, const QString &name)
{
    Grid1->setTextMatrix(row, 0, OptDisplay[0]->isChecked() ? id : account);
    Grid1->setTextMatrix(row, 1, name);
    Grid1->setTextMatrix(row, 2, MODULE1::TranTypeName(CurTranType));
    Grid1->setCellForeColor(row, 2, typeColor(CurTranType));
}

void PortfMult::GridLoad()
{
    m_helpContext = HelpContext;
    ClearGrid();
    Grid1->hide();
    FrmSort->setEnabled(true);
    const int ti = typeIndex();
    CurTranType = ti < 0 ? QString() : QString(QChar::fromLatin1(TypeLetters[ti]));
    const int day = txtDay().value_or(Clock::todayNum());
    const bool account = OptDisplay[1]->isChecked();
    m_loadedDay = day;
    m_loadedAccount = account;
    dao::Recordset portfolios;
    try {
        portfolios = Transactions::openMultPortfolios(TranDb, account, SortCode);
    } catch (const dao::DaoError &) {
        // The list stays empty: nothing can be entered.
    }
    if (!portfolios.isOpen() || (portfolios.bof() && portfolios.eof())) {
        OpCancelled = true;
        return;
    }
    // Rows first, then their texts: the grid is sized once.
    struct Line
    {
        QString id, account, name;
        Transactions::MultStored stored;
        bool hasStored = false;
    };
    std::vector<Line> lines;
    try {
        dao::Recordset index = Transactions::openPortfIndex(TranDb);
        for (; !portfolios.eof(); portfolios.moveNext()) {
            const QString id = portfolios.fieldText(0);
            Line line{id, portfolios.fieldText(3), portfolios.fieldText(2), {}, false};
            const std::vector<Transactions::MultStored> stored =
                Transactions::multStoredRecords(index, id, day, CurTranType);
            if (balance()) {
                if (!stored.empty()) {
                    line.stored = stored.front();
                    line.hasStored = true;
                }
                lines.push_back(line);
                continue;
            }
            lines.push_back(line);
            for (const Transactions::MultStored &s : stored) {
                line.stored = s;
                line.hasStored = true;
                lines.push_back(line);
            }
        }
    } catch (const dao::DaoError &) {
        // The rows read so far are shown.
    }
    const int cols = Grid1->Cols();
    Grid1->setRows(int(lines.size()) + 1);
    m_rows.clear();
    m_rows.reserve(lines.size());
    int r = 0;
    for (const Line &line : lines) {
        ++r;
        Col012(r, line.id, line.account, line.name);
        RowState state{line.id.leftJustified(3, u' ', true), {}, {}};
        if (line.hasStored) {
            state.record = line.stored.identity;
            Grid1->setTextMatrix(
                r, 3, Transactions::formatCell(line.stored.amount, Transactions::amountFormat()));
            Grid1->setCellForeColor(r, 3, typeColor(CurTranType));
            if (balance()) {
                Grid1->setTextMatrix(
                    r, 4, Transactions::formatCell(line.stored.tax, Transactions::taxFormat()));
            }
            if (!line.stored.memo.isEmpty())
                Grid1->setTextMatrix(r, cols - 1, line.stored.memo);
        }
        m_rows.push_back(state);
    }
    VNCOM::GridFit(this, Grid1);
    Grid1->setRow(1);
    Grid1->setCol(3);
}

QString PortfMult::rowPfId(int row) const
{
    return row >= 1 && size_t(row) <= m_rows.size() ? m_rows[size_t(row) - 1].pfId : QString();
}

bool PortfMult::rowLocked(int row) const
{
    if (balance() || row < 1 || size_t(row) > m_rows.size())
        return false;
    return m_rows[size_t(row) - 1].record.isValid();
}

// ---------------------------------------------------------------------------------------------
// Window events

void PortfMult::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!InSetup && m_loaded)
        handle([this] { Form_Resize(); });
}

void PortfMult::Form_Resize()
{
    if (InSetup)
        return;
    // An editor that has the focus stays on its cell with what was typed: the window manager
    // reports a size the program set itself only after the editor was opened, and hiding the
    // editor then would hand the focus (and the next keys) to the date box.
    // A value typed and not yet stored stays too, wherever the focus is.
    const bool editing = Text1->isVisible() && (Text1->hasFocus() || holdsTypedEntries());
    if (!editing) {
        Text1->hide();
        balanceBtn->setEnabled(false);
    }
    Common::ResizeGridForm(this);
    if (editing)
        Common::KeepEditorOnCell(Grid1, Text1);
    if (OkFlag) {
        Grid1->setRow(1);
        Grid1->setCol(3);
        Grid1_Click();
        OkFlag = false;
    }
    setLeft(CmdScroll, Grid1->Left() + Grid1->Width() - ctlWidth(CmdScroll));
    FrmDate->raise();
    setCtlGeometry(CmdExit, ctlLeft(CmdScroll), ctlTop(CmdScroll), ctlWidth(CmdExit),
                   ctlHeight(CmdExit));
    CmdScroll->raise();
    acctTypes::FlatFrames(this);
}

bool PortfMult::holdsTypedEntries() const
{
    const int r = Grid1->Row();
    const int c = Grid1->Col();
    return Text1->isVisible() && Text1->isModified() && r >= 1 && c >= 3 &&
           Transactions::commitsOnLeaving(Common::StripCtrlChars(Grid1->TextMatrix(r, c)),
                                          Text1->text());
}

bool PortfMult::letEntriesGo()
{
    // The value asked about is in sight.
    Common::ShowEditorCell(Grid1, Text1);
    if (!TypedEntries::letEntriesGo())
        return false;
    // Let go, the typed text is dropped here and now: nothing the window goes on to do on its
    // way out (the editor losing the focus) stores it.
    const QString cell = Common::StripCtrlChars(Grid1->TextMatrix(Grid1->Row(), Grid1->Col()));
    Text1->setText(cell);
    Text1->setModified(false);
    return true;
}

void PortfMult::closeEvent(QCloseEvent *event)
{
    // A close stores nothing: a value typed and not yet stored is the user's to keep or drop.
    // Kept, the editor has the keys again.
    if (TypedEntries::holds(this) && !letEntriesGo()) {
        event->ignore();
        Text1->setFocus();
        return;
    }
    QWidget::closeEvent(event);
}

void PortfMult::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && HtmlHelp) {
        Common::ShowHelp(QStringLiteral("Add_Transaction_Data_-_Multiple_Portfolios"));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PortfMult::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == Text1) {
        if (type == QEvent::FocusIn) {
            handle([this] { editorGotFocus(); });
        } else if (type == QEvent::FocusOut) {
            // A message box over the window is no leaving. A click elsewhere stores what was
            // typed; a refused value keeps the editor on its cell. Exit is a way out, as Esc
            // is: it stores nothing (closeEvent asks). The controls that decide what the value
            // is stored as, or load another grid, keep it in the editor (settleTyped).
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                QApplication::focusWidget() != CmdExit &&
                !(keepsTypedOnFocus(QApplication::focusWidget()) && holdsTypedEntries())) {
                m_helpContext = HelpContext;
                handle([this] {
                    if (leaveCell())
                        Text1->hide();
                });
            }
        } else if (type == QEvent::KeyPress) {
            // A key typed after a scroll took the cell out of sight brings it back.
            Common::ShowEditorCell(Grid1, Text1);
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Tab commits and moves on as Enter does, but never empties a cell; Shift+Tab
            // commits and moves back.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
                handle([this, key] {
                    if (key == Qt::Key_Tab)
                        keepErasedCell();
                    editorEnter();
                });
                return true;
            }
            if (key == Qt::Key_Backtab) {
                handle([this] { editorBack(); });
                return true;
            }
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                handle([this, key] {
                    if (!leaveCell())
                        return;
                    int step = 1;
                    Common::GridKeyNav(this, Grid1, step, key);
                    moveRow(step);
                });
                return true;
            }
        }
        return false;
    }
    if (watched == Grid1->viewport() && type == QEvent::MouseButtonPress) {
        // What the editor holds is stored before the current cell moves, also when the editor
        // had lost the keyboard to another window; a refused value keeps the press.
        bool left = true;
        handle([this, &left] { left = leaveCell(); });
        if (!left)
            return true;
        HdrClick = false;
        SavedTopRow = Grid1->TopRow();
        return false;
    }
    if (watched == Grid1 && type == QEvent::FocusIn && EditPending) {
        // Cleared first: the editor taking the focus must not lay itself over the cell again.
        EditPending = false;
        handle([this] {
            Common::PlaceCellEditor(this, Grid1, Text1);
            Text1->selectAll();
        });
        return false;
    }
    if (watched == Grid1 && type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_F2) {
            handle([this] { Grid1_Click(); });
            return true;
        }
        // A character typed on the grid opens the editor on the cell and replaces its text.
        if (typedCharacter(*key)) {
            handle([this] { Grid1_Click(); });
            if (Text1->isVisible() && Text1->hasFocus())
                QCoreApplication::sendEvent(Text1, key);
            return true;
        }
        return false;
    }
    if (watched == TxtDt) {
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                handle([this, key] { stepDate(key == Qt::Key_Up ? 1 : -1, false); });
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        } else if (type == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                handle([this, reason] { TxtDt_LostFocus(reason); });
        }
        return false;
    }
    for (int i = 0; i < 5; ++i) {
        if (watched == OptType[size_t(i)])
            return TransactionsUi::typeOptionKey(
                OptType, i, event, [this, i] { handle([this, i] { OptType_Click(i); }); }, true);
    }
    for (int i = 0; i < 2; ++i) {
        if (watched != OptOrder[size_t(i)])
            continue;
        if (type == QEvent::MouseButtonDblClick ||
            (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space)) {
            handle([this] { OptOrder_DblClick(); });
            return true;
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// The controls above the grid

// Before the grid shows another date, record type, order or first column: a value typed and not
// yet stored is stored only when the user says so, under the date and type still shown.
// "Accept this Record?": OK stores it and the control goes on; Cancel, or a value the check
// refuses, keeps it in the editor, and the controls show the grid's date and options again. The
// spinner stored it without a word and moved on to the next date.
bool PortfMult::settleTyped()
{
    if (!holdsTypedEntries())
        return true;
    Common::ShowEditorCell(Grid1, Text1);
    if (Messages::show(QStringLiteral("Accept this Record?"), Messages::OkCancel) == Messages::Ok &&
        leaveCell())
        return true;
    showLoadedChoices();
    Text1->setFocus();
    return false;
}

// The controls a click on which stores nothing: the options that load another grid (they settle
// the value first) and the Fee box, which decides how it is stored.
bool PortfMult::keepsTypedOnFocus(const QWidget *control) const
{
    const auto among = [control](const auto &buttons) {
        return std::find(buttons.begin(), buttons.end(), control) != buttons.end();
    };
    return control && (among(OptType) || among(OptDisplay) || among(OptOrder) || control == ChkFee);
}

// The controls show what the grid was loaded for again: a question kept the value typed.
void PortfMult::showLoadedChoices()
{
    InSetup = true;
    const auto done = qScopeGuard([] { InSetup = false; });
    if (const qsizetype i = QString::fromLatin1(TypeLetters).indexOf(CurTranType); i >= 0)
        OptType[size_t(i)]->setChecked(true);
    OptDisplay[m_loadedAccount ? 1 : 0]->setChecked(true);
    OptOrder[size_t(std::abs(SortCode) - 1)]->setChecked(true);
    TxtDt->setText(Common::formatDay(m_loadedDay, DateFmt));
    TxtDOW->setText(Common::WeekdayName(m_loadedDay));
    DtTyped = false;
}

void PortfMult::stepDate(int days, bool spinner)
{
    // The spinner takes no focus: the value typed is settled before another date loads.
    if (!settleTyped())
        return;
    const std::optional<int> day = txtDay();
    if (spinner)
        DtTyped = false;
    if (!day)
        return;
    TxtDt->setText(Common::formatDay(*day + days, DateFmt));
}

void PortfMult::TxtDt_Change()
{
    if (InSetup || DtTyped)
        return;
    const int day = txtDay().value_or(Clock::todayNum());
    InSetup = true;
    TxtDt->setText(Common::formatDay(day, DateFmt));
    TxtDOW->setText(Common::WeekdayName(day));
    InSetup = false;
    GridLoad();
}

void PortfMult::TxtDt_LostFocus(Qt::FocusReason reason)
{
    if (!txtDay()) {
        Messages::show(QStringLiteral("Invalid Date"), Messages::OkOnly, Messages::Exclamation);
        InSetup = true;
        TxtDt->setText(Common::formatDay(Clock::todayNum(), DateFmt));
        TxtDOW->setText(Common::WeekdayName(Clock::todayNum()));
        InSetup = false;
        // Selected once the box has gone and the focus is back (losing the focus drops a
        // selection): the next date typed replaces today's.
        EventGuard::post(TxtDt, [this] {
            TxtDt->setFocus();
            TxtDt->selectAll();
        });
        return;
    }
    const QString completed = Common::CompleteDate(TxtDt->text().trimmed());
    const int day = Common::parseRegionalDate(completed).value_or(*txtDay());
    InSetup = true;
    TxtDt->setText(Common::formatDay(day, DateFmt));
    TxtDOW->setText(Common::WeekdayName(day));
    InSetup = false;
    if (!DtTyped)
        return;
    if (!settleTyped())
        return;
    GridLoad();
    if (OpCancelled)
        return;
    Grid1->setRow(1);
    Grid1->setCol(3);
    // A click left the box: it opens the editor on the cell clicked. Tab or Enter: the editor
    // opens on the first row once the focus has arrived where the key sent it, so that this
    // focus change, still under way, cannot take the focus from the editor.
    if (reason == Qt::MouseFocusReason)
        return;
    EventGuard::post(this, [this] {
        handle([this] {
            Grid1->setFocus();
            Grid1_Click();
        });
    });
}

void PortfMult::OptType_Click(int index)
{
    if (InSetup)
        return;
    if (!settleTyped())
        return;
    balanceBtn->setEnabled(false);
    balanceBtn->setVisible(index == 0);
    if (Grid1->Row() != 1 || Grid1->TopRow() != 1)
        Grid1->setTopRow(1);
    CurTranType = QString(QChar::fromLatin1(TypeLetters[index]));
    GridInit();
    fitFeeBox();
    GridLoad();
    Common::GridScrollFit(Grid1, true);
    SetChkFee(QString());
}

void PortfMult::OptDisplay_Click(int index)
{
    if (InSetup)
        return;
    if (!settleTyped())
        return;
    Grid1->setRow(0);
    Grid1->setCol(0);
    OptOrder[0]->setText(index == 1 ? QStringLiteral("A&ccount Number") : QStringLiteral("ID"));
    GridInit();
    GridLoad();
}

void PortfMult::OptOrder_Click(int index)
{
    if (InSetup)
        return;
    if (!settleTyped())
        return;
    Text1->hide();
    balanceBtn->setEnabled(false);
    SortCode = index + 1;
    Common::SetOrderOptions(this);
    GridLoad();
    OptOrder[size_t(index)]->setFocus();
}

void PortfMult::OptOrder_DblClick()
{
    if (!settleTyped())
        return;
    Common::SetOrderOptions(this);
    Text1->hide();
    balanceBtn->setEnabled(false);
    SortCode = -SortCode;
    GridLoad();
}

// ---------------------------------------------------------------------------------------------
// The cell editor

void PortfMult::Grid1_Click()
{
    // The events let run below never open the editor a second time inside this one.
    if (InSetup || HdrClick || m_opening)
        return;
    m_opening = true;
    const auto opened = qScopeGuard([this] { m_opening = false; });
    Text1->hide();
    balanceBtn->setEnabled(false);
    Common::FitGridColumns(this);
    const int r = Grid1->Row();
    if (rowLocked(r)) {
        Messages::show(QStringLiteral("Use Single Portfolio function to edit or delete record."),
                       Messages::OkOnly, Messages::Information);
        if (const int i = typeIndex(); i >= 0)
            OptType[size_t(i)]->setFocus();
        return;
    }
    if (OpCancelled) {
        OpCancelled = false;
        return;
    }
    if (SavedTopRow >= 1 && SavedTopRow < Grid1->Rows())
        Grid1->setTopRow(SavedTopRow);
    if (r == 0)
        return;
    if (Grid1->Col() < 3 || (Grid1->Col() > 3 && Grid1->TextMatrix(r, 3).trimmed().isEmpty()))
        Grid1->setCol(3);
    letEventsRun();
    Common::PlaceCellEditor(this, Grid1, Text1);
    Text1->setText(Common::StripCtrlChars(Grid1->TextMatrix(r, Grid1->Col())));
    Text1->setToolTip(QStringLiteral("Press Enter to accept data or press Up or Down arrow key to "
                                     "move to different portfolio."));
    Text1->selectAll();
    Text1->show();
}

void PortfMult::editorGotFocus()
{
    setTextColor(Text1, 0);
    const bool amount = Grid1->Col() == 3;
    if (amount)
        setTextColor(Text1, typeColor(CurTranType));
    balanceBtn->setEnabled(amount);
}

// The check and store of the editor's cell, as Enter makes them. False when the value was
// refused or the store failed: the editor is back on its cell.
bool PortfMult::commitCell()
{
    const int r = Grid1->Row();
    const int c = Grid1->Col();
    if (Grid1->TextMatrix(r, c).isEmpty() && Text1->text().trimmed().isEmpty())
        return true;
    const QString typed = Text1->text();
    ChkCol();
    if (CellBad) {
        // A refused text stays in the editor on its cell, for the user to correct.
        CellBad = false;
        keepTyped(typed);
        return false;
    }
    if (!AddNewRec()) {
        // Nothing was stored: the editor stays on the cell with what was typed.
        keepTyped(Grid1->TextMatrix(r, c));
        return false;
    }
    // The editor now shows what the cell holds (unmodified), so that the focus it hands on
    // commits nothing a second time.
    Text1->setText(Common::StripCtrlChars(Grid1->TextMatrix(r, c)));
    return true;
}

// The editor laid over its cell again with `typed`, which counts as typed: leaving the cell
// commits it.
void PortfMult::keepTyped(const QString &typed)
{
    EditPending = false;
    Common::PlaceCellEditor(this, Grid1, Text1);
    Text1->setText(typed);
    Text1->setModified(true);
    Text1->selectAll();
}

// The editor left any way but Enter: a changed text is stored as Enter stores it; a blank or
// unchanged one is not, and the editor shows the cell's text again. False when the store was
// refused (the editor is back on its cell).
bool PortfMult::leaveCell()
{
    // Only what the user typed counts: every text the window puts into the editor (the cell's,
    // or the committed value) leaves it unmodified, so a text is never committed into a cell
    // the grid moved to after it was typed.
    if (m_leaving || !Text1->isVisible() || !Text1->isModified())
        return true;
    const int r = Grid1->Row();
    const int c = Grid1->Col();
    if (r < 1 || c < 3)
        return true;
    m_leaving = true;
    const auto left = qScopeGuard([this] { m_leaving = false; });
    const QString cell = Common::StripCtrlChars(Grid1->TextMatrix(r, c));
    if (!Transactions::commitsOnLeaving(cell, Text1->text())) {
        Text1->setText(cell);
        return true;
    }
    return commitCell();
}

// A blank editor over a cell that holds a text gets that text back.
void PortfMult::keepErasedCell()
{
    const QString cell = Common::StripCtrlChars(Grid1->TextMatrix(Grid1->Row(), Grid1->Col()));
    if (Transactions::erasedCell(cell, Text1->text()))
        Text1->setText(cell);
}

// Shift+Tab: the cell committed, then the editor on the cell before it in the row; from the
// Amount cell (or a memo whose amount is no longer edited here) on the row above.
void PortfMult::editorBack()
{
    const int r = Grid1->Row();
    const int c = Grid1->Col();
    if (!commitCell())
        return;
    if (c > 4 || (c == 4 && !rowLocked(r))) {
        Grid1->setCol(c - 1);
        EditPending = true;
        Grid1->setFocus();
        return;
    }
    moveRow(-1);
}

void PortfMult::editorEnter()
{
    const int c = Grid1->Col();
    if (c > 3)
        setTextColor(Text1, 0);
    EditPending = true;
    if (!commitCell())
        return;
    if (c == memoCol()) {
        if (OpCancelled) {
            OpCancelled = false;
            EditPending = false;
            return;
        }
        moveRow(1);
        return;
    }
    Grid1->setCol(c + 1);
    Grid1->setFocus();
}

void PortfMult::moveRow(int step)
{
    // The keys pass over rows that hold a stored record: those are not edited here.
    const int last = Grid1->Rows() - 1;
    int r = Grid1->Row() + step;
    while (r >= 1 && r <= last && rowLocked(r))
        r += step;
    if (r < 1 || r > last) {
        // The editor stays in its row; nothing waits for the grid's focus. A record the row
        // stored just now takes no second amount here (only its memo is written again): the
        // editor goes on to the memo.
        EditPending = false;
        if (Grid1->Col() == 3 && rowLocked(Grid1->Row())) {
            Grid1->setCol(memoCol());
            EditPending = true;
            Grid1->setFocus();
        }
        return;
    }
    Grid1->setRow(r);
    Grid1->setCol(3);
    EditPending = true;
    if (Grid1->hasFocus()) {
        Common::PlaceCellEditor(this, Grid1, Text1);
        EditPending = false;
        Text1->selectAll();
        return;
    }
    Grid1->setFocus();
}

void PortfMult::ChkCol()
{
    const int r = Grid1->Row();
    const int c = Grid1->Col();
    const QString before = Grid1->TextMatrix(r, c);
    try {
        CellBad = false;
        if (c == 3) {
            const QString text = Text1->text();
            // The one limit of every window that writes records: refused here, the typed text
            // stays in the editor for the user to correct.
            if (Transactions::overEntryLimit(text)) {
                Messages::show(Transactions::MaxAmountMessage, Messages::OkOnly,
                               Messages::Information);
                CellBad = true;
                return;
            }
            Currency value;
            Common::ParseCellAmount(text, value);
            const QString shown =
                balance() ? Transactions::formatCell(value, blankZeroFormat())
                          : Transactions::formatCell(value, Transactions::leadingZeroTaxFormat())
                                .trimmed();
            Text1->setText(shown);
            if (CellBad)
                return;
            if (OptType[2]->isChecked())
                Grid1->setCellForeColor(r, 3, Red);
            else if (OptType[1]->isChecked())
                Grid1->setCellForeColor(r, 3, Blue);
            else if (OptType[0]->isChecked())
                Grid1->setCellForeColor(r, 3, 0);
            Grid1->setTextMatrix(r, 3,
                                 shown.isEmpty() ? QString()
                                                 : Transactions::formatCell(
                                                       value, Transactions::leadingZeroFormat()));
        } else if (balance() && c == 4) {
            Currency value;
            Common::ParseCellAmount(Text1->text(), value);
            if (CellBad)
                return;
            Grid1->setTextMatrix(
                r, 4, Transactions::formatCell(value, Transactions::leadingZeroTaxFormat()));
        } else if (c == memoCol()) {
            Grid1->setTextMatrix(r, c, Text1->text());
        }
    } catch (const std::exception &) {
        Text1->setText(before);
    }
}

// ---------------------------------------------------------------------------------------------
// The store of a row and the linked-record box

bool PortfMult::AddNewRec()
{
    OpCancelled = false;
    const int r = Grid1->Row();
    if (r < 1 || size_t(r) > m_rows.size())
        return true;
    RowState &state = m_rows[size_t(r) - 1];
    const std::optional<int> day = txtDay();
    if (!day)
        return true;
    Transactions::MultRow row;
    row.pfId = state.pfId;
    row.day = *day;
    row.type = CurTranType;
    row.amount = Transactions::cellAmount(Grid1->TextMatrix(r, 3));
    if (balance())
        row.tax = Transactions::cellAmount(Grid1->TextMatrix(r, 4));
    row.memo = Grid1->TextMatrix(r, memoCol());
    row.withLinked =
        ChkFee->isVisible() && ChkFee->isChecked() && (CurTranType == u"F" || CurTranType == u"T");
    row.record = state.record;
    row.linked = state.linked;
    try {
        Transactions::saveMultRow(TranDb, row);
    } catch (const dao::DaoError &e) {
        Messages::show(e.number() == dao::Err::DiskFull
                           ? QStringLiteral("Insufficient disk space to add new record.")
                           : e.text(),
                       Messages::OkOnly, Messages::Exclamation);
        OpCancelled = true;
        return false;
    }
    state.record = row.record;
    state.linked = row.linked;
    return true;
}

void PortfMult::fitFeeBox()
{
    const int e = rightOf(ChkFee) + 4 * px();
    if (e + ctlWidth(CmdScroll) - Grid1->Left() > Grid1->Width()) {
        Grid1->setWidth(e + ctlWidth(CmdScroll) - Grid1->Left());
        setLeft(CmdScroll, e);
        setLeft(CmdExit, e);
    }
    resize(Screen::twipsToPixelsX(2 * Grid1->Left() + Grid1->Width() + 4 * px()), height());
}

void PortfMult::SetChkFee(const QString &amountText)
{
    const QString name = OptType[3]->isChecked() ? QStringLiteral("Fee") : QStringLiteral("Tax");
    if (const auto caption = Transactions::feeCaption(name, amountText)) {
        ChkFee->setText(caption->caption);
        setTextColor(ChkFee, caption->color);
    }
    ChkFee->setVisible(CurTranType == u"T" || CurTranType == u"F");
}

// ---------------------------------------------------------------------------------------------
// The balance from another product's data file

void PortfMult::importBalance()
{
    Grid1->setEnabled(false);
    const auto enableGrid = qScopeGuard([this] { Grid1->setEnabled(true); });
    const std::optional<BalanceImport::Balance> balance = BalanceImport::chooseAndRead(this);
    if (!balance)
        return;
    letEventsRun();
    Text1->show();
    Text1->setText(Transactions::formatCell(balance->amount, Transactions::amountFormat()));
    // Held as if typed: leaving the cell stores it.
    Text1->setModified(true);
    Text1->setFocus();
}
