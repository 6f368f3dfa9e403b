// The Import window: controls, set-up per function code, screens per file kind, help.
#include "import/ui/importwin.h"

#include "app/state.h"
#include "common/ui/controltable.h"
#include "common/ui/desktoptools.h"
#include "common/ui/formlook.h"
#include "common/ui/formtwips.h"
#include "common/ui/keyfilter.h"
#include "common/ui/windowplace.h"
#include "db/mainformhost.h"
#include "db/state.h"
#include "import/state.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "platform/ui/screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using namespace ImportDefs;

namespace {

// Design places, in twips.
constexpr int FrameLeft = 60;
constexpr int FrameWidth = 3700;
constexpr int CaptionLeft = 3840;
constexpr int CaptionWidth = 1500;
constexpr int LocLeft = 5400;
constexpr int LocWidth = 480;
constexpr int LenLeft = 6150;
// HeadingTop, PfRowTop and BoxHeight belong together: the headings stand one row of 300 above the
// portfolio row (800 - 300 = 500), and showPfRow moves them by that same 300. A change to one of
// the three needs the others checked.
constexpr int LenWidth = 420;
// CboTypeWidth and ValueWidth are lower limits, not fixed sizes: InitScrTran widens the date type
// box to fit its longest name, and placeValueColumn stretches the values to the window's right
// edge.
constexpr int CboTypeWidth = 1200;
constexpr int ValueWidth = 1300;
constexpr int BoxHeight = 300;
constexpr int HeadingTop = 500;
constexpr int PfRowTop = 800;
constexpr int ButtonWidth = 900;
constexpr int ButtonHeight = 360;
constexpr int DesignWidth = 8565;
constexpr int DesignHeight = 7785;
constexpr int RulerLeft = 30;
constexpr int WindowWidth = 8640;

void place(QWidget *w, int left, int top, int width, int height)
{
    Common::setCtlGeometry(w, left, top, width, height);
}

int bottomOf(const QWidget *w)
{
    return Common::ctlTop(w) + Common::ctlHeight(w);
}

int rightOf(const QWidget *w)
{
    return Common::ctlLeft(w) + Common::ctlWidth(w);
}

// Turns a count of screen pixels into twips, the unit that place() and the ctl functions work in.
// At 15 twips to the pixel px(4) is 60. It uses the horizontal factor, so it suits widths and
// lefts.
int px(int pixels)
{
    return pixels * Screen::TppX();
}

// The bold caption of the window's frames.
void lookAsFrame(QGroupBox *f)
{
    QFont font = f->font();
    font.setFamily(Common::nearestFamily(QStringLiteral("Microsoft Sans Serif")));
    font.setPointSizeF(8.25);
    font.setBold(true);
    f->setFont(font);
}

// Takes null for a control that does not exist and then does nothing.
void setShown(QWidget *w, bool on)
{
    if (w)
        w->setVisible(on);
}

} // namespace

// Closes an Import window that is still open, then builds, loads and shows a new one. The window
// has no parent and deletes itself on closing (WA_DeleteOnClose), so the returned pointer must not
// be deleted by the caller nor used after the window has closed.
Import *Import::openUserDefined(QWidget *mainWindow, Face face)
{
    Q_UNUSED(mainWindow)
    // One Import window at a time; each opening starts from the set-up of its own face.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *old = qobject_cast<Import *>(w))
            old->CmdExit_Click();
    // The undo window too stands beside the main window, as the import window does: shown
    // modally it held back every click on the main window's menu bar until it closed. It runs
    // in its own mode (CmdImp_Click) and is gone once closed.
    auto *window = new Import(face);
    // Loading comes before showing: it sets UndoMode from the face, fills the list and gives the
    // controls their places, so the window appears in its finished state.
    window->Form_Load();
    window->show();
    return window;
}

// Builds the controls but leaves fonts, places and the definition list to Form_Load, which must
// follow before the window is used. The controls exist from here on, so the resize events that
// arrive later can move them.
Import::Import(Face face) : QDialog(nullptr), TypedEntries(this), m_face(face)
{
    setObjectName(QStringLiteral("Import"));
    setAttribute(Qt::WA_DeleteOnClose);
    // CustomizeWindowHint switches off the default title bar buttons, which leaves the title and
    // the close box named here.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("User Defined Import"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    setAutoFillBackground(true);
    buildControls();
}

