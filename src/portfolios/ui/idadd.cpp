// The portfolio record window: layout, typing rules, Save, Delete, Exit and help.
#include "portfolios/ui/idadd.h"

#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/formlook.h"
#include "common/ui/formtwips.h"
#include "common/ui/windowplace.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/state.h"
#include "platform/busy.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "platform/ui/screen.h"
#include "portfolios/portfoliorecord.h"
#include "portfolios/proedition.h"
#include "portfolios/ui/newpfnotice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// The one record window, whether adding or changing. closeEvent() clears it as soon as the close
// is accepted; the QPointer also turns null by itself if the window is deleted another way.
QPointer<IDAdd> s_window;
// Made by Form_Load() when the first portfolio is to be added, and closed together with the record
// window.
QPointer<NewPfNotice> s_notice;
// Run by afterSave() once the first portfolio is stored; it may be empty and is tested before the
// call.
std::function<void()> s_handOver;

// Designed places in twips.
constexpr int LabelLeft = 60;
constexpr int LabelWidth = 1515;
// 195 + 1380 = 1575 twips, the same right edge as the label column (60 + 1515).
constexpr int StarWidth = LabelWidth - 135; // "* Required Entries", from 195 twips
// Leaves 105 twips between the label column, which ends at 1575, and the boxes.
constexpr int BoxLeft = 1680;
constexpr int BoxHeight = 285;
constexpr int BoxWidth = 2772;
constexpr int IdTop = 120;
constexpr int ButtonLeft = 4590;
constexpr int ButtonWidth = 855;
constexpr int ButtonHeight = 330;

// Position and size are converted separately. At 15 twips per pixel a left of 1680 becomes 112
// pixels and a height of 285 becomes 19.
void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(Screen::twipsToPixelsX(left), Screen::twipsToPixelsY(top),
                   Screen::twipsToPixelsX(width), Screen::twipsToPixelsY(height));
}

QFont arial(double points, bool bold)
{
    QFont font(Common::nearestFamily(QStringLiteral("Arial")));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Found by its object name; without such a window the result is null and the dialogs have no
// parent.
QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("DAZMain"))
            return w;
    }
    return nullptr;
}

// A table that cannot be counted counts as holding rows: no notice, no check.
bool nameInfoEmpty()
{
    try {
        // A closed table counts as empty here, unlike one whose count fails.
        return !NameInfoTbl.isOpen() || NameInfoTbl.recordCount() == 0;
    } catch (const dao::DaoError &) {
        return false;
    }
}

} // namespace

// Null from the moment a close is accepted, even while the window object still waits to be
// deleted.
IDAdd *IDAdd::instance()
{
    return s_window;
}

void IDAdd::setHandOver(std::function<void()> openTransactions)
{
    s_handOver = std::move(openTransactions);
}

// The notice is raised first, so that the record window ends up above it and active.
void IDAdd::bringToFront()
{
    if (s_notice && s_notice->isVisible())
        s_notice->raise();
    if (s_window) {
        s_window->raise();
        s_window->activateWindow();
    }
}

// Opens the window without waiting for it. If one is already open, in either mode, it only comes
// to the front and keeps its entries.
void IDAdd::showAdd(bool focusId)
{
    // A portfolio is added to the open database: with none, the user learns so before typing one.
    if (!s_window && MODULE1::RefusedWithoutDatabase())
        return;
    if (s_window) {
        bringToFront();
    } else {
        // Set only for a new window, so bringing an open one to the front does not disturb the
        // current mode and portfolio.
        FuncMode = Mode::PFAdd;
        CurPfID = QStringLiteral("   ");
        s_window = new IDAdd(Face::Add);
        // Form_Load() has to run before show(): it sets the modality, which Qt does not change for
        // a visible window, and the window's place.
        s_window->Form_Load();
        s_window->show();
        // The notice is placed relative to the record window, which therefore has to have its
        // position first.
        if (s_notice) {
            s_notice->placeBeside(s_window);
            s_notice->show();
        }
    }
    // The ID box is disabled in a window opened for changing and gets no focus then.
    if (focusId && s_window->TxtID->isEnabled())
        s_window->TxtID->setFocus();
}

