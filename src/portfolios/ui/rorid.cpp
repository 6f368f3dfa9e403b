// The portfolio identification window: its modes, the two pickers, the new ID box and OK.
#include "portfolios/ui/rorid.h"

#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/formlook.h"
#include "common/ui/picker.h"
#include "common/ui/windowplace.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/state.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/screen.h"
#include "platform/ui/waitcursor.h"
#include "portfolios/portfoliorecord.h"
#include "portfolios/ui/idadd.h"
#include "portfolios/wholepf.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// The one open window. The pointer turns null when the window is destroyed, and closeEvent clears
// it even earlier, so a non-null value means the window can still be used.
QPointer<RORID> s_window;

// Takes twips, as all the layout numbers here are, and converts across and down separately because
// the two scales may differ.
void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(Screen::twipsToPixelsX(left), Screen::twipsToPixelsY(top),
                   Screen::twipsToPixelsX(width), Screen::twipsToPixelsY(height));
}

// The modes that only choose a stored portfolio. In them an ID alone enables OK, and Enter or a
// mouse choice can count as OK; the other modes also need a new ID.
bool pickMode(const FuncModeValue &mode)
{
    return mode == Mode::PFChgDel || mode == Mode::ImpUserTranID;
}

// Qt reports the main key as Key_Return and the one on the number pad as Key_Enter.
bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

constexpr int FrameLeft = 120;
constexpr int FrameWidth = 6000;
constexpr int FrameHeight = 1560;
// 120 + 6000 + 150 = 6270 twips, so the OK button moves along when the frame is made wider.
constexpr int OkLeft = FrameLeft + FrameWidth + 150;
constexpr int OkWidth = 1000;

const QString PickTip =
    QStringLiteral("Select Portfolio by clicking on list entry or entering Portfolio ID or "
                   "entering Account No.");

} // namespace

RORID *RORID::instance()
{
    return s_window;
}

// Gives back the window for this mode, reusing an open one of the same mode. It neither loads nor
// shows it: Form_Load has to fill the lists. Deleting a window of another mode empties s_window at
// once, which lets the next test create the new one, and sends no closeEvent, so OpCancelled keeps
// its value.
RORID *RORID::open(const FuncModeValue &mode)
{
    // A window left from another command is none for this one.
    if (s_window && s_window->m_mode.text() != mode.text())
        delete s_window.data();
    if (!s_window)
        s_window = new RORID(mode);
    return s_window;
}

void RORID::unload()
{
    if (s_window) {
        // Set before close(), because close() runs closeEvent straight away and that would
        // otherwise record a cancel.
        s_window->m_programClose = true;
        s_window->close();
    }
}