void Import::buildControls()
{
    using K = Common::ControlKind;
    using S = Common::Start;
    // A frame's inside width leaves 120 on both sides: 3700 - 240 = 3460. Three buttons with two
    // gaps of 90 share it, (3460 - 180) / 3 = 1093, so they start at 120, 1303 and 2486 and the
    // last one ends at 3579, inside the right margin at 3580.
    constexpr int inner = FrameWidth - 240;
    constexpr int buttonWidth = (FrameWidth - 240 - 2 * 90) / 3;
    const QString nextTip = QStringLiteral("Click to read next record in data file.");
    const QString testTip = QStringLiteral("Click to open data file so file description can be "
                                           "tested for validity.");
    const QString impTip = QStringLiteral("Click to import data into current database.");
    Common::buildControls(
        this,
        {
            // Definition list.
            {FrmImpDesc,
             "FrmImpDesc",
             K::Frame,
             "Import Descriptions",
             {FrameLeft, 0, FrameWidth, 1020}},
            {CboMac,
             "CboMac",
             K::EditCombo,
             "",
             {120, 300, inner, 315},
             {},
             "FrmImpDesc",
             S::maxLength(9)},
            {CmdAdd, "CmdAdd", K::Button, "&Add", {120, 680, buttonWidth, 300}, {}, "FrmImpDesc"},
            {CmdSave,
             "CmdSave",
             K::Button,
             "&Save",
             {120 + buttonWidth + 90, 680, buttonWidth, 300},
             {},
             "FrmImpDesc"},
            {CmdDel,
             "CmdDel",
             K::Button,
             "&Delete",
             {120 + 2 * (buttonWidth + 90), 680, buttonWidth, 300},
             {},
             "FrmImpDesc"},
            // Portfolios.
            {FrmPrtf, "FrmPrtf", K::Frame, "Portfolio(s)", {FrameLeft, 0, FrameWidth, 600}},
            {OptPf[0],
             "OptPf0",
             K::Option,
             "&Multiple",
             {240, 280, 1500, 255},
             {},
             "FrmPrtf",
             S::Checked},
            {OptPf[1], "OptPf1", K::Option, "Sin&gle", {1900, 280, 1500, 255}, {}, "FrmPrtf"},
            // Data file and comment.
            {FrmName, "FrmName", K::Frame, "Datafile Name", {FrameLeft, 0, FrameWidth, 640}},
            {TxtFile,
             "TxtFile",
             K::Text,
             "",
             {120, 270, inner, 285},
             {},
             "FrmName",
             S::maxLength(50)},
            {FrmPath, "FrmPath", K::Frame, "Datafile Path", {FrameLeft, 0, FrameWidth, 640}},
            {TxtPath,
             "TxtPath",
             K::Text,
             "",
             {120, 270, inner, 285},
             {},
             "FrmPath",
             S::maxLength(50)},
            {FrmComment, "FrmComment", K::Frame, "Comment", {FrameLeft, 0, FrameWidth, 640}},
            {TxtHelp, "TxtHelp", K::Text, "HelpID", {120, 270, inner, 285}, {}, "FrmComment"},
            {TxtComment, "TxtComment", K::Text, "", {120, 270, inner, 285}, {}, "FrmComment"},
            // Separator.
            {FrmType, "FrmType", K::Frame, "Fields separated by", {FrameLeft, 0, FrameWidth, 900}},
            {OptComma,
             "OptComma",
             K::Option,
             "&Commas",
             {240, 280, 1500, 255},
             {},
             "FrmType",
             S::Checked},
            {OptTabs, "OptTabs", K::Option, "Ta&bs", {1900, 280, 1500, 255}, {}, "FrmType"},
            {OptNone, "OptNone", K::Option, "Not Se&parated", {240, 580, 1650, 255}, {}, "FrmType"},
            {ChkNewLine,
             "ChkNewLine",
             K::Check,
             "&1 Rec/Line",
             {2000, 580, 1500, 255},
             {},
             "FrmType",
             S::Checked},
            // Sizes.
            {LblRecLen,
             "LblRecLen",
             K::Label,
             "Record Length",
             {FrameLeft + 60, 0, 1700, 240},
             {},
             "",
             S::Hidden},
            {TxtRecLen,
             "TxtRecLen",
             K::Text,
             "",
             {FrameLeft + 1800, 0, 700, BoxHeight},
             {},
             "",
             S::Hidden | S::maxLength(5)},
            {LblNumFlds, "LblNumFlds", K::Label, "Number of Fields", {}, {}, "", S::Hidden},
            {TxtNumFlds, "TxtNumFlds", K::Text, "", {}, {}, "", S::Hidden | S::maxLength(3)},
            // Field rows (the screens of the file kinds place them).
            {LblLocPos, "LblLocPos", K::Label, "Location"},
            {LblLength, "LblLength", K::Label, "Length"},
            {LbLVal, "LbLVal", K::Label, "Field Value", {}, {}, "", S::Hidden},
            {LblPf, "LblPf", K::Label, "Portfolio ID"},
            {TxtPf, "TxtPf", K::Text, "", {}, {}, "", S::maxLength(3)},
            {TxtPfLen, "TxtPfLen", K::Text, "", {}, {}, "", S::maxLength(2)},
            {LblPfVal, "LblPfVal", K::Label, "", {}, {}, "", S::Hidden},
            {LblTy, "LblTy", K::Label, "Type (B,D,W,F,T)"},
            {TxtCode, "TxtCode", K::Text, "", {}, {}, "", S::maxLength(3)},
            {LblTyVal, "LblTyVal", K::Label, "", {}, {}, "", S::Hidden},
            {LblDte, "LblDte", K::Label, "Date"},
            {TxtDte, "TxtDte", K::Text, "", {}, {}, "", S::maxLength(3)},
            {CboDteType, "CboDteType", K::Combo},
            {LblDteVal, "LblDteVal", K::Label, "", {}, {}, "", S::Hidden},
            {LblAmt[CashCol], "LblAmt6", K::Label, "Amount"},
            {TxtAmt[CashCol], "TxtAmt6", K::Text, "", {}, {}, "", S::maxLength(3)},
            {TxtAmtLen[CashCol], "TxtAmtLen6", K::Text, "", {}, {}, "", S::maxLength(2)},
            {LblAmtVal[CashCol], "LblAmtVal6", K::Label, "", {}, {}, "", S::Hidden},
            {LblTax[CashCol], "LblTax6", K::Label, "Tax Amount"},
            {TxtTax[CashCol], "TxtTax6", K::Text, "", {}, {}, "", S::maxLength(3)},
            {TxtTaxLen[CashCol], "TxtTaxLen6", K::Text, "", {}, {}, "", S::maxLength(2)},
            {LblTaxVal[CashCol], "LblTaxVal6", K::Label, "", {}, {}, "", S::Hidden},
            {LblMem, "LblMem", K::Label, "Memo"},
            {TxtMemo, "TxtMemo", K::Text, "", {}, {}, "", S::maxLength(3)},
            {TxtMemoLen, "TxtMemoLen", K::Text, "", {}, {}, "", S::maxLength(2)},
            {LblMemVal, "LblMemVal", K::Label, "", {}, {}, "", S::Hidden},
            // Buttons and gauge.
            {CmdNext,
             "CmdNext",
             K::Button,
             "&Next",
             {0, 60, ButtonWidth, ButtonHeight},
             nextTip,
             "",
             S::Hidden},
            {CmdTest, "CmdTest", K::Button, "&Test", {0, 60, ButtonWidth, ButtonHeight}, testTip},
            {CmdImp, "CmdImp", K::Button, "&Import", {0, 60, ButtonWidth, ButtonHeight}, impTip},
            // Esc reaches Exit; the button would show through the flat frame it sits behind.
            {CmdExit, "CmdExit", K::Button, "Exit", {}, {}, "", S::Hidden},
            {Gauge1, "Gauge1", K::Gauge, "", {}, {}, "", S::Hidden},
            // Record preview.
            {LblDisp, "LblDisp", K::Label, "", {RulerLeft, 0, DesignWidth - 2 * RulerLeft, 240}},
            {LblTens, "LblTens", K::Label, "", {RulerLeft, 0, DesignWidth - 2 * RulerLeft, 240}},
            {LblOnes, "LblOnes", K::Label, "", {RulerLeft, 0, DesignWidth - 2 * RulerLeft, 240}},
            {HScroll1, "HScroll1", K::HScroll, "", {}, {}, "", S::Hidden},
            {LblNegMsg, "LblNegMsg", K::Label, "", {}, {}, "", S::Hidden},
            {LblSize, "LblSize", K::Label, "", {}, {}, "", S::Hidden},
        });

    // The rest of their design states.
    for (QGroupBox *frame : {FrmImpDesc, FrmPrtf, FrmName, FrmPath, FrmComment, FrmType})
        lookAsFrame(frame);
    // Push buttons in a QDialog are auto-default and would take the Enter key over once they gain
    // the focus. With that switched off here and below, Enter stays with Import, the default
    // button.
    for (QPushButton *b : {CmdAdd, CmdSave, CmdDel})
        b->setAutoDefault(false);
    CmdImp->setDefault(true);
    CmdExit->setAutoDefault(false);
    for (QPushButton *b : {CmdNext, CmdTest})
        b->setAutoDefault(false);
    Gauge1->setTextVisible(false);
    // A starting range; resizeEvent works out a new maximum from the window's width once the
    // window is wide enough.
    HScroll1->setMaximum(20);
    HScroll1->setPageStep(10);
    for (QLabel *l : {LblDisp, LblTens, LblOnes}) {
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(false);
        // Placed at load, before the size boxes show, the empty record display lies over them
        // until the next preview: a click must reach the box beneath.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Tab order down the left column, then along the rows.
    QWidget *order[] = {CboMac,          CmdAdd,
                        CmdSave,         CmdDel,
                        OptPf[0],        OptPf[1],
                        TxtFile,         TxtPath,
                        TxtComment,      OptComma,
                        OptTabs,         OptNone,
                        ChkNewLine,      TxtRecLen,
                        TxtNumFlds,      TxtPf,
                        TxtPfLen,        TxtCode,
                        TxtDte,          CboDteType,
                        TxtAmt[CashCol], TxtAmtLen[CashCol],
                        TxtTax[CashCol], TxtTaxLen[CashCol],
                        TxtMemo,         TxtMemoLen,
                        CmdNext,         CmdTest,
                        CmdImp};
    // Links neighbours pairwise, so the loop stops one short of the end. CmdExit and TxtHelp are
    // left out of the chain on purpose of their use: one is reached through Esc, the other takes
    // the focus from backgroundTouched.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Events.
    connect(CboMac, &QComboBox::activated, this, EventGuard::guarded([this] {
                // The activated signal comes from the user's choice and not from setCurrentIndex,
                // so code that selects an entry has to call CboMac_Click itself, as FillMacroList
                // does.
                if (!InSetup)
                    CboMac_Click();
            }));
    // textEdited reports typing but not setEditText, so CboMac_Change can shorten the text without
    // calling itself again.
    connect(CboMac->lineEdit(), &QLineEdit::textEdited, this,
            EventGuard::guarded([this] { CboMac_Change(); }));
    connect(CmdAdd, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdAdd_Click(); }));
    connect(CmdSave, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdSave_Click(); }));
    connect(CmdDel, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdDel_Click(); }));
    connect(CmdExit, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdExit_Click(); }));
    connect(CmdImp, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdImp_Click(); }));
    connect(CmdTest, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdTest_Click(); }));
    connect(CmdNext, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdNext_Click(); }));
    connect(HScroll1, &QScrollBar::valueChanged, this,
            EventGuard::guarded([this](int v) { showFromColumn(v); }));
    // A change of option toggles two buttons, one off and one on. Passing on just the one switched
    // on runs the handler once per change. The signal also comes when code checks a button, which
    // is why the separator handlers test InSetup.
    for (int i = 0; i < 2; ++i)
        connect(OptPf[i], &QRadioButton::toggled, this, EventGuard::guarded([this, i](bool on) {
                    if (on)
                        OptPf_Click(i);
                }));
    connect(OptComma, &QRadioButton::toggled, this, EventGuard::guarded([this](bool on) {
                if (on)
                    OptComma_Click();
            }));
    connect(OptTabs, &QRadioButton::toggled, this, EventGuard::guarded([this](bool on) {
                if (on)
                    OptTabs_Click();
            }));
    connect(OptNone, &QRadioButton::toggled, this, EventGuard::guarded([this](bool on) {
                if (on)
                    OptNone_Click();
            }));
    connect(ChkNewLine, &QCheckBox::toggled, this,
            EventGuard::guarded([this] { ChkNewLine_Click(); }));
    // This also fires when LoadMacro selects the date type, so LoadMacro sets MacroSaved back to
    // "Y" after it has filled the controls.
    connect(CboDteType, &QComboBox::currentIndexChanged, this,
            EventGuard::guarded([this] { MacroSaved = QStringLiteral("N"); }));
    for (QLineEdit *b :
         {TxtPf, TxtPfLen, TxtCode, TxtDte, TxtMemo, TxtMemoLen, TxtAmt[CashCol],
          TxtAmtLen[CashCol], TxtTax[CashCol], TxtTaxLen[CashCol], TxtNumFlds, TxtRecLen}) {
        // These boxes hold whole numbers: locations, lengths and sizes. textChanged fires for text
        // set by code too, so filling them marks the definition as changed until LoadMacro resets
        // both flags at its end.
        Common::installKeyFilter(b, Common::KeyWholeNumber);
        connect(b, &QLineEdit::textChanged, this, EventGuard::guarded([this] { boxChanged(); }));
        b->installEventFilter(this);
    }
    // The filter picks the help topic when the focus arrives. TxtHelp is watched for its key
    // presses and CmdImp for the topic of the undo window.
    for (QWidget *w : std::initializer_list<QWidget *>{CboMac, OptPf[0], OptPf[1], TxtFile, TxtPath,
                                                       TxtComment, TxtHelp, OptComma, OptTabs,
                                                       OptNone, ChkNewLine, CboDteType, CmdImp})
        w->installEventFilter(this);
}