// Shows the portfolio named by CurPfID, which the caller must have set, and returns only when the
// window has closed. False means a window was already open and nothing new was shown. The window
// deletes itself, so it must not be used after exec().
bool IDAdd::showChange()
{
    if (s_window) {
        bringToFront();
        return false;
    }
    s_window = new IDAdd(Face::Change);
    s_window->Form_Load();
    s_window->exec();
    return true;
}

// Creates the controls and their connections only. Fonts, data and positions come from
// Form_Load(), which both showAdd() and showChange() call straight afterwards.
IDAdd::IDAdd(Face face) : QDialog(mainWindow()), TypedEntries(this), m_addMode(face == Face::Add)
{
    setObjectName(QStringLiteral("IDAdd"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);

    // One entry per line box: the member that receives the new box, its object name, its label,
    // the longest text and the tip.
    struct Row
    {
        QLineEdit **box;
        const char *name;
        const char *label;
        int maxLength;
        const char *tip;
    };
    const char *optional = "An optional field.";
    // The order of these entries fixes the index of each label: 0 is the ID, 1 the name, 2 the
    // account and 11 the taxpayer ID. Form_Load() and proEditionLook() address labels by these
    // numbers, and placeControls() lists the boxes in the same order.
    const Row rows[] = {
        {&TxtID, "TxtID", "Portfolio ID*", 3,
         "Enter up to 3 alpha-numeric characters - a required field. A Portfolio ID will be "
         "assigned if one is not entered."},
        {&TxtName, "TxtName", "Portfolio Name*", 30,
         "The Portfolio Name entry may be used for portfolio identification."},
        {&TxtAcct, "TxtAcct", "Account Number", 15,
         "The Account Number entry may be used for portfolio identification."},
        {&TxtAddr1, "TxtAddr1", "Address 1", 20, optional},
        {&TxtAddr2, "TxtAddr2", "Address 2", 20, optional},
        {&TxtAddr3, "TxtAddr3", "Address 3", 20, optional},
        {&TxtCity, "TxtCity", "City", 20, optional},
        {&TxtState, "TxtState", "State", 2, optional},
        {&TxtZIP, "TxtZIP", "ZIP/Postal Code", 10, optional},
        {&TxtCtry, "TxtCtry", "Country", 20, optional},
        {&TxtPhone, "TxtPhone", "Phone Number", 12, optional},
        {&TxtTID, "TxtTID", "Taxpayer ID", 11, optional},
    };
    int k = 0;
    for (const Row &row : rows) {
        auto *label = new QLabel(QString::fromLatin1(row.label), this);
        // "Txt" is cut off and "Lbl" put in its place: TxtName gets the label LblName.
        label->setObjectName(QStringLiteral("Lbl") + QString::fromLatin1(row.name).mid(3));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_labels[k++] = label;
        *row.box = new QLineEdit(this);
        (*row.box)->setObjectName(QString::fromLatin1(row.name));
        (*row.box)->setMaxLength(row.maxLength);
        (*row.box)->setToolTip(QString::fromLatin1(row.tip));
        (*row.box)->installEventFilter(this);
    }
    auto *memoLabel = new QLabel(QStringLiteral("Memo"), this);
    memoLabel->setObjectName(QStringLiteral("LblMemo"));
    memoLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The twelve line boxes used 0 to 11; the memo, last in placeControls(), takes the next index.
    m_labels[12] = memoLabel;
    TxtMemo = new QPlainTextEdit(this);
    TxtMemo->setObjectName(QStringLiteral("TxtMemo"));
    TxtMemo->setToolTip(QString::fromLatin1(optional));
    // Tab leaves the memo instead of entering a tab character. Enter moves on as well, because
    // eventFilter() catches it there too.
    TxtMemo->setTabChangesFocus(true);
    TxtMemo->installEventFilter(this);

    LblStar = new QLabel(QStringLiteral("* Required Entries"), this);
    LblStar->setObjectName(QStringLiteral("LblStar"));
    LblPfType = new QLabel(QStringLiteral("Portfolio Type"), this);
    LblPfType->setObjectName(QStringLiteral("LblPfType"));
    LblPfType->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The type row stays hidden unless placeControls() shows it for the professional edition.
    LblPfType->hide();
    CboPfType = new QComboBox(this);
    CboPfType->setObjectName(QStringLiteral("CboPfType"));
    CboPfType->setToolTip(QStringLiteral("An optional field. Use Portfolio>Portfolio Type>Add New "
                                         "Type function to add additional Types to list."));
    QPalette yellow = CboPfType->palette();
    yellow.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    yellow.setColor(QPalette::Button, QColor(0xFF, 0xFF, 0xE1));
    CboPfType->setPalette(yellow);
    CboPfType->hide();
    CmdOK = new QPushButton(QStringLiteral("&Save"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setToolTip(QStringLiteral("Click to save Portfolio ID record."));
    CmdOK->setDefault(true);
    CmdDel = new QPushButton(QStringLiteral("&Delete"), this);
    CmdDel->setObjectName(QStringLiteral("CmdDel"));
    CmdDel->setToolTip(QStringLiteral("Click to delete portfolio."));
    // Delete is watched for its focus, which changes the help topic; Enter on it moves the focus
    // on instead of pressing it.
    CmdDel->installEventFilter(this);
    CmdExit = new QPushButton(QStringLiteral("Exit"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    // Buttons in a dialog are auto-default unless told otherwise, and Exit would then take over
    // Enter from Save while it has the focus.
    CmdExit->setAutoDefault(false);

    // Tab order: ID, Name, Account, (type), the address boxes to Taxpayer ID, Memo, Save,
    // Delete, Exit. Save stands at the window's top right: as the stop after Account it took the
    // keys meant for Address 1 out of sight, so it follows the boxes.
    const QList<QWidget *> order{TxtID,    TxtName, TxtAcct,  CboPfType, TxtAddr1, TxtAddr2,
                                 TxtAddr3, TxtCity, TxtState, TxtZIP,    TxtCtry,  TxtPhone,
                                 TxtTID,   TxtMemo, CmdOK,    CmdDel,    CmdExit};
    // Each call continues from the widget the call before ended with, so the pairs must be set in
    // this order.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));

    connect(CmdOK, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdOK_Click(); }));
    connect(CmdDel, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdDel_Click(); }));
    connect(CmdExit, &QPushButton::clicked, this, &QWidget::close);
    // These three boxes are the ones the two Save rules look at; the account counts only in the
    // professional edition.
    for (QLineEdit *box : {TxtID, TxtName, TxtAcct})
        connect(box, &QLineEdit::textChanged, this, EventGuard::guarded([this] { enableSave(); }));
    // An ID typed once the type row shows puts the type back to " None" (none while blank).
    connect(TxtID, &QLineEdit::textChanged, this, EventGuard::guarded([this](const QString &id) {
                // m_typeRowShown is still false while Form_Load() fills the ID, so loading a
                // record does not reset its type. Both -1 and 0 lead to an empty type code on
                // saving.
                if (ProEdition && m_typeRowShown)
                    CboPfType->setCurrentIndex(id.trimmed().isEmpty() ? -1 : 0);
            }));
    // Pasted or dropped text follows the typing rules too (without the apostrophe message).
    connect(TxtID, &QLineEdit::textEdited, this, EventGuard::guarded([this](const QString &text) {
                // textEdited comes from the user's edits and not from setText(), so the correction
                // does not start this handler again. "a 1" becomes "A1"; a text that already fits
                // is left alone, since setText() would move the cursor to its end.
                const QString id = Portfolios::typedId(text);
                if (id != text)
                    TxtID->setText(id);
            }));
}

// Runs once, before the window is shown. Fonts come first because the column widths are measured
// with them, then the data is loaded, and the layout follows with the shift found.
void IDAdd::Form_Load()
{
    Common::StdFormFonts(this);
    // While this is set resizeEvent() does nothing beyond the base class, so the resizing in
    // SetIDLayout() does not place the controls a second time.
    InSetup = true;
    for (QLabel *label : m_labels)
        label->setFont(arial(8.25, false));
    m_labels[0]->setFont(arial(9, true));
    m_labels[1]->setFont(arial(9, true));
    LblStar->setFont(arial(6.75, true));
    // Has to come before the measuring below, as it changes label texts and fonts.
    if (ProEdition)
        proEditionLook();
    // A label wider than its column in the installed font ("Portfolio Name*" in bold) widens
    // the column: the boxes and buttons move right rather than the label losing its first
    // letters.
    int widest = 0;
    for (QLabel *label : m_labels)
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(label->text()) + 2);
    // Example at 15 twips per pixel: a widest label of 110 pixels needs 1650 twips, 135 more than
    // the column has, so everything to its right moves by 135.
    int shift = widest * Screen::TppX() - LabelWidth;
    // So does the one-line "* Required Entries" in its column below them, beside the memo box.
    if (!ProEdition)
        shift = std::max(shift, (LblStar->fontMetrics().horizontalAdvance(LblStar->text()) + 2) *
                                        Screen::TppX() -
                                    StarWidth);
    // Narrower labels never pull the boxes to the left of their designed places.
    m_shift = std::max(0, shift);

    const int width = ButtonLeft + m_shift + ButtonWidth + 2 * BorderW + 2 * LabelLeft;
    int left = MainForm ? MainForm->leftTwips() : 0;
    int outer = width;
    // A window reaching past the right edge of the screen is moved left, at most to 0. With a
    // screen of 9600 twips and a width of 5700, a left of 6000 becomes 3900. If it is still too
    // wide, the width is cut to what remains.
    if (left + outer > ScreenW)
        left = std::max(0, ScreenW - outer);
    if (left + outer > ScreenW)
        outer = ScreenW - left;
    const int top = (MainForm ? MainForm->topTwips() : 0) + BorderW + 2 * CaptionH + MainTopOff;
    m_placeLeft = left;
    m_placeTop = top;
    m_placeWidth = outer;

    // Only add mode enables the box again. The ID of an existing portfolio cannot be typed over,
    // which fits the save, where a change does not write field 0.
    TxtID->setEnabled(false);
    if (m_addMode) {
        setWindowTitle(QStringLiteral("Create New Portfolio in Current Database"));
        CmdOK->setEnabled(false);
        CmdDel->hide();
        TxtID->setEnabled(true);
        setModal(false);
    } else {
        TxtID->setText(CurPfID.trimmed());
        TxtName->clear();
        // Puts NameInfoTbl on the record and sets PfNotFound. SetPfData() and SetCboPfType() read
        // both, and a later save edits the row the table stands on.
        MODULE1::SeekNameInfo(CurPfID);
        SetPfData();
        m_helpId = 2010;
        setModal(true);
    }
    SetIDLayout();
    if (ProEdition) {
        // The list must be filled before a type can be selected in it, and SetCboPfType() needs
        // the record looked up above.
        PfBigTypeList();
        if (m_addMode)
            CboPfType->setCurrentIndex(-1);
        else
            SetCboPfType();
        // From here on a change of the ID resets the type, so this comes after the stored type has
        // been selected.
        m_typeRowShown = true;
    }
    InSetup = false;
    // Decides the Save button once more from the loaded texts, overriding the state set for add
    // mode above.
    enableSave();
    markSaved();
    if (nameInfoEmpty() && m_addMode) {
        m_placeLeft = 0;
        if (!s_notice)
            s_notice = new NewPfNotice(mainWindow());
    }
}