// Builds all controls and connections but reads no portfolios. Both pickers are made whatever the
// mode; Form_Load later shows the second picker and the new ID box where the mode needs them.
RORID::RORID(const FuncModeValue &mode) : QDialog(nullptr), TypedEntries(this), m_mode(mode)
{
    setObjectName(QStringLiteral("RORID"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    setAutoFillBackground(true);

    const QStringList tips{QStringLiteral("Portfolio ID list sorted in ID order"),
                           QStringLiteral("Portfolio ID list sorted in Name order"),
                           QStringLiteral("Portfolio ID list sorted in Account No. order")};
    // Makes one picker and stores its controls in the members passed by reference. base is 0 for
    // the first picker and 4 for the second, so their sort buttons take OptPf 0 to 2 and 4 to 6,
    // and slots 3 and 7 get no button.
    const auto makePicker = [&](int base, const QString &suffix, QGroupBox *&frame,
                                QComboBox *&combo, QLabel *&lblId, QLineEdit *&id, QLabel *&lblAcct,
                                QLineEdit *&acct, const QStringList &captions,
                                const QString &idCaption, const QString &acctCaption, int top) {
        frame = new QGroupBox(base == 0 ? QStringLiteral("Portfolio Selection")
                                        : QStringLiteral("Portfolio 2 Selection"),
                              this);
        frame->setObjectName(base == 0 ? QStringLiteral("FrmPf") : QStringLiteral("FrmPf2"));
        place(frame, FrameLeft, top, FrameWidth, FrameHeight);
        frame->setAutoFillBackground(true); // covers the Exit button placed behind it
        for (int k = 0; k < 3; ++k) {
            auto *opt = new QRadioButton(captions.at(k), frame);
            opt->setObjectName(QStringLiteral("OptPf%1").arg(base + k));
            opt->setToolTip(tips.at(k));
            // The buttons start at 150, 1650 and 3150 twips; the third is wider for its longer
            // caption.
            place(opt, 150 + k * 1500, 300, k == 2 ? 2200 : 1400, 285);
            OptPf[base + k] = opt;
            // clicked comes from the user and not from setChecked, so choosing the order in code
            // does not refill the list.
            connect(opt, &QRadioButton::clicked, this, EventGuard::guarded([this, base, k] {
                        if (!InSetup)
                            OptPf_Click(base + k);
                    }));
        }
        OptPf[base]->setChecked(true);
        combo = new QComboBox(frame);
        combo->setObjectName(QStringLiteral("CboID") + suffix);
        combo->setToolTip(PickTip);
        QPalette yellow = combo->palette();
        yellow.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
        yellow.setColor(QPalette::Button, QColor(0xFF, 0xFF, 0xE1));
        combo->setPalette(yellow);
        place(combo, 120, 660, FrameWidth - 240, 330);
        lblId = new QLabel(idCaption, frame);
        lblId->setObjectName(QStringLiteral("LblID") + suffix);
        place(lblId, 120, 1110, 1300, 300);
        id = new QLineEdit(frame);
        id->setObjectName(QStringLiteral("TxtID") + suffix);
        id->setMaxLength(3);
        id->setToolTip(PickTip);
        place(id, 1440, 1080, 600, 315);
        lblAcct = new QLabel(acctCaption, frame);
        lblAcct->setObjectName(QStringLiteral("LblAcct") + suffix);
        lblAcct->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(lblAcct, 2100, 1110, 1760, 300);
        acct = new QLineEdit(frame);
        acct->setObjectName(QStringLiteral("TxtAcct") + suffix);
        acct->setMaxLength(15);
        acct->setToolTip(PickTip);
        place(acct, 3900, 1080, 1980, 315);
        // Enter, focus changes and mouse presses in these boxes are handled in eventFilter. A box
        // added here needs a branch there, or its Enter goes on to the dialog.
        for (QWidget *w : std::initializer_list<QWidget *>{combo, id, acct})
            w->installEventFilter(this);
    };
    makePicker(0, QString(), FrmPf, CboID, LblID, TxtID, LblAcct, TxtAcct,
               {QStringLiteral("&ID"), QStringLiteral("&Name"), QStringLiteral("&Account Number")},
               QStringLiteral("Portfolio ID"), QStringLiteral("Account Number"), 60);
    makePicker(4, QStringLiteral("2"), FrmPf2, CboID2, LblID2, TxtID2, LblAcct2, TxtAcct2,
               {QStringLiteral("I&D"), QStringLiteral("Na&me"), QStringLiteral("Acc&ount Number")},
               QStringLiteral("Portfolio ID 2"), QStringLiteral("Account Number 2"),
               60 + FrameHeight + 60);
    FrmPf2->hide();

    LblNew = new QLabel(QStringLiteral("New Portfolio ID"), this);
    LblNew->setObjectName(QStringLiteral("LblNew"));
    LblNew->hide();
    TxtNew = new QLineEdit(this);
    TxtNew->setObjectName(QStringLiteral("TxtNew"));
    TxtNew->setMaxLength(3);
    TxtNew->setToolTip(
        QStringLiteral("Enter ID of portfolio which does not contain transaction records."));
    TxtNew->installEventFilter(this);
    TxtNew->hide();

    CmdOK = new QPushButton(QStringLiteral("O&K"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);
    // Stays off until the text handlers or Form_Load find the entries sufficient.
    CmdOK->setEnabled(false);
    place(CmdOK, OkLeft, 150, OkWidth, 375);
    CmdExit = new QPushButton(QStringLiteral("Exit"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    CmdExit->setAutoDefault(false);
    CmdExit->hide(); // Esc unloads the window; the button would show through the flat frame

    connect(CmdOK, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdOK_Click(); }));
    connect(CmdExit, &QPushButton::clicked, this, EventGuard::guarded([] { unload(); }));
    // This signal also comes when code changes the list, so InSetup has to be set while a change
    // must not reach the boxes.
    connect(CboID, &QComboBox::currentIndexChanged, this, EventGuard::guarded([this] {
                if (!InSetup)
                    CboID_Click();
            }));
    // A choice with the mouse counts as OK, also when it is the line already chosen.
    connect(CboID, &QComboBox::activated, this, EventGuard::guarded([this] {
                // Qt sends currentIndexChanged before activated, so CboID_Click has already run
                // for the new line when OK reads TxtID. The arrow keys send activated too;
                // ClickPicks is off after a key press, so walking through the list does not count
                // as OK.
                if (!InSetup && pickMode(m_mode) && ClickPicks)
                    CmdOK_Click();
            }));
    connect(CboID2, &QComboBox::currentIndexChanged, this, EventGuard::guarded([this] {
                if (!InSetup)
                    Common::SetPfControls2(form());
            }));
    connect(TxtID, &QLineEdit::textChanged, this, EventGuard::guarded([this] { TxtID_Change(); }));
    connect(TxtID2, &QLineEdit::textChanged, this,
            EventGuard::guarded([this] { TxtID2_Change(); }));
    connect(TxtAcct, &QLineEdit::textChanged, this, EventGuard::guarded([this] {
                // With no portfolios listed, nothing can be entered here. clear() sends the signal
                // once more, and the empty text ends it.
                if (CboID->count() == 0 && !TxtAcct->text().isEmpty())
                    TxtAcct->clear();
            }));
    connect(TxtNew, &QLineEdit::textChanged, this,
            EventGuard::guarded([this] { TxtNew_Change(); }));
    // Typed IDs: upper case; blanks dropped in the first ID box and the new ID box.
    for (QLineEdit *box : {TxtID, TxtID2}) {
        // textEdited comes from typing alone, so the setText below does not call this again,
        // though it does run the textChanged handlers. Typing "a 1" gives "A1" in the first box
        // and "A 1" in the second. TxtNew is left out because TxtNew_Change does the same for
        // itself.
        connect(box, &QLineEdit::textEdited, this, EventGuard::guarded([box](const QString &text) {
                    QString id = text.toUpper();
                    if (box->objectName() == QLatin1String("TxtID"))
                        id.remove(QLatin1Char(' '));
                    if (id != text)
                        box->setText(id);
                }));
    }
}

// Bundles pointers to the controls for the shared picker routines. The window keeps ownership, so
// the bundle must not outlive it.
Common::PickerForm RORID::form() const
{
    Common::PickerForm f;
    f.CboID = CboID;
    f.CboID2 = CboID2;
    for (int i = 0; i < 8; ++i)
        f.OptPf[i] = OptPf[i];
    f.TxtID = TxtID;
    f.TxtAcct = TxtAcct;
    f.TxtID2 = TxtID2;
    f.TxtAcct2 = TxtAcct2;
    return f;
}

// Prepares the window for its mode: sort order, captions, extra boxes, lists, then the place on
// the screen. False means the list is empty; the user has then been told and OpCancelled is set,
// so the caller must not go on.
bool RORID::Form_Load()
{
    Common::StdFormFonts(this);
    bool ok = false;
    int order = Settings::getSetting(QStringLiteral("IDNameAcct"), QStringLiteral("0")).toInt(&ok);
    // A stored value that is no number or lies outside 0 to 2, such as "7", falls back to ID
    // order.
    if (!ok || order < 0 || order > 2)
        order = 0;
    InSetup = true;
    OptPf[order]->setChecked(true);
    InSetup = false;

    const Portfolios::RoridMode &mode = Portfolios::roridMode(m_mode);
    setWindowTitle(mode.caption);
    m_helpId = mode.helpContext;
    if (m_mode == Mode::PFMerge) {
        TxtNew->setToolTip(QStringLiteral(
            "Enter Portfolio ID of portfolio that contains no transaction records."));
        FrmPf2->show();
        InSetup = true;
        // The second picker starts in the same order as the first; its buttons sit four places
        // further on.
        OptPf[order + 4]->setChecked(true);
        InSetup = false;
        // The frame's caption lives on the label the look laid over it (the frame's own title
        // is a blank); a restyled frame keeps it so.
        if (FrmPf->title().trimmed().isEmpty()) {
            acctTypes::ReplaceLblCaption(this, QStringLiteral("Portfolio Selection"),
                                         QStringLiteral("Portfolio 1 Selection"));
            for (QLabel *label : FrmPf->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
                // The new caption is longer than the one the label was sized for and would be cut
                // off.
                if (label->text() == QLatin1String(" Portfolio 1 Selection "))
                    label->adjustSize();
            }
        } else {
            FrmPf->setTitle(QStringLiteral("Portfolio 1 Selection"));
        }
        LblID->setText(QStringLiteral("Portfolio ID 1"));
        LblAcct->setText(QStringLiteral("Account Number 1"));
    }
    if (!mode.newLabel.isEmpty()) {
        LblNew->setText(mode.newLabel);
        LblNew->show();
        TxtNew->show();
        const QWidget *above = mode.secondPicker ? FrmPf2 : FrmPf;
        // Qt's bottom() is the last pixel row inside the frame, so one more gives the edge. That
        // is turned back into twips, with 60 twips of space below it.
        const int top = (above->geometry().bottom() + 1) * Screen::TppY() + 60;
        place(TxtNew, 2000, top, 700, 315);
        place(LblNew, FrameLeft + 120, top + 30, 1800, 300);
        if (m_mode == Mode::PFReName)
            LblNew->setToolTip(QStringLiteral("Enter ID of renamed portfolio."));
    }
    if (mode.secondPicker)
        Common::FillPfLists(form(), CboID2, QString(), LastPfID);
    Common::FillPfLists(form(), CboID, QString(), LastPfID);
    if (m_mode == Mode::ImpUserTranID)
        CmdOK->setEnabled(!TxtID->text().trimmed().isEmpty());

    // Placement: at the main window's left edge, below its toolbar, inside the screen.
    int width = OkLeft + OkWidth + FrameLeft + 2 * BorderW;
    int left = MainForm ? MainForm->leftTwips() : 0;
    // Moves the window left when it would stick out on the right. With ScreenW 15360, a width of
    // 7510 and the main window at 9000, only 6360 is left, so the window goes to 7850. A negative
    // result on a narrow screen becomes 0 when the window is placed.
    if (ScreenW - left < width)
        left = ScreenW - width;
    if (ScreenW - left < width)
        width = ScreenW - left;
    const int top = (MainForm ? MainForm->topTwips() : 0) + BorderW + 2 * CaptionH + MainTopOff;
    // Finds the lowest control in use, which sets the height. isHidden() is needed here because
    // isVisible() is false for every child until the window itself is shown.
    const QWidget *bottom =
        TxtNew->isHidden() ? FrmPf2->isHidden() ? static_cast<QWidget *>(FrmPf) : FrmPf2 : TxtNew;
    const int height = (bottom->geometry().bottom() + 1) * Screen::TppY();
    WindowPlace::placeOuter(this, std::max(0, left), top, width,
                            height + CaptionH + 2 * BorderW + 120);

    if (CboID->count() == 0) {
        Messages::show(QStringLiteral("No Portfolio ID Entries"), Messages::OkOnly,
                       Messages::Information);
        OpCancelled = true;
        return false;
    }
    return true;
}

// Refills the list of the picker whose button was clicked. The ID in its box goes through LastPfID
// into the refill. The order is stored for the first picker alone, and Form_Load applies it to
// both.
void RORID::OptPf_Click(int index)
{
    if (index < 3) {
        Settings::saveSetting(QStringLiteral("IDNameAcct"), QString::number(index));
        LastPfID = TxtID->text();
        Common::FillPfLists(form(), CboID, QString(), LastPfID);
    } else {
        LastPfID = TxtID2->text();
        Common::FillPfLists(form(), CboID2, QString(), LastPfID);
    }
}

void RORID::CboID_Click()
{
    Common::SetPfControls(form());
}

// Runs for typed text and for text set by code. OK is switched off first and comes back on only if
// this ID passes: in the pick modes any non-blank text does, since the look-up follows on Enter or
// on leaving the box, while the other modes look the ID up at once.
void RORID::TxtID_Change()
{
    CmdOK->setEnabled(false);
    if (CboID->count() == 0) {
        // clear() calls this method again; the second call finds the box empty and stops.
        if (!TxtID->text().isEmpty())
            TxtID->clear();
        return;
    }
    CmdOK->setEnabled(!TxtID->text().trimmed().isEmpty());
    if (pickMode(m_mode))
        return;
    // Undoes the line above for the modes that need a new ID: OK has to wait for DupOK or MergeOK.
    CmdOK->setEnabled(false);
    MODULE1::SeekNameInfo(TxtID->text().trimmed());
    if (PfNotFound)
        return;
    if (m_mode == Mode::PFMerge)
        MergeOK();
    else
        DupOK();
}

// Runs when an ID box loses the focus. base selects the sort buttons that tell how the list's line
// is laid out. An ID equal to the listed one needs no work, and a blank box may be left, so that
// the user can go on to the account number.
void RORID::leaveIdBox(QLineEdit *box, QComboBox *combo, int base)
{
    const QString id = box->text().trimmed();
    const QString listed = GetID(combo, OptPf[base], OptPf[base + 1]);
    if (id == listed || id.isEmpty())
        return;
    if (base == 0 && pickMode(m_mode))
        CmdOK->setEnabled(true);
    try {
        MODULE1::SeekNameInfo(id);
        if (PfNotFound) {
            CmdOK->setEnabled(false);
            showInfo(QStringLiteral("Portfolio ID ") + box->text() +
                     QStringLiteral(" is not in database."));
            // Puts back the ID of the line still chosen in the list. The setText runs the box's
            // change handler, which decides about OK again for that ID.
            box->setText(listed);
            box->setFocus();
        } else {
            MODULE1::ChkCboID(form(), combo, box);
        }
    } catch (const dao::DaoError &) {
        // A failed look-up skips the step.
    }
}

// OK goes off at every change, so an ID that is not found leaves it off. The second box counts in
// PFMerge alone.
void RORID::TxtID2_Change()
{
    CmdOK->setEnabled(false);
    MODULE1::SeekNameInfo(TxtID2->text().trimmed());
    if (!PfNotFound && m_mode == Mode::PFMerge)
        MergeOK();
}

void RORID::TxtAcct_Enter()
{
    MODULE1::ChkAcctNum(form(), CboID, TxtID, TxtAcct);
    // Copied at once, because moving the focus below runs the leave handlers, which can look up
    // again and change PfNotFound.
    const bool found = !PfNotFound;
    OpCancelled = false;
    if (found && pickMode(m_mode)) {
        CmdOK->setFocus();
        // With exactly one record in BalRs the choice is clear and OK runs at once. Otherwise the
        // focus waits on OK for the user to confirm.
        if (BalRs.isOpen() && BalRs.recordCount() == 1)
            CmdOK_Click();
    }
}

// Looks up the second picker's account number. The first matching record supplies the ID, and the
// focus moves on to the new ID. A blank or unknown number ends in SetPfControls2, after a message
// if it was unknown.
void RORID::ChkAcct2()
{
    const QString account = TxtAcct2->text().trimmed();
    if (!account.isEmpty()) {
        BalRs = TranDb.openSnapshot(QStringLiteral("SELECT * FROM [NameInfo] WHERE [Account] = ?"),
                                    {TxtAcct2->text()});
        if (!BalRs.eof()) {
            TxtID2->setText(BalRs.fieldText(0));
            MODULE1::ChkCboID(form(), CboID2, TxtID2);
            TxtNew->setFocus();
            return;
        }
        Messages::show(QStringLiteral("Account Number ") + account + QStringLiteral(" not found."),
                       Messages::OkOnly, Messages::Exclamation);
    }
    Common::SetPfControls2(form());
}

// Reads the ID out of the chosen line, whose layout depends on the sort order. The two buttons
// passed are those for ID and Name; if neither is checked, the order is by account.
QString RORID::GetID(const QComboBox *combo, const QRadioButton *optA, const QRadioButton *optB)
{
    const QString line = combo->currentText();
    Common::PfListOrder order = Common::PfListOrder::Account;
    if (optA->isChecked())
        order = Common::PfListOrder::ID;
    else if (optB->isChecked())
        order = Common::PfListOrder::Name;
    if (order == Common::PfListOrder::Account)
        return line.mid(43, 3).trimmed();
    return Common::pickerLineID(line, order).trimmed();
}

void RORID::TxtNew_Change()
{
    if (InSetup)
        return;
    // Typing "a b" becomes "AB". The clean text passes this test in the nested call, which then
    // runs CheckOK, so the outer call can return.
    const QString id = TxtNew->text().toUpper().remove(QLatin1Char(' '));
    if (id != TxtNew->text()) {
        TxtNew->setText(id); // runs this again with the clean text
        return;
    }
    CheckOK();
}

// Sets OK on or off for the current boxes, whereas DupOK and MergeOK can only switch it on.
void RORID::CheckOK()
{
    CmdOK->setEnabled(Portfolios::checkOK(m_mode, TxtID->text(), TxtID2->text(), TxtNew->text()));
}

// Leaves OK alone on failure and relies on TxtID_Change having switched it off before.
void RORID::DupOK()
{
    QString message;
    const bool ok = Portfolios::dupOK(m_mode, TxtID->text(), TxtNew->text(), &message);
    if (!message.isEmpty())
        showInfo(message);
    if (ok)
        CmdOK->setEnabled(true);
}

// Both ID boxes' change handlers end here when their ID is found, each having switched OK off
// first.
void RORID::MergeOK()
{
    QString message;
    const bool ok = Portfolios::mergeOK(TxtID->text(), TxtID2->text(), TxtNew->text(), &message);
    if (!message.isEmpty())
        showInfo(message);
    if (ok)
        CmdOK->setEnabled(true);
}

// The pick modes store nothing from these boxes, so changed text there does not count as an entry
// that could be lost.
bool RORID::holdsTypedEntries() const
{
    return !pickMode(m_mode) && boxesChanged();
}

void RORID::CmdOK_Click()
{
    MODULE1::SeekNameInfo(TxtID->text());
    // Brings the ID to exactly three upper case characters, so "a1" becomes "A1 " with a trailing
    // blank.
    const QString id = TxtID->text().toUpper().leftJustified(3, QLatin1Char(' '), true);
    if (m_mode == Mode::ImpUserTranID) {
        // The chosen ID is handed over in CurPfID. The window is hidden rather than sent through
        // unload(), and a modal one also gets the Accepted result.
        CurPfID = id;
        hide();
        if (isModal())
            done(Accepted);
        return;
    }
    if (m_mode == Mode::PFChgDel) {
        // Only a stored portfolio can be changed: one gone meanwhile leaves the list refilled.
        if (PfNotFound) {
            Common::FillPfLists(form(), CboID, QString(), QString());
            return;
        }
        CurPfID = id;
        // Keeps list signals from counting as another OK meanwhile. Focus in the list or
        // activation of the window turns it on again.
        ClickPicks = false;
        if (!IDAdd::showChange())
            return;
        // showChange() is modal, so this window may have been closed before it returned. Then this
        // object may be gone and no member may be touched.
        if (!s_window)
            return;
        LastPfID.clear();
        // The portfolio may have been changed or deleted, so the list is read again.
        Common::FillPfLists(form(), CboID, QString(), CurPfID);
        return;
    }
    if (m_mode == Mode::PFDup)
        DupPf();
    else if (m_mode == Mode::PFReName)
        RenamePf();
    else if (m_mode == Mode::PFMerge)
        MergePf();
}

void RORID::DupPf()
{
    const QString source = TxtID->text();
    const QString target = TxtNew->text();
    std::optional<QString> failure;
    {
        // The block ends the wait cursor before a message is shown.
        const WaitCursor busy;
        failure = Portfolios::duplicatePortfolio(source, target);
    }
    if (failure) {
        // The boxes keep their contents after a failure, so the user can correct them and try
        // again.
        Messages::show(*failure, Messages::OkOnly, Messages::Exclamation);
        return;
    }
    showInfo(QStringLiteral("Portfolio ") + source.trimmed() +
             QStringLiteral(" records have been copied to Portfolio ") + target.trimmed());
    TxtNew->clear();
    LastPfID = TxtID->text();
    Common::FillPfLists(form(), CboID, QString(), LastPfID);
    // Changing the boxes above runs their handlers, which may touch OK; it ends switched off
    // because there is no new ID any more.
    CmdOK->setEnabled(false);
    markSaved();
}

void RORID::RenamePf()
{
    // Both IDs are copied first, because the message and the clearing of TxtNew come after the
    // change in the database.
    const QString oldId = TxtID->text();
    const QString newId = TxtNew->text();
    const WaitCursor busy;
    if (const std::optional<QString> failure = Portfolios::renamePortfolio(oldId, newId)) {
        Messages::show(*failure, Messages::OkOnly, Messages::Exclamation);
        return;
    }
    showInfo(QStringLiteral("Portfolio ") + oldId.trimmed() +
             QStringLiteral(" has been changed to ") + newId.trimmed());
    TxtNew->clear();
    Common::FillPfLists(form(), CboID, QString(), LastPfID);
    markSaved();
}

// Checks, asks, then merges, so nothing is written before the user has agreed. A refusal or any
// answer but Yes leaves the boxes as they were.
void RORID::MergePf()
{
    const QString id1 = TxtID->text();
    const QString id2 = TxtID2->text();
    const QString newId = TxtNew->text();
    // Both histories must have a first Balance; a source without one is refused up front.
    if (const std::optional<QString> refusal = Portfolios::mergeRefusal(id1, id2)) {
        Messages::show(*refusal, Messages::OkOnly, Messages::Exclamation);
        return;
    }
    const Messages::Answer answer = Messages::show(
        QStringLiteral("A new portfolio ") + newId +
            QStringLiteral(" containing all the non-Balance records of the merged portfolios will "
                           "be created.") +
            QStringLiteral("  The new portfolio will also contain Balance records for those dates "
                           "when both portfolios individually contained Balance records.  "
                           "Continue ?"),
        Messages::YesNo, Messages::Question, Messages::DefaultSecond);
    if (answer != Messages::Yes)
        return;
    std::optional<QString> failure;
    {
        const WaitCursor busy;
        failure = VNCOM::MergePf(id1, id2, newId);
    }
    if (failure) {
        Messages::show(*failure, Messages::OkOnly, Messages::Exclamation);
        return;
    }
    CmdOK->setEnabled(false);
    showInfo(QStringLiteral("Operation complete"));
    // Must come before TxtNew is cleared. The merged portfolio becomes the first one for a further
    // merge: after A and B into C, the boxes are ready for C and another.
    TxtID->setText(TxtNew->text());
    TxtID2->setFocus();
    TxtNew->clear();
    markSaved();
}

QString RORID::FirstRec(const QString &PfId)
{
    return Portfolios::FirstRec(PfId);
}

void RORID::showInfo(const QString &message)
{
    Messages::show(message, Messages::OkOnly, Messages::Information);
}

// Sees the boxes' events before the boxes do. Enter in a known box is used up here, so it does not
// also press the default button; the other events are acted on and then passed along.
bool RORID::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A choice made by keyboard must not count as OK, so a key press in the list turns that
        // off until the list gets the focus or the window is activated again.
        if (watched == CboID && key->key() != 0)
            ClickPicks = false;
        if (isEnter(key)) {
            // The boxes' Enter reads the portfolio records: guarded as a handler is.
            bool used = true;
            EventGuard::run([&] {
                if (watched == CboID) {
                    if (m_mode == Mode::PFMerge)
                        CboID2->setFocus();
                    else if (pickMode(m_mode))
                        CmdOK->setFocus();
                    else
                        TxtNew->setFocus();
                } else if (watched == CboID2) {
                    TxtNew->setFocus();
                } else if (watched == TxtID) {
                    if (!TxtID->text().trimmed().isEmpty()) {
                        // Set beforehand, so that a result left by an earlier look-up is not taken
                        // for this one.
                        PfNotFound = true;
                        const bool found = MODULE1::ChkCboID(form(), CboID, TxtID);
                        if (found && pickMode(m_mode)) {
                            CmdOK_Click();
                            // Leaves the lambda only; the filter still goes on to report the key
                            // as used.
                            return;
                        }
                        // Moves to the next box this mode shows: the second ID for PFMerge,
                        // otherwise the new ID.
                        if (TxtID2->isVisible())
                            TxtID2->setFocus();
                        else if (TxtNew->isVisible())
                            TxtNew->setFocus();
                    }
                } else if (watched == TxtID2) {
                    if (!TxtID2->text().trimmed().isEmpty()) {
                        PfNotFound = true;
                        MODULE1::ChkCboID(form(), CboID2, TxtID2);
                        TxtNew->setFocus();
                    }
                } else if (watched == TxtAcct) {
                    if (!TxtAcct->text().trimmed().isEmpty())
                        TxtAcct_Enter();
                } else if (watched == TxtAcct2) {
                    ChkAcct2();
                } else if (watched == TxtNew) {
                    // The first Enter only moves to OK; a second one there starts the work.
                    if (CmdOK->isEnabled())
                        CmdOK->setFocus();
                } else {
                    used = false;
                }
            });
            return used || QDialog::eventFilter(watched, event);
        }
    } else if (type == QEvent::FocusIn) {
        if (watched == CboID) {
            ClickPicks = true;
        } else if (watched == TxtAcct || watched == TxtAcct2) {
            // Remembered so that leaving the box can tell whether the number was changed.
            AcctOnEntry = static_cast<QLineEdit *>(watched)->text().trimmed();
            // Delayed until the current event is finished, because the mouse press that gave the
            // focus would otherwise place the cursor and drop the selection.
            QTimer::singleShot(0, static_cast<QLineEdit *>(watched), &QLineEdit::selectAll);
        } else if (watched == TxtID || watched == TxtID2 || watched == TxtNew) {
            QTimer::singleShot(0, static_cast<QLineEdit *>(watched), &QLineEdit::selectAll);
        }
    } else if (type == QEvent::FocusOut && isVisible()) {
        EventGuard::run([&] {
            if (watched == TxtID)
                leaveIdBox(TxtID, CboID, 0);
            else if (watched == TxtID2)
                leaveIdBox(TxtID2, CboID2, 4);
            else if (watched == TxtAcct) {
                // Looks up again only if the number changed or no ID is there yet, so tabbing
                // through an unchanged box costs nothing.
                if (TxtAcct->text().trimmed() != AcctOnEntry || TxtID->text().trimmed().isEmpty()) {
                    if (!TxtAcct->text().trimmed().isEmpty()) {
                        MODULE1::ChkAcctNum(form(), CboID, TxtID, TxtAcct);
                        OpCancelled = false;
                    }
                    InSetup = false;
                }
            } else if (watched == TxtAcct2) {
                if (TxtAcct2->text().trimmed() != AcctOnEntry ||
                    TxtID2->text().trimmed().isEmpty()) {
                    ChkAcct2();
                    InSetup = false;
                }
            }
        });
    } else if (type == QEvent::MouseButtonPress) {
        if (watched == TxtAcct) {
            // A click into the account box starts a new search. Clearing the ID as well runs
            // TxtID_Change, which switches OK off.
            TxtAcct->clear();
            TxtID->clear();
        } else if (watched == TxtAcct2) {
            TxtAcct2->clear();
            TxtID2->clear();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RORID::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && HtmlHelp) {
        Common::ShowHelp(Portfolios::helpTopic(m_helpId));
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Goes through unload() instead of QDialog's own Esc handling, so OpCancelled stays as it
        // is.
        unload();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RORID::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Form_Load sets InSetup for short stretches, and the frames are left alone during them.
    if (InSetup)
        return;
    // Exit sits behind the selection frame: only Esc reaches it.
    CmdExit->setGeometry(FrmPf->x(), FrmPf->y(), CmdExit->sizeHint().width(),
                         CmdExit->sizeHint().height());
    FrmPf->raise();
    acctTypes::FlatFrames(this);
}

void RORID::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first list has the keys when the window opens, unless the user clicks into a box
    // before the window manager has activated it. Activated again later (a message closed, the
    // pointer back from another window) the window keeps the box the user is in: the keys
    // typed next belong there, not in the list.
    CboID->setFocus();
}

void RORID::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Coming back to the window, for example after a message, makes a mouse choice count as OK
    // again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ClickPicks = true;
}

void RORID::closeEvent(QCloseEvent *event)
{
    // An unload the program did not ask for (the close box, the session's end) is a cancel;
    // Exit, Esc and the menu commands unload through unload().
    if (!m_programClose)
        OpCancelled = true;
    // Reset in case the close is refused: the next close by the user must count as a cancel again.
    m_programClose = false;
    QDialog::closeEvent(event);
    // Gone for every caller from now on, though deleted only later: the next opening makes a
    // new window instead of reusing one that is about to be deleted.
    if (event->isAccepted() && s_window == this)
        s_window = nullptr;
}