// Sets the window up in a fixed order: state and fonts, places of the rows, date types, the
// definition list, the stacked frames, and last the window's own size with what hangs on it.
// InSetup holds back the handlers at first, but AdjScreen clears it halfway, so the steps after
// that run with the handlers live.
void Import::Form_Load()
{
    InSetup = true;
    CurPfID = QStringLiteral("   ");
    UndoMode = m_face == Face::Undo;
    LblNegMsg->setText(QStringLiteral("Negative non-Tax amounts will be imported as positive "
                                      "values."));

    // Fonts come before InitScrTran, which measures the date type box by its size hint; set later,
    // they would leave that width out of step with the text. The preview lines get their own font
    // after the general one.
    Common::StdFormFonts(this);
    QFont courier(Common::nearestFamily(QStringLiteral("Courier")));
    courier.setPointSizeF(9.75);
    for (QLabel *l : {LblDisp, LblOnes, LblTens, LblSize})
        l->setFont(courier);

    m_ownHelpId = Help::ImportWindow;
    InitScrTran();
    InitTest();
    MacroSaved = QStringLiteral("N");
    FillDteTypes();
    SetDTypLens();
    // With no current name FillMacroList fills the list but selects and loads nothing, so the
    // window opens on empty boxes.
    CurMacName.clear();
    AdjScreen();
    FillMacroList();
    MacroChanged = false;
    // Has to follow FillMacroList, which clears AddingMacro. It makes a Save without a name put
    // the focus in the name box.
    AddingMacro = true;
    stackFrames();
    SetLblDispTop();
    SetFileKindScreen();
    if (UndoMode) {
        CmdImp->setText(QStringLiteral("&Undo"));
        m_ownHelpId = Help::UndoWindow;
    }
    // Exit lies behind the definition frame, reached through Esc.
    CmdExit->move(FrmImpDesc->pos());
    FrmImpDesc->raise();
    // The order matters: placeWindow settles the outer width, and ImportInit0 then lines the
    // buttons and the value column up with the right edge it reads from the window.
    placeWindow();
    ImportInit0();
    // TxtComment and TxtHelp have the same place in the Comment frame. Raising TxtComment keeps it
    // on top, while TxtHelp beneath can still take the focus.
    TxtComment->raise();
    m_helpId = m_ownHelpId;
    Common::StretchForm(this, 500);
    InSetup = false;
    markSaved();
}