// The controls are placed first because the window's height follows from the bottom of the memo
// box plus 120 twips. The width stays within what Form_Load() found to fit the screen.
void IDAdd::SetIDLayout()
{
    placeControls();
    const int clientW = ButtonLeft + m_shift + ButtonWidth + 2 * LabelLeft;
    const int clientH = Common::ctlTop(TxtMemo) + Common::ctlHeight(TxtMemo) + 2 * LabelLeft;
    WindowPlace::placeOuter(this, m_placeLeft, m_placeTop,
                            std::min(m_placeWidth, clientW + 2 * BorderW),
                            clientH + CaptionH + 2 * BorderW);
}

// Lays out everything from the fixed places plus m_shift (wider label column) and m_grow (window
// wider than designed). It keeps no other state, so it can be repeated after each resize.
void IDAdd::placeControls()
{
    QList<QWidget *> boxes{TxtID,    TxtName, TxtAcct, TxtAddr1, TxtAddr2, TxtAddr3, TxtCity,
                           TxtState, TxtZIP,  TxtCtry, TxtPhone, TxtTID,   TxtMemo};
    // The ID box is as wide as "WWWW" in its font.
    const int idWidth =
        (TxtID->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 8) * Screen::TppX();
    // Runs down the column: the ID at 120, the name at 405, the account at 690 and the next row at
    // 975. In the professional edition the type row takes 975 and Address 1 moves to 1320.
    int top = IdTop;
    for (int i = 0; i < boxes.size(); ++i) {
        QWidget *box = boxes.at(i);
        // The type row directly below the account box; Address 1 60 twips below it.
        if (box == TxtAddr1 && ProEdition) {
            place(CboPfType, BoxLeft + m_shift, top, BoxWidth + m_grow, BoxHeight + 30);
            place(LblPfType, LabelLeft, top, LabelWidth + m_shift, BoxHeight);
            LblPfType->show();
            CboPfType->show();
            top += BoxHeight + 60;
        }
        // Only the boxes of full width and the memo grow with the window; the ID, state, ZIP,
        // phone and taxpayer boxes get fixed widths below.
        int width = BoxWidth + m_grow;
        int height = BoxHeight;
        if (box == TxtID)
            width = idWidth;
        else if (box == TxtState)
            width = 495;
        else if (box == TxtZIP)
            width = 1455;
        else if (box == TxtPhone || box == TxtTID)
            width = 1935;
        else if (box == TxtMemo)
            width = 3735 + m_grow, height = 1320;
        place(box, BoxLeft + m_shift, top, width, height);
        // Label i belongs to box i, so the list above must keep the order in which the constructor
        // made the labels.
        place(m_labels[i], LabelLeft, top, LabelWidth + m_shift, BoxHeight);
        top += height;
    }
    // The loop has already added the memo's height of 1320, which is taken off again to get its
    // top. Without the type row that top is 120 + 12 * 285 = 3540.
    const int memoTop = top - 1320;
    if (ProEdition) // the four lines 30 twips below the memo label, wrapped where a font is wider
        place(LblStar, 30, memoTop + BoxHeight + 30, BoxLeft + m_shift - 60, 1000);
    else // "* Required Entries" 500 twips below the Taxpayer ID label, beside the memo box
        place(LblStar, 195, memoTop + 500, StarWidth + m_shift, 240);
    // The buttons move by both the shift and the growth, which keeps them at the right edge of a
    // widened window.
    place(CmdOK, ButtonLeft + m_shift + m_grow, 105, ButtonWidth, ButtonHeight);
    place(CmdDel, ButtonLeft + m_shift + m_grow, 540, ButtonWidth, ButtonHeight);
}