void Import::InitScrTran()
{
    setWindowTitle(ProEdition
                       ? QStringLiteral("Transaction Data Import-User Defined, with Portfolio ID")
                       : QStringLiteral("Transaction Data Import-User Defined"));
    // The row pitch equals the box height, so the boxes touch: portfolio at 800, type at 1100,
    // date at 1400, amount at 1700, tax at 2000 and memo at 2300.
    const int pitch = BoxHeight;
    place(LblLocPos, LocLeft - 150, HeadingTop, LocWidth + 300, 240);
    place(LblLength, LenLeft, HeadingTop, LenWidth + 400, 240);
    LblLocPos->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    LblLength->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // One line of the field table: caption, location box, length box and preview value. The length
    // box is null for the type and the date, which have none; a date's length follows from its
    // date type in GetLayout.
    struct Row
    {
        QLabel *caption;
        QLineEdit *loc;
        QWidget *len;
        QLabel *value;
    };
    const Row rows[] = {
        {LblPf, TxtPf, TxtPfLen, LblPfVal},
        {LblTy, TxtCode, nullptr, LblTyVal},
        {LblDte, TxtDte, nullptr, LblDteVal},
        {LblAmt[CashCol], TxtAmt[CashCol], TxtAmtLen[CashCol], LblAmtVal[CashCol]},
        {LblTax[CashCol], TxtTax[CashCol], TxtTaxLen[CashCol], LblTaxVal[CashCol]},
        {LblMem, TxtMemo, TxtMemoLen, LblMemVal},
    };
    int top = PfRowTop;
    for (const Row &row : rows) {
        place(row.loc, LocLeft, top, LocWidth, BoxHeight);
        // The captions are set 40 lower than their boxes to sit level with the text in them, apart
        // from the portfolio caption, which starts at the top of its box.
        place(row.caption, CaptionLeft, row.caption == LblPf ? top : top + 40, CaptionWidth, 240);
        if (row.len)
            place(row.len, LenLeft, top, LenWidth, BoxHeight);
        place(row.value, LenLeft + LenWidth + 80, top, ValueWidth, 240);
        top += pitch;
    }
    // Wide enough to show the longest date type whole: "mmddyy" and "mmddyyyy" must read apart.
    qsizetype longest = 0;
    for (const QString &name : dateTypeNames())
        longest = std::max(longest, name.size());
    // The size hint follows this minimum length under the policy set next, so the width read from
    // it below fits the longest name.
    CboDteType->setMinimumContentsLength(int(longest));
    CboDteType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box starts where the date's location box ends, 5400 + 480 = 5880, and so reaches across
    // the Length column. That row has no length box for it to cover.
    place(CboDteType, LocLeft + LocWidth, Common::ctlTop(TxtDte),
          std::max(CboTypeWidth, Screen::pixelsToTwipsX(CboDteType->sizeHint().width())),
          BoxHeight);
    place(LbLVal, LenLeft + LenWidth + 80, HeadingTop, ValueWidth, 240);

    // At the main window's left edge, below its toolbar.
    const int left = MainForm ? MainForm->leftTwips() : 0;
    const int winTop = (MainForm ? MainForm->topTwips() : 0) + BorderW + 2 * CaptionH + MainTopOff;
    WindowPlace::placeOuter(this, left, winTop, DesignWidth + 2 * BorderW,
                            DesignHeight + CaptionH + 2 * BorderW);

    // The number-of-fields pair sits where the record-length pair does.
    place(LblNumFlds, Common::ctlLeft(LblRecLen), Common::ctlTop(LblRecLen),
          Common::ctlWidth(LblRecLen), Common::ctlHeight(LblRecLen));
    place(TxtNumFlds, Common::ctlLeft(TxtRecLen), Common::ctlTop(TxtRecLen),
          Common::ctlWidth(TxtRecLen), Common::ctlHeight(TxtRecLen));
    LblDisp->move(Screen::twipsToPixelsX(RulerLeft) + 2, LblDisp->y());
    for (QWidget *w : std::initializer_list<QWidget *>{LblTens, LblOnes, HScroll1})
        w->move(Screen::twipsToPixelsX(RulerLeft), w->y());
}

void Import::InitTest()
{
    // Gives a kind to a FileKind that has none yet and keeps one already set. SetFileKindScreen
    // later replaces it when commas or tabs are chosen.
    if (FileKind.isNull())
        FileKind = KindLines;
    Common::ImportRuler(this);
}

void Import::FillDteTypes()
{
    // The signal is blocked so that filling the box does not mark the definition as changed. An
    // entry's index is the date type number itself: LoadMacro selects by it and screen() reads it
    // back, so the order of the names must not change.
    const QSignalBlocker block(CboDteType);
    CboDteType->clear();
    CboDteType->addItems(dateTypeNames());
    CboDteType->setCurrentIndex(0);
}

// Keeps the length of each date type by its number, for GetLayout to look up. It has to run before
// the first layout is made.
void Import::SetDTypLens()
{
    for (int i = 0; i < DateTypeCount; ++i)
        DateLens[std::size_t(i)] = GetDTypLen(i);
}

// Puts the six frames of the left column one under the other, each starting where the one above
// ends. By their design heights, leaving pixel rounding aside, the tops are 0, 1020, 1620, 2260,
// 2900 and 3540, so the column ends at 4440 and the size boxes' labels stand at 4500.
void Import::stackFrames()
{
    int top = Common::ctlTop(FrmImpDesc);
    for (QGroupBox *f : {FrmImpDesc, FrmPrtf, FrmName, FrmPath, FrmComment, FrmType}) {
        place(f, Common::ctlLeft(f), top, Common::ctlWidth(f), Common::ctlHeight(f));
        top += Common::ctlHeight(f);
    }
    const int lblTop = bottomOf(FrmType) + 60;
    place(LblRecLen, Common::ctlLeft(LblRecLen), lblTop, Common::ctlWidth(LblRecLen),
          Common::ctlHeight(LblRecLen));
    // The box is raised by 30 against its label so that their texts line up.
    place(TxtRecLen, Common::ctlLeft(TxtRecLen), lblTop - 30, Common::ctlWidth(TxtRecLen),
          Common::ctlHeight(TxtRecLen));
    place(LblNumFlds, Common::ctlLeft(LblRecLen), lblTop, Common::ctlWidth(LblNumFlds),
          Common::ctlHeight(LblNumFlds));
    place(TxtNumFlds, Common::ctlLeft(TxtRecLen), lblTop - 30, Common::ctlWidth(TxtNumFlds),
          Common::ctlHeight(TxtNumFlds));
    // Fills the space right of the size box and ends 60 short of the design width: the box ends at
    // 60 + 1800 + 700 = 2560, so the message runs from 2710 to 8505.
    place(LblNegMsg, rightOf(TxtRecLen) + 150, lblTop, DesignWidth - rightOf(TxtRecLen) - 210, 240);
}

void Import::placeWindow()
{
    int width = WindowWidth;
    int left = MainForm ? MainForm->leftTwips() : 0;
    // Shifts the window left when it would run past the right side of the screen. On a screen
    // 12000 wide with the main window at 5000, 7000 is less than 8640, so the left edge becomes
    // 3360.
    if (ScreenW - left < width)
        left = ScreenW - width;
    if (ScreenW - left < width)
        width = ScreenW - left;
    const int top = (MainForm ? MainForm->topTwips() : 0) + BorderW + 2 * CaptionH + MainTopOff;
    // A screen narrower than the window gives a negative left edge, which is held at 0. The height
    // stays as SetLblDispTop set it.
    WindowPlace::placeOuter(this, std::max(0, left), top, width, Common::formHeight(this));
}

// Stacks the record preview, its two ruler lines and the scroll bar below the lowest size box in
// use, then fits the window's height to them. Since the place depends on which size box shows, the
// result holds for the file kind at the time of the call.
void Import::SetLblDispTop()
{
    int top = bottomOf(FrmType) + 60;
    // isVisibleTo tells whether the box would show along with the window, so the test works before
    // the window itself is shown; isVisible would be false for the whole of Form_Load.
    if (TxtNumFlds->isVisibleTo(this))
        top = bottomOf(TxtNumFlds) + 60;
    if (TxtRecLen->isVisibleTo(this))
        top = bottomOf(TxtRecLen) + 60;
    const int ones = Common::ctlLeft(LblOnes);
    place(LblDisp, Common::ctlLeft(LblDisp), top, Common::ctlWidth(LblDisp), 255);
    place(LblTens, ones, bottomOf(LblDisp), Common::ctlWidth(LblOnes), 240);
    place(LblOnes, ones, bottomOf(LblTens), Common::ctlWidth(LblOnes), 240);
    place(HScroll1, ones, bottomOf(LblOnes), Common::ctlWidth(LblOnes), 255);
    // Never so narrow that the value column is cut.
    const int width = std::max(2 * (BorderW + ones) + Common::ctlWidth(LblOnes),
                               2 * BorderW + valueColumnLeft() + ValueWidth + px(4));
    const int recLen = boxNumber(TxtRecLen->text());
    // A record length over 79 adds the scroll bar's row to the height; at 79 or less the window
    // ends below the ruler's last line.
    const int bottom = recLen > 79 ? bottomOf(HScroll1) : bottomOf(LblOnes);
    // Passes the window's present position back, so that the size alone changes.
    WindowPlace::placeOuter(this, Screen::pixelsToTwipsX(frameGeometry().x()),
                            Screen::pixelsToTwipsY(frameGeometry().y()), width,
                            bottom + NonClientH);
}

void Import::ImportInit0()
{
    // Lays the buttons out from the right edge inwards, Import first, then Test and Next, 4 pixels
    // apart. With a client width of 8565 and 15 twips to the pixel, Import spans 7605 to 8505,
    // Test 6645 to 7545 and Next 5685 to 6585.
    const int client = Screen::pixelsToTwipsX(width());
    int right = client - px(4);
    for (QPushButton *b : {CmdImp, CmdTest, CmdNext}) {
        place(b, right - Common::ctlWidth(b), Common::ctlTop(b), Common::ctlWidth(b),
              Common::ctlHeight(b));
        right = Common::ctlLeft(b) - px(4);
    }
    // The run's gauge stands under the buttons where they now are.
    placeGauge();
    // Must come before placeValueColumn, which starts the values from this box's right edge.
    place(CboDteType, rightOf(TxtDte), Common::ctlTop(CboDteType), Common::ctlWidth(CboDteType),
          Common::ctlHeight(CboDteType));
    placeValueColumn();
    for (QLineEdit *loc : {TxtPf, TxtCode, TxtAmt[CashCol], TxtTax[CashCol], TxtMemo})
        place(loc, Common::ctlLeft(TxtDte), Common::ctlTop(loc), Common::ctlWidth(loc),
              Common::ctlHeight(loc));
}

// The left edge of the preview values, read from the date type box at the time of the call because
// that box's width depends on the font and the names in it.
int Import::valueColumnLeft() const
{
    return rightOf(CboDteType) + 60;
}

// The preview's values run from the date type box to the window's right edge: a wider window
// shows more of them.
void Import::placeValueColumn()
{
    // The column keeps at least ValueWidth even where the window is too narrow for it. With the
    // left edge at 7140 and a client width of 8565, the right edge is the larger of 8505 and 8440,
    // so the values are 1365 wide.
    const int left = valueColumnLeft();
    const int right = std::max(Screen::pixelsToTwipsX(width()) - px(4), left + ValueWidth);
    for (QLabel *value :
         {LblPfVal, LblTyVal, LblDteVal, LblAmtVal[CashCol], LblTaxVal[CashCol], LblMemVal, LbLVal})
        place(value, left, Common::ctlTop(value), right - left, Common::ctlHeight(value));
}

void Import::AdjScreen()
{
    // This ends a set-up in progress. A caller that still has controls to change without waking
    // their handlers must set InSetup again afterwards, as LoadMacro does.
    InSetup = false;
    MacroSaved = QStringLiteral("N");
    // These moves work in pixels, not twips: x and y come straight from the widgets. The length
    // boxes take the height of their location boxes, and they show just for files without
    // separators.
    TxtAmtLen[CashCol]->move(TxtAmtLen[CashCol]->x(), TxtAmt[CashCol]->y());
    TxtTaxLen[CashCol]->move(TxtTaxLen[CashCol]->x(), TxtTax[CashCol]->y());
    setShown(TxtAmtLen[CashCol], OptNone->isChecked());
    setShown(TxtTaxLen[CashCol], OptNone->isChecked());
    LblAmt[CashCol]->setText(QStringLiteral("Amount"));
    LblTax[CashCol]->setText(QStringLiteral("Tax Amount"));
    LblAmt[CashCol]->move(LblAmt[CashCol]->x(), TxtAmt[CashCol]->y() + 3);
    placeGauge();
}

// 60 below the Import button, as wide as the button: a wider gauge covered the "Location" and
// "Length" headings beside it.
void Import::placeGauge()
{
    place(Gauge1, Common::ctlLeft(CmdImp), bottomOf(CmdImp) + 60, Common::ctlWidth(CmdImp), 200);
}

// Shows the controls that fit the chosen file kind. Separated files need field positions and a
// number of fields, others need locations and lengths. For separated files FileKind is taken from
// the options; for the rest the caller must have set it to KindFixed or KindLines beforehand,
// since it decides about the record length.
void Import::SetFileKindScreen()
{
    if (UndoMode)
        setWindowTitle(QStringLiteral("Undo Transaction Data Import"));
    // Marks the definition as unsaved even when nothing was typed, so LoadMacro sets its "Y" after
    // this call.
    MacroSaved = QStringLiteral("N");
    LblRecLen->hide();
    TxtRecLen->hide();
    if (OptComma->isChecked() || OptTabs->isChecked()) {
        LblLocPos->setText(QStringLiteral("Position"));
        for (QWidget *w :
             std::initializer_list<QWidget *>{LblLength, TxtPfLen, TxtAmtLen[CashCol],
                                              TxtTaxLen[CashCol], TxtMemoLen, ChkNewLine})
            w->hide();
        FileKind = OptComma->isChecked() ? KindComma : KindTab;
        LblNumFlds->show();
        TxtNumFlds->show();
        return;
    }
    LblLocPos->setText(QStringLiteral("Location"));
    for (QWidget *w : std::initializer_list<QWidget *>{LblLength, TxtAmtLen[CashCol],
                                                       TxtTaxLen[CashCol], TxtMemoLen})
        w->show();
    // A portfolio length is needed just when the file holds several portfolios. With a single one
    // the whole portfolio row is hidden by showPfRow.
    setShown(TxtPfLen, OptPf[0]->isChecked());
    LblNumFlds->hide();
    TxtNumFlds->hide();
    ChkNewLine->show();
    // If the check box changes here outside a set-up, ChkNewLine_Click runs and sets the same
    // FileKind again. For one record per line it also clears the record length.
    if (FileKind != KindLines) {
        LblRecLen->show();
        TxtRecLen->show();
        ChkNewLine->setChecked(false);
    } else {
        ChkNewLine->setChecked(true);
    }
}