// Copies the row NameInfoTbl stands on into the boxes, so a look-up must come first. When that
// found nothing, the boxes stay as they are.
void IDAdd::SetPfData()
{
    if (PfNotFound)
        return;
    // Opening a record can write to it: an ID with lower-case letters is stored in upper case
    // before it is shown. An error in that write leaves this method.
    Portfolios::upperCaseCurrentId();
    TxtID->setText(NameInfoTbl.fieldText(0));
    CurPfName = NameInfoTbl.fieldText(2).trimmed();
    if (!CurPfName.isEmpty())
        TxtName->setText(CurPfName);
    // The numbers follow the order in recordFields(). Fields 1 and 13 hold fixed values and have
    // no box; the memo, field 14, is a different kind of control and is filled on its own.
    const std::pair<int, QLineEdit *> fields[] = {
        {3, TxtAcct}, {4, TxtTID},   {5, TxtAddr1}, {6, TxtAddr2}, {7, TxtAddr3},
        {8, TxtCity}, {9, TxtState}, {10, TxtZIP},  {11, TxtCtry}, {12, TxtPhone}};
    for (const auto &[field, box] : fields) {
        const QString value = NameInfoTbl.fieldText(field);
        if (!value.isEmpty())
            box->setText(value);
    }
    const QString memo = NameInfoTbl.fieldText(14);
    if (!memo.isEmpty())
        TxtMemo->setPlainText(memo);
    setWindowTitle(QStringLiteral("Change/Delete Portfolio ID Record"));
    CmdOK->show();
    CmdDel->show();
}