void Import::showPfRow()
{
    const bool multiple = OptPf[0]->isChecked();
    LblPf->setVisible(multiple);
    TxtPf->setVisible(multiple);
    TxtPfLen->setVisible(multiple && OptNone->isChecked());
    // TxtPf keeps its place while hidden and so serves as the mark in both cases. With several
    // portfolios the headings stand at 800 - 300 = 500 above the portfolio row; with one they move
    // down to 800 into the empty row, right above the type.
    const int headingTop = multiple ? Common::ctlTop(TxtPf) - 300 : Common::ctlTop(TxtPf);
    for (QLabel *heading : {LblLocPos, LblLength, LbLVal})
        place(heading, Common::ctlLeft(heading), headingTop, Common::ctlWidth(heading),
              Common::ctlHeight(heading));
}

// Hides the preview and empties the boxes, file name, path and comment included, but leaves the
// options alone. It does nothing during a set-up, which lets LoadMacro check options without
// losing what it loads.
void Import::ResetScreen()
{
    if (InSetup)
        return;
    CmdNext->hide();
    SetLblDispVisible(false);
    SetLblValVisible(false);
    ClearSettings();
}

void Import::ClearSettings()
{
    for (QLineEdit *b : {TxtPf, TxtPfLen, TxtCode, TxtDte, TxtAmt[CashCol], TxtAmtLen[CashCol],
                         TxtTax[CashCol], TxtTaxLen[CashCol], TxtMemo, TxtMemoLen, TxtNumFlds,
                         TxtRecLen, TxtFile, TxtPath, TxtComment})
        b->clear();
    CboDteType->setCurrentIndex(0);
    LblNegMsg->hide();
    // While the list has the focus the user is typing or choosing a name there, so the name is
    // left in place.
    if (!CboMac->hasFocus()) {
        const QSignalBlocker block(CboMac);
        CboMac->setCurrentIndex(-1);
        CboMac->setEditText(QString());
    }
}

void Import::SetLblDispVisible(bool on)
{
    LblDisp->setVisible(on);
    LblDteVal->setVisible(on);
    // The ruler counts columns, which say nothing about a file separated by commas, so its lines
    // and the scroll bar are not touched for one. Elsewhere the bar shows from a record length of
    // 70 up.
    if (!OptComma->isChecked()) {
        HScroll1->setVisible(on && boxNumber(TxtRecLen->text()) >= 70);
        LblTens->setVisible(on);
        LblOnes->setVisible(on);
    }
    LblMemVal->setVisible(on);
}

void Import::SetLblValVisible(bool on)
{
    LbLVal->setVisible(on);
    LblPfVal->setVisible(on && OptPf[0]->isChecked());
    for (QLabel *value : {LblDteVal, LblTyVal, LblAmtVal[CashCol], LblTaxVal[CashCol]})
        value->setVisible(on);
    // The amount and tax are emptied on showing as well as on hiding, so new values have to be
    // written after this call.
    LblAmtVal[CashCol]->clear();
    LblTaxVal[CashCol]->clear();
    LblMemVal->setVisible(on);
}

void Import::ClearFldVals()
{
    if (InSetup)
        return;
    for (QLabel *value :
         {LblPfVal, LblDteVal, LblTyVal, LblAmtVal[CashCol], LblTaxVal[CashCol], LblMemVal})
        value->clear();
    LblMemVal->setToolTip(QString());
}

void Import::HideFldVals()
{
    for (QLabel *value :
         {LblPfVal, LblDteVal, LblTyVal, LbLVal, LblMemVal, LblAmtVal[CashCol], LblTaxVal[CashCol]})
        value->hide();
}

// ---------------------------------------------------------------------------------------------
// The definition list

void Import::FillMacroList()
{
    // Rebuilds the list from the table and selects the current definition again. If that name is
    // gone, as after a delete, the first entry is loaded instead; if the list is empty, Test and
    // Import are disabled. An empty CurMacName leaves the list without a selection.
    AddingMacro = false;
    CmdDel->setEnabled(false);
    {
        const QSignalBlocker block(CboMac);
        CboMac->clear();
    }
    if (!MacroFileTbl.isOpen() || MacroFileTbl.recordCount() == 0)
        return;
    QStringList names;
    // This walk leaves the table past its last record. Loading an entry therefore starts with a
    // new seek in ChkMacro.
    for (MacroFileTbl.moveFirst(); !MacroFileTbl.eof(); MacroFileTbl.moveNext())
        if (isListed(MacroFileTbl))
            names.append(MacroFileTbl.field(0).toString().trimmed());
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    {
        const QSignalBlocker block(CboMac);
        CboMac->addItems(names);
        CboMac->setCurrentIndex(-1);
    }
    ParamsOK = false;
    if (CurMacName.trimmed().isEmpty())
        return;
    for (int i = 0; i < CboMac->count(); ++i) {
        if (CboMac->itemText(i).trimmed().compare(CurMacName.trimmed(), Qt::CaseInsensitive) == 0) {
            {
                const QSignalBlocker block(CboMac);
                CboMac->setCurrentIndex(i);
            }
            // Called directly because selecting by code does not raise the activated signal. It
            // loads the definition's row into the boxes.
            CboMac_Click();
            CmdDel->setEnabled(true);
            return;
        }
    }
    if (CboMac->count() > 0) {
        {
            const QSignalBlocker block(CboMac);
            CboMac->setCurrentIndex(0);
        }
        CboMac_Click();
    } else {
        CmdTest->setEnabled(false);
        CmdImp->setEnabled(false);
    }
}

// Selects the entry whose whole text matches the name, whatever its case. A name not in the list
// is shown as typed text with nothing selected.
void Import::selectListEntry(const QString &name)
{
    const QSignalBlocker block(CboMac);
    const int i = CboMac->findText(name, Qt::MatchFixedString);
    CboMac->setCurrentIndex(i);
    if (i < 0)
        CboMac->setEditText(name);
}

void Import::CboMac_Click()
{
    // The chosen name is kept before the reset, which may clear the list's selection.
    const QString name = CboMac->currentText().trimmed();
    if (name.isEmpty())
        return;
    // The old preview and settings go first, so if the name is not found the boxes stay empty
    // rather than showing the previous definition under a new name.
    ClearFldVals();
    ResetScreen();
    InSetup = false;
    if (!ChkMacro(name))
        return;
    if (!OpCancelled) {
        LoadMacro();
        CmdDel->setEnabled(true);
        selectListEntry(CurMacName);
    }
}

// Looks the name up and, on success, leaves the table on its row. LoadMacro reads that current
// row, so nothing may move the table between the two calls.
bool Import::ChkMacro(const QString &name)
{
    // A seek that fails loads nothing.
    try {
        if (!MacroFileTbl.isOpen() || !MacroFileTbl.seek({name}))
            return false;
    } catch (const dao::DaoError &) {
        return false;
    }
    CmdDel->setEnabled(true);
    return true;
}

void Import::CboMac_Change()
{
    if (InSetup)
        return;
    QString text = CboMac->currentText();
    if (text.size() > 9) {
        text.truncate(9);
        CboMac->setEditText(text);
    }
    // Nine characters are the longest name, so typing the ninth moves the focus on to Save.
    if (text.size() >= 9)
        CmdSave->setFocus();
}