// Called at the end of loading and on each change of the ID, name or account. The edition picks
// the rule: one of the three set, or both ID and name.
void IDAdd::enableSave()
{
    CmdOK->setEnabled(
        ProEdition ? Portfolios::proSaveAllowed(TxtID->text(), TxtName->text(), TxtAcct->text())
                   : Portfolios::saveAllowed(TxtID->text(), TxtName->text()));
}

// Changes texts and fonts only. The account label turns bold like the other two, since any one of
// the three entries is enough here.
void IDAdd::proEditionLook()
{
    LblStar->setText(QStringLiteral("*Either\nPortfolio ID,\nPortfolio Name or\nAccount Number is "
                                    "required"));
    LblStar->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblStar->setWordWrap(true);
    m_labels[1]->setText(QStringLiteral("Portfolio Name*"));
    m_labels[2]->setText(QStringLiteral("Account Number*"));
    m_labels[2]->setFont(arial(9, true));
    LblPfType->setFont(arial(8.25, false));
    TxtID->setToolTip(QStringLiteral("Enter up to 3 alpha-numeric characters. Either Portfolio ID, "
                                     "Portfolio Name or Account Number is required"));
    TxtName->setToolTip(QStringLiteral("Enter up to 30 alpha-numeric characters. Either Portfolio "
                                       "ID, Portfolio Name or Account Number is required"));
    TxtAcct->setToolTip(QStringLiteral(
        "Enter up to 15 alpha-numeric characters. Default entry is 1 space since Account Number "
        "cannot be empty. Double click to avoid leading space in entry."));
}

// Entry k of the box and TypeCodes.at(k) belong together, with the empty code for " None" at 0.
// SetCboPfType() and CmdOK_Click() rely on this, so both lists must be filled in step.
void IDAdd::PfBigTypeList()
{
    CboPfType->clear();
    TypeCodes = QStringList{QString()};
    CboPfType->addItem(QStringLiteral(" None"));
    const std::optional<QList<Portfolios::PfBigType>> types = Portfolios::readPfBigTypes();
    if (!types) {
        Messages::show(QStringLiteral("Database pointers have been moved... please restart "
                                      "Varnolt Pro"),
                       Messages::OkOnly, Messages::NoIcon);
        // The list then holds " None" alone, still matched by its one empty code, and the window
        // remains usable.
        CboPfType->setCurrentIndex(0);
        return;
    }
    for (const Portfolios::PfBigType &type : *types) {
        CboPfType->addItem(type.description);
        TypeCodes.append(type.code);
    }
    CboPfType->setCurrentIndex(0);
}

// Selects the type stored in the current row. Without a record, a type field, a stored code or a
// match in the list, the choice stays on " None".
void IDAdd::SetCboPfType()
{
    if (PfNotFound || NameInfoTbl.fieldCount() <= 16)
        return;
    const QString stored = NameInfoTbl.fieldText(16).trimmed();
    if (stored.isEmpty())
        return;
    // Starts at 1 because entry 0 is the empty code of " None".
    for (int k = 1; k < TypeCodes.size(); ++k) {
        if (TypeCodes.at(k) == stored) {
            CboPfType->setCurrentIndex(k);
            return;
        }
    }
}

// Warns about an ID already in use when the user leaves the box, before the rest is typed. It does
// not block anything: saving is decided by Save itself.
void IDAdd::TxtID_LostFocus()
{
    // m_checkingId keeps the message below from starting the check again when it takes the focus.
    // A closing window, a change and an empty table need no check.
    if (m_checkingId || m_closing || !m_addMode || nameInfoEmpty())
        return;
    const QString id = TxtID->text().trimmed();
    if (id.isEmpty())
        return;
    try {
        // This moves NameInfoTbl, which is of no consequence in add mode, as saving there starts
        // with addNew().
        NameInfoTbl.moveFirst();
        if (!NameInfoTbl.seek({id}))
            return;
    } catch (const dao::DaoError &) {
        // A failing look-up stays silent here; the save reports its own errors.
        return;
    }
    m_checkingId = true;
    Messages::show(QStringLiteral("Portfolio ") + id + QStringLiteral(" already exists."),
                   Messages::OkOnly, Messages::Information);
    m_checkingId = false;
    // Once the focus change under way has ended, the focus goes back with the ID selected.
    EventGuard::post(this, [this] {
        TxtID->setFocus();
        TxtID->selectAll();
    });
}