// Copies the table's current row to the controls; the caller must have placed the table with
// ChkMacro. The order is options, boxes, then visibility, and the saved flags come last because
// filling the boxes sets them to changed.
void Import::LoadMacro()
{
    const DefScreen s = loadRow(MacroFileTbl);
    // Without this the option handlers would run ResetScreen and put their own value in FileKind.
    // OptPf_Click still calls showPfRow, which does no harm as it runs again at the end.
    InSetup = true;
    CurMacName = MacroFileTbl.field(0).toString().trimmed();
    OptPf[s.multiple ? 0 : 1]->setChecked(true);
    if (s.kind == KindComma)
        OptComma->setChecked(true);
    else if (s.kind == KindTab)
        OptTabs->setChecked(true);
    else
        OptNone->setChecked(true);
    FileKind = s.kind;
    InSetup = false;
    // InSetup is already off here, so the signal itself is blocked: ChkNewLine_Click would
    // otherwise overwrite the FileKind just loaded, for instance with KindLines for a comma file.
    // The box is unchecked for fixed-length records alone.
    ChkNewLine->blockSignals(true);
    ChkNewLine->setChecked(s.kind != KindFixed);
    ChkNewLine->blockSignals(false);
    TxtNumFlds->setText(s.numFlds);
    TxtRecLen->setText(s.recLen);
    TxtPf->setText(s.pfLoc);
    TxtPfLen->setText(s.pfLen);
    TxtCode->setText(s.typeLoc);
    TxtDte->setText(s.dateLoc);
    CboDteType->setCurrentIndex(s.dateType);
    TxtMemo->setText(s.memoLoc);
    TxtMemoLen->setText(s.memoLen);
    TxtAmt[CashCol]->setText(s.amtLoc);
    TxtAmtLen[CashCol]->setText(s.amtLen);
    TxtTax[CashCol]->setText(s.taxLoc);
    TxtTaxLen[CashCol]->setText(s.taxLen);
    TxtFile->setText(s.fileName);
    TxtPath->setText(s.pathName);
    TxtComment->setText(s.comment);
    InSetup = true;
    AdjScreen(); // the length boxes follow the separator; clears InSetup
    // AdjScreen has just cleared the flag, and SetFileKindScreen may change the check box, whose
    // handler has to stay quiet.
    InSetup = true;
    SetFileKindScreen();
    showPfRow();
    InSetup = false;
    MacroSaved = QStringLiteral("Y");
    MacroChanged = false;
    markSaved();
}

void Import::CmdAdd_Click()
{
    {
        // The name is emptied here because ClearSettings leaves it alone while the list has the
        // focus.
        const QSignalBlocker block(CboMac);
        CboMac->setCurrentIndex(-1);
        CboMac->setEditText(QString());
    }
    AddingMacro = true;
    HideFldVals();
    ClearSettings();
    SetLblDispVisible(false);
    SetLblValVisible(false);
    CmdDel->setEnabled(false);
    // The emptied boxes of the new definition hold nothing typed yet.
    markSaved();
    CboMac->setFocus();
}

// Checks the settings, then writes them to the row of that name or to a new one. Nothing is
// written when the check fails, the name is empty or the user declines to replace an existing
// definition.
void Import::CmdSave_Click()
{
    if (!ChkParams())
        return;
    const QString name = CboMac->currentText().trimmed();
    if (name.isEmpty()) {
        if (AddingMacro)
            CboMac->setFocus();
        return;
    }
    if (MacroFileTbl.seek({name})) {
        if (Messages::show(QStringLiteral("Name in use - save new selections?"), Messages::YesNo,
                           Messages::Question) == Messages::No) {
            CboMac->setFocus();
            return;
        }
        // The table must be in edit or add mode before SaveMacro fills its fields, and the seek
        // above has placed it on the row to edit.
        MacroFileTbl.edit();
    } else {
        MacroFileTbl.addNew();
    }
    // Set before the list is rebuilt, so that FillMacroList finds this name, selects it and loads
    // the stored row back.
    CurMacName = name;
    try {
        SaveMacro(name);
        MacroFileTbl.update();
    } catch (...) {
        // A failure between edit or addNew and update would leave the table in the middle of a
        // change. The pending record is dropped and the error passed on to the guard around the
        // click.
        MacroFileTbl.cancelUpdate();
        throw;
    }
    FillMacroList();
    markSaved();
}

// Fills the fields of the pending record from the screen. Starting the record and storing it are
// left to CmdSave_Click.
void Import::SaveMacro(const QString &name)
{
    saveRow(MacroFileTbl, name, screen());
    MacroSaved = QStringLiteral("Y");
}

void Import::CmdDel_Click()
{
    const QString name = CboMac->currentText().trimmed();
    // Requires a definition that has been loaded as well as a name in the box. The name in the box
    // is the one deleted, without a question to the user.
    if (CurMacName.trimmed().isEmpty() || name.isEmpty())
        return;
    if (MacroFileTbl.seek({name}))
        MacroFileTbl.deleteRecord();
    // Reloads the current definition if it is still there, or else the first one left.
    FillMacroList();
}

void Import::CmdExit_Click()
{
    // The preview's reader is dropped before its file closes, so no reader is left over a closed
    // file. Esc and a newly opened Import window come through here as well.
    m_previewReader.reset();
    m_previewFile.close();
    m_exiting = true;
    close();
}

// ---------------------------------------------------------------------------------------------
// Check and layout

QChar Import::GetFileTy() const
{
    // Reads the kind from the controls rather than from FileKind. The check box counts just when
    // neither commas nor tabs are chosen, because LoadMacro leaves it checked for separated files
    // too.
    if (OptComma->isChecked())
        return KindComma;
    if (OptTabs->isChecked())
        return KindTab;
    return ChkNewLine->isChecked() ? KindLines : KindFixed;
}

// Gathers the controls into a DefScreen, the reverse of LoadMacro. A field added to the definition
// has to be handled in both, or it is lost on saving or not shown on loading.
DefScreen Import::screen() const
{
    DefScreen s;
    s.multiple = OptPf[0]->isChecked();
    s.kind = GetFileTy();
    s.recLen = TxtRecLen->text();
    s.numFlds = TxtNumFlds->text();
    s.pfLoc = TxtPf->text();
    s.pfLen = TxtPfLen->text();
    s.typeLoc = TxtCode->text();
    s.dateLoc = TxtDte->text();
    // A box without a selection has the index -1, which becomes date type 0 so that it can serve
    // as an index into DateLens.
    s.dateType = std::max(0, CboDteType->currentIndex());
    s.amtLoc = TxtAmt[CashCol]->text();
    s.amtLen = TxtAmtLen[CashCol]->text();
    s.taxLoc = TxtTax[CashCol]->text();
    s.taxLen = TxtTaxLen[CashCol]->text();
    s.memoLoc = TxtMemo->text();
    s.memoLen = TxtMemoLen->text();
    s.fileName = TxtFile->text();
    s.pathName = TxtPath->text();
    s.comment = TxtComment->text();
    return s;
}

// Checks a copy of the screen and keeps the result in ParamsOK. For separated files the number of
// fields in the checked copy goes back to its box; in the other cases the boxes stay as they are.
// A failed check tells the user, so callers need no message of their own.
bool Import::ChkParams()
{
    ParamsOK = false;
    DefScreen s = screen();
    ParamsOK = checkParams(s);
    if (ParamsOK && isDelimited(s.kind)) {
        TxtNumFlds->setText(s.numFlds);
        return true;
    }
    m_helpId = m_ownHelpId;
    if (!ParamsOK)
        Messages::show(QStringLiteral("Parameters not correct"), Messages::OkOnly,
                       Messages::Exclamation);
    return ParamsOK;
}

void Import::GetLayout()
{
    ImportLayout = layoutOf(screen());
    // The date has no length box, so its length comes from the date type. SetDTypLens must have
    // filled the table, and the type must lie below DateTypeCount.
    ImportLayout.DateLen = DateLens[std::size_t(ImportLayout.DateTyp)];
}

// ---------------------------------------------------------------------------------------------
// Option and box events

void Import::OptPf_Click(int index)
{
    // The index is not needed, because the buttons themselves are read. Changing between several
    // portfolios and one empties the boxes, except during a set-up, while the row below is
    // adjusted in both cases.
    Q_UNUSED(index)
    ResetScreen();
    showPfRow();
}

void Import::separatorHelp()
{
    // The undo window keeps its own topic whichever separator is chosen.
    m_helpId = UndoMode ? m_ownHelpId : Help::Separator;
}

void Import::OptComma_Click()
{
    if (InSetup)
        return;
    // Tested before FileKind is overwritten. Field positions mean the same with commas as with
    // tabs, so a date in position 3 stays when the user changes between the two; coming from a
    // file without separators, the boxes hold column locations and are emptied.
    if (FileKind != KindTab)
        ResetScreen();
    FileKind = KindComma;
    MacroChanged = true;
    AdjScreen();
    SetFileKindScreen();
    separatorHelp();
}

void Import::OptTabs_Click()
{
    if (InSetup)
        return;
    // The mirror of the test in OptComma_Click: the boxes survive a change from commas.
    if (FileKind != KindComma)
        ResetScreen();
    FileKind = KindTab;
    MacroChanged = true;
    AdjScreen();
    SetFileKindScreen();
    separatorHelp();
}

void Import::OptNone_Click()
{
    if (InSetup)
        return;
    // Unlike a change between commas and tabs, this empties the boxes in each case, since field
    // positions are of no use as column locations.
    ResetScreen();
    MacroChanged = true;
    // Not Separated starts as fixed-length records, whatever the check box showed.
    FileKind = KindFixed;
    AdjScreen();
    SetFileKindScreen();
    // Brings the portfolio length back in line with the portfolio option now that lengths are in
    // use.
    showPfRow();
    separatorHelp();
}

void Import::ChkNewLine_Click()
{
    if (InSetup)
        return;
    // With one record per line the line end marks the record, so the record length is hidden and
    // emptied. Without it the length is what divides the file into records, and its box returns.
    if (ChkNewLine->isChecked()) {
        FileKind = KindLines;
        LblRecLen->hide();
        TxtRecLen->hide();
        TxtRecLen->clear();
    } else {
        FileKind = KindFixed;
        LblRecLen->show();
        TxtRecLen->show();
        TxtRecLen->setToolTip(QStringLiteral("Check if each line contains prices for only one "
                                             "date"));
    }
    MacroSaved = QStringLiteral("N");
}

// Runs for typing and for text set by code alike. Code that fills the boxes with stored values
// must reset both flags afterwards.
void Import::boxChanged()
{
    MacroSaved = QStringLiteral("N");
    MacroChanged = true;
}

// A click beside the controls takes the focus away from the box in use by giving it to TxtHelp,
// which lies under the comment box. The next key press there is caught by eventFilter and moves
// the focus to the definition list.
void Import::backgroundTouched()
{
    TxtHelp->setFocus();
    m_helpId = m_ownHelpId;
}

bool Import::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn) {
        if (watched == CboMac)
            setHelp(Help::Descriptions);
        else if (watched == OptPf[0] || watched == OptPf[1])
            setHelp(Help::Portfolios);
        else if (watched == TxtFile)
            setHelp(Help::DataFileName);
        else if (watched == TxtPath)
            setHelp(Help::DataFilePath);
        else if (watched == TxtComment)
            setHelp(Help::Comment);
        else if (watched == OptComma || watched == OptTabs || watched == OptNone)
            setHelp(Help::Separator);
        else if (watched == ChkNewLine)
            setHelp(Help::OneRecLine);
        else if (watched == TxtRecLen || watched == TxtNumFlds)
            setHelp(Help::Sizes);
        else if (watched == CboDteType)
            setHelp(Help::Positions);
        else if (watched == CmdImp && UndoMode)
            setHelp(Help::UndoWindow);
    } else if (type == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A portfolio length above 3 is cut back on leaving the box, so 12 becomes 3.
        if (watched == TxtPfLen && boxNumber(TxtPfLen->text()) > 3)
            TxtPfLen->setText(QStringLiteral("3"));
        else if (watched == TxtDte && reason == Qt::TabFocusReason && isVisible())
            CboDteType->setFocus();
    } else if (type == QEvent::MouseButtonPress) {
        // A click in one of the number boxes asks for the topic on positions. For the two size
        // boxes this differs from the topic their gain of focus selects.
        if (qobject_cast<QLineEdit *>(watched) && watched != TxtFile && watched != TxtPath &&
            watched != TxtComment && watched != TxtHelp)
            setHelp(Help::Positions);
    } else if (type == QEvent::KeyPress && watched == TxtHelp) {
        // The key is swallowed, so it moves the focus but types nothing into TxtHelp.
        CboMac->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Import::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        if (HtmlHelp) {
            Common::ShowHelp(helpTopic(m_helpId, ProEdition));
            return;
        }
        // Without help the key is left unhandled, so Qt can offer it elsewhere.
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // QDialog would answer Esc with reject(), passing by CmdExit_Click and its release of the
        // preview file. The guard is needed here because this call does not come through one of
        // the guarded connections.
        EventGuard::run([this] { CmdExit_Click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void Import::mousePressEvent(QMouseEvent *event)
{
    // Presses that no child control takes arrive here, including those on the preview lines, which
    // let the mouse through.
    backgroundTouched();
    QDialog::mousePressEvent(event);
}

void Import::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeValueColumn();
    const int onesLeft = Common::ctlLeft(LblOnes);
    const int outer = Common::formWidth(this);
    // The reverse of the sum in SetLblDispTop, which makes the window as wide as the ruler plus
    // its margins, with one pixel added. A change to the margins has to be made in both places.
    const int width = outer - 2 * (BorderW + onesLeft) + px(1);
    for (QWidget *w : std::initializer_list<QWidget *>{LblOnes, LblTens, HScroll1})
        place(w, Common::ctlLeft(w), Common::ctlTop(w), width, Common::ctlHeight(w));
    place(LblDisp, Common::ctlLeft(LblDisp), Common::ctlTop(LblDisp), width - px(4),
          Common::ctlHeight(LblDisp));
    const int margin = 2 * (BorderW + Common::ctlLeft(HScroll1));
    // Below this width the scroll bar keeps the maximum it has, and the second test keeps the
    // divisor above zero. The wider the window, the less there is to scroll: a window of 0.4908 of
    // the usable screen width gives 264 - 66 = 198, one of twice that share gives 132.
    if (ScreenW * 0.5682 - margin < outer && ScreenW - margin > 0)
        HScroll1->setMaximum(
            int(std::lround(264 - (double(outer) / (ScreenW - margin)) * 66 / 0.4908)));
    acctTypes::FlatFrames(this);
}

void Import::closeEvent(QCloseEvent *event)
{
    // Exit, Esc and the close box all end the window; unsaved edits are dropped.
    m_exiting = false;
    QDialog::closeEvent(event);
}