// Collects the boxes, hands them to the save of the edition in use and closes the window only when
// the record was stored.
void IDAdd::CmdOK_Click()
{
    if (!CmdOK->isEnabled())
        return;
    // The struct is filled by position, and all its members are texts, so the compiler would not
    // notice a swap. The taxpayer ID comes fourth here although its box is the last line box in
    // the window.
    const Portfolios::RecordEntries entries{
        TxtID->text(),         TxtName->text(),  TxtAcct->text(),  TxtTID->text(),
        TxtAddr1->text(),      TxtAddr2->text(), TxtAddr3->text(), TxtCity->text(),
        TxtState->text(),      TxtZIP->text(),   TxtCtry->text(),  TxtPhone->text(),
        TxtMemo->toPlainText()};
    if (ProEdition) {
        const int k = CboPfType->currentIndex();
        // No selection (-1) gives an empty code, which ProAddUpdate() stores as a blank.
        const QString code = k >= 0 && k < TypeCodes.size() ? TypeCodes.at(k) : QString();
        const Portfolios::ProSaveOutcome outcome =
            Portfolios::ProAddUpdate(m_addMode, entries, code);
        // The name may have been taken from the account or the ID. It is shown even when the save
        // failed or was declined, since the window then stays open.
        if (outcome.name != TxtName->text())
            TxtName->setText(outcome.name);
        if (!outcome.stored) {
            // After a declined warning no message follows, as the user has just given the answer.
            if (!outcome.declined)
                Messages::show(outcome.message, Messages::OkOnly, Messages::Exclamation);
            return;
        }
        afterSave(m_addMode);
        return;
    }
    const Portfolios::SaveOutcome outcome = Portfolios::saveRecord(m_addMode, entries);
    if (!outcome.stored) {
        // The window stays open with every entry, so the user can mend the ID and save again.
        Messages::show(outcome.message, Messages::OkOnly, Messages::Exclamation);
        return;
    }
    afterSave(m_addMode);
}

// The close comes first, so s_window is already null when the hand-over runs. The object itself is
// deleted only later, which lets the rest of this method finish.
void IDAdd::afterSave(bool addMode)
{
    close();
    if (!addMode)
        return;
    try {
        // One portfolio and no transactions at all means the first portfolio has just been added.
        // A closed transaction table skips the hand-over.
        if (NameInfoTbl.recordCount() == 1 && PortfTbl.isOpen() && PortfTbl.recordCount() == 0) {
            // The mode and the table's position are set before the call, so the hand-over finds
            // the new portfolio as the current row.
            FuncMode = Mode::PFSingle;
            NameInfoTbl.moveFirst();
            if (s_handOver)
                s_handOver();
        }
    } catch (const dao::DaoError &error) {
        Messages::show(QStringLiteral("NameInfo Misc error. Error No. %1  %2")
                           .arg(error.number())
                           .arg(error.text()),
                       Messages::OkOnly, Messages::Exclamation);
    }
}

void IDAdd::CmdDel_Click()
{
    if (m_addMode)
        return;
    if (MainForm)
        MainForm->setBusyPointer(true);
    const Messages::Answer answer =
        Messages::show(QStringLiteral("Delete this Portfolio and all of its transactions?"),
                       Messages::YesNo, Messages::NoIcon);
    if (MainForm)
        MainForm->setBusyPointer(false);
    if (answer != Messages::Yes)
        return;
    // deletePortfolio() removes the row NameInfoTbl stands on, so the table is put back on this
    // portfolio right before. If the row is no longer found, nothing is deleted.
    MODULE1::SeekNameInfo(TxtID->text());
    if (PfNotFound)
        return;
    if (const std::optional<QString> failure = Portfolios::deletePortfolio(TxtID->text())) {
        Messages::show(*failure, Messages::OkOnly, Messages::Exclamation);
        return;
    }
    close();
    // An open identification window may still show the deleted ID; its box is emptied.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("RORID")) {
            if (auto *box = w->findChild<QLineEdit *>(QStringLiteral("TxtID")))
                box->clear();
        }
    }
    // Three blanks stand for no portfolio, as in showAdd(). Both globals are reset so that neither
    // goes on naming the deleted one.
    CurPfID = QStringLiteral("   ");
    LastPfID.clear();
}

// Sees the events of the line boxes, the memo and the Delete button before they do. Returning true
// swallows the event; everything else goes on to the control.
bool IDAdd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter after the last key field goes to Save, the design's quick path (ID, Name,
            // Account, Enter, Enter stores the portfolio); Tab goes on to Address 1.
            QObject *last = CboPfType->isVisible() ? static_cast<QObject *>(CboPfType) : TxtAcct;
            // With Save disabled, Enter in the last key field simply moves on like Enter in any
            // other box.
            if (watched == last && CmdOK->isEnabled())
                CmdOK->setFocus(Qt::TabFocusReason);
            else
                focusNextChild();
            return true;
        }
        // Keys without text, such as the arrows, pass through. Backspace carries a control
        // character, which is judged Keep and has no upper case, so the box handles it itself.
        if (watched == TxtID && !key->text().isEmpty()) {
            const QChar c = key->text().at(0);
            switch (Portfolios::idKeyVerdict(c)) {
            case Portfolios::IdKey::Refuse:
                Messages::show(QStringLiteral("Apostrophe not allowed in Portfolio ID"),
                               Messages::OkOnly, Messages::Information);
                return true;
            case Portfolios::IdKey::Drop:
                return true;
            case Portfolios::IdKey::Keep:
                if (c.toUpper() != c) {
                    // The capital is inserted in place of the key pressed, and the original key
                    // must be swallowed or both letters would appear. insert() replaces a
                    // selection just as typing does.
                    TxtID->insert(QString(c.toUpper()));
                    return true;
                }
                break;
            }
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == TxtID)
            EventGuard::run([this] { TxtID_LostFocus(); });
        else if (watched == TxtName || watched == TxtAcct) {
            // Name and account lose their outer blanks on leaving the box, and one holding only
            // blanks becomes empty. An unchanged text is not set again.
            auto *box = static_cast<QLineEdit *>(watched);
            if (box->text() != box->text().trimmed())
                box->setText(box->text().trimmed());
        }
    } else if (event->type() == QEvent::FocusIn) {
        // An empty account is stored as one blank, so a loaded record can show just that.
        // Selecting it lets the first key replace it; the delay of 0 waits until the focus change
        // is done, which could otherwise undo the selection.
        if (watched == TxtAcct && !TxtAcct->text().isEmpty() && TxtAcct->text().trimmed().isEmpty())
            QTimer::singleShot(0, TxtAcct, &QLineEdit::selectAll);
        else if (watched == CmdDel)
            m_helpId = 2005;
    }
    return QDialog::eventFilter(watched, event);
}

// Receives the keys the focused control did not use. F1 without HtmlHelp set goes on to the base
// class.
void IDAdd::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && HtmlHelp) {
        Common::ShowHelp(Portfolios::helpTopic(m_helpId));
        return;
    }
    // Escape takes the same way as Exit, through close(), so that closeEvent() runs and clears
    // s_window and the notice.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Turns surplus width into wider boxes. A window at or below the designed width gives a growth of
// 0.
void IDAdd::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (InSetup)
        return;
    // Made wider than its controls (as wide as its caption): the boxes grow and the buttons keep
    // to the right edge, with no empty strip beside them.
    const int designed = Screen::twipsToPixelsX(ButtonLeft + m_shift + ButtonWidth + 2 * LabelLeft);
    const int grow = std::max(0, width() - designed) * Screen::TppX();
    // Placing is repeated only for a new growth, so a change of height alone moves no boxes.
    if (grow != m_grow) {
        m_grow = grow;
        placeControls();
    }
    // Exit sits behind the name box: only Esc reaches it.
    CmdExit->setGeometry(TxtName->geometry());
    CmdExit->lower();
    acctTypes::FlatFrames(this);
}

// Resizing during Form_Load() returned before Exit was placed, so it is put behind the name box
// here as well.
void IDAdd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CmdExit->setGeometry(TxtName->geometry());
    CmdExit->lower();
    if (m_addMode)
        TxtID->setFocus();
}

// Common end for Exit, Escape, the title bar and a finished save or delete.
void IDAdd::closeEvent(QCloseEvent *event)
{
    // Set before anything closes, so that the ID box losing its focus on the way out does not
    // bring up the duplicate message.
    m_closing = true;
    if (s_notice)
        s_notice->close();
    QDialog::closeEvent(event);
    // The window is gone for every caller from now on, though deleted only later.
    if (event->isAccepted() && s_window == this)
        s_window = nullptr;
}
