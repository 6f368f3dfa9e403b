// The window "Recurring Entries": dates, type, frequency, amounts, the OK rules and the run.
#include "transactions/ui/multent.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/typedinput.h"
#include "common/ui/desktoptools.h"
#include "common/ui/formlook.h"
#include "common/ui/formtwips.h"
#include "common/ui/keyfilter.h"
#include "common/ui/windowplace.h"
#include "db/mainformhost.h"
#include "db/state.h"
#include "engine/state.h"
#include "platform/busy.h"
#include "platform/clock.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "platform/ui/screen.h"
#include "transactions/cellcommit.h"
#include "transactions/ui/portf.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

namespace {

// Collects the dates, type, frequency and amounts of a recurring run and hands them to
// Recurring::AddRecurRecs once the user has confirmed. Edits flow through change signals into
// SetOKEnabled, while one event filter handles Enter, the arrow keys and the clean-up when a box
// loses the focus. InSetup mutes the handlers while the form is being filled. Closing passes
// through closeEvent, which leaves its outcome in OpCancelled for the finished handler set up in
// openFrom to read.
constexpr int HelpRecurring = 2102;
constexpr int HelpDateBars = 3035;

using Common::setCtlGeometry;

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

std::optional<int> dateOf(const QLineEdit *box)
{
    // Gives nothing for a text that does not parse as a regional date; callers must handle that
    // case, as a box can hold half-typed text.
    return Common::parseRegionalDate(box->text().trimmed());
}

void setDate(QLineEdit *box, int day)
{
    box->setText(Common::formatDay(day, DateFmt));
}

// "A - Alpha Fund": the portfolio a run writes for, as the window names it.
QString portfolioLabel(const QString &id)
{
    QString label = id.trimmed();
    try {
        dao::Recordset rs = TranDb.openSnapshot(
            QStringLiteral("SELECT [Name] FROM [NameInfo] WHERE [NmeID]=?"), {dao::Value(id)});
        const QString name = rs.eof() ? QString() : rs.field(0).toString().trimmed();
        // A name that equals the ID but for case adds nothing, so ID "FUND" with name "Fund" is
        // shown as "FUND" alone.
        if (!name.isEmpty() && name.compare(label, Qt::CaseInsensitive) != 0)
            label += QStringLiteral(" - ") + name;
    } catch (const dao::DaoError &) {
        // Without its name the ID alone names the portfolio.
    }
    return label;
}

void refuseDate()
{
    Messages::show(QStringLiteral("Invalid Date Entry"), Messages::OkOnly, Messages::Exclamation);
}

void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    // Both roles are set so that the helper serves line edits, which draw with Text, and the combo
    // box, which may draw with ButtonText.
    pal.setColor(QPalette::Text, colour);
    pal.setColor(QPalette::ButtonText, colour);
    w->setPalette(pal);
}

} // namespace

void MultEnt::openFrom(Portf *portf)
{
    // One visible window per Portf. The visibility test matters because a closed window is deleted
    // later, not at once, and can still be found as a child.
    if (auto *open = portf->findChild<MultEnt *>(); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return;
    }
    if (!portf->Grid1->TextMatrix(1, 0).isEmpty()) {
        for (int c = 0; c < portf->Grid1->Cols(); ++c)
            portf->Grid1->setTextMatrix(1, c, QString());
    }
    // Shown beside the transaction window, not modally: under a window manager that gives the
    // keyboard to the window under the pointer, the Record Type list of the modal window closed
    // again as the mouse button came up. The grid is loaded again once the window has closed.
    auto *window = new MultEnt(portf);
    // The window deletes itself after closing, so the finished handler below works with the owner
    // and not with this window.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Turns null if the transaction window is destroyed first, which the handler checks before it
    // touches the grid.
    QPointer<Portf> owner(portf);
    connect(window, &QDialog::finished, portf, EventGuard::guarded([owner] {
                if (!owner || OpCancelled)
                    return;
                try {
                    // Loading the grid reads the database and may throw; the error is shown here
                    // because the handler runs from the event loop, with no caller to catch it.
                    owner->GridLoad();
                } catch (const dao::DaoError &error) {
                    Messages::show(
                        QStringLiteral("Error # %1, %2").arg(error.number()).arg(error.text()),
                        Messages::OkOnly, Messages::NoIcon);
                }
            }));
    window->show();
}

// The portfolio is fixed when the window opens: the run writes for m_pfId, so a later change of
// CurPfID while this window stands beside the others does not redirect it.
MultEnt::MultEnt(QWidget *opener)
    : QDialog(opener), TypedEntries(this), m_pfId(CurPfID), m_pfLabel(portfolioLabel(CurPfID))
{
    setObjectName(QStringLiteral("MultEnt"));
    setWindowTitle(m_pfLabel.isEmpty() ? QStringLiteral("Recurring Entries")
                                       : QStringLiteral("Recurring Entries for ") + m_pfLabel);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    setAutoFillBackground(true);

    const auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    const QString dateTip = QStringLiteral("Up and Down arrow keys may be used to adjust date");
    const auto dateFrame = [&](QGroupBox *&frame, const char *frameName, const QString &caption,
                               QLineEdit *&box, const char *boxName, QScrollBar *&bar,
                               const char *barName, int left) {
        frame = new QGroupBox(caption, this);
        named(frame, frameName);
        // The left position tells the two frames apart: 120 is the beginning date with width 2300,
        // the other gets 2700.
        setCtlGeometry(frame, left, 60, left == 120 ? 2300 : 2700, 720);
        box = new QLineEdit(frame);
        named(box, boxName);
        box->setToolTip(dateTip);
        setCtlGeometry(box, 150, 300, 1650, 315);
        bar = new QScrollBar(Qt::Vertical, frame);
        named(bar, barName);
        bar->setToolTip(dateTip);
        // The value has no meaning as a date. It starts midway so that the bar can move either
        // way, and scrolled looks at the direction of a change alone.
        bar->setRange(-32000, 32000);
        bar->setValue(0);
        bar->setFocusPolicy(Qt::StrongFocus);
        setCtlGeometry(bar, 1830, 270, 255, 375);
    };
    dateFrame(FrmBegDte, "FrmBegDte", QStringLiteral("Beginning Date"), TxtBegDt, "TxtBegDt",
              VscBegDt, "VscBegDt", 120);
    dateFrame(FrmEndDte, "FrmEndDte", QStringLiteral("Ending Date"), TxtEndDt, "TxtEndDt", VscEndDt,
              "VscEndDt", 2540);
    // Holds the text a date box had when it got the focus, so that leaveDate can restore it after
    // an invalid entry.
    TxtDtSav = new QLineEdit(this);
    named(TxtDtSav, "TxtDtSav");
    TxtDtSav->hide();

    FrmType = new QGroupBox(QStringLiteral("Record Type"), this);
    named(FrmType, "FrmType");
    setCtlGeometry(FrmType, 120, 900, 2300, 720);
    CboType = new QComboBox(FrmType);
    named(CboType, "CboType");
    QPalette yellow = CboType->palette();
    yellow.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    yellow.setColor(QPalette::Button, QColor(0xFF, 0xFF, 0xE1));
    CboType->setPalette(yellow);
    setCtlGeometry(CboType, 150, 300, 2000, 315);

    FrmPeriod = new QGroupBox(QStringLiteral("Frequency"), this);
    named(FrmPeriod, "FrmPeriod");
    setCtlGeometry(FrmPeriod, 2540, 900, 2700, 1300);
    // Each row holds the address of a member pointer, as the buttons themselves are created in the
    // loop below.
    const struct
    {
        QRadioButton **option;
        const char *name;
        const char *caption;
    } options[] = {{&OptDaily, "OptDaily", "&Daily"},
                   {&OptWeekly, "OptWeekly", "&Weekly"},
                   {&OptBiWeekly, "OptBiWeekly", "&Biweekly"},
                   {&OptMonthly, "OptMonthly", "&Monthly"},
                   {&OptQuarterly, "OptQuarterly", "&Quarterly"},
                   {&OptYearly, "OptYearly", "&Yearly"}};
    int k = 0;
    for (const auto &o : options) {
        *o.option = new QRadioButton(QString::fromLatin1(o.caption), FrmPeriod);
        named(*o.option, o.name);
        // Fills two columns of three: index 4 falls in the right column (left 1400) with top 300 +
        // 1 * 300 = 600.
        setCtlGeometry(*o.option, k < 3 ? 150 : 1400, 300 + (k % 3) * 300, 1250, 285);
        // A change of choice toggles two buttons, one off and one on; acting on the one switched
        // on handles it once.
        connect(*o.option, &QRadioButton::toggled, this, EventGuard::guarded([this](bool on) {
            if (on && !InSetup)
                setStepFromFrequency();
        }));
        ++k;
    }
    // Matches frequency(), which returns Monthly when none of the other options is checked.
    OptMonthly->setChecked(true);

    const auto amountRow = [&](QLabel *&label, const char *labelName, const QString &caption,
                               QLineEdit *&box, const char *boxName, int top, int width) {
        label = new QLabel(caption, this);
        named(label, labelName);
        setCtlGeometry(label, 120, top + 15, 780, 285);
        box = new QLineEdit(this);
        named(box, boxName);
        setCtlGeometry(box, 960, top, width, 315);
    };
    amountRow(LblAmt, "LblAmt", QStringLiteral("Amount"), TxtAmt, "TxtAmt", 1740, 1460);
    amountRow(LblTax, "LblTax", QStringLiteral("Tax"), TxtTax, "TxtTax", 2140, 1460);
    amountRow(LblMemo, "LblMemo", QStringLiteral("Memo"), TxtMemo, "TxtMemo", 2540, 4280);
    TxtAmt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TxtTax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    CmdOK = new QPushButton(QStringLiteral("&OK"), this);
    named(CmdOK, "CmdOK");
    CmdOK->setDefault(true);
    // Starts disabled; SetOKEnabled decides once the form has been filled.
    CmdOK->setEnabled(false);
    setCtlGeometry(CmdOK, 5400, 165, 1000, 375);
    CmdExit = new QPushButton(QStringLiteral("Exit"), this);
    named(CmdExit, "CmdExit");
    // Keeps this hidden button from becoming the dialog's default and taking Enter.
    CmdExit->setAutoDefault(false);
    CmdExit->hide(); // only Esc reaches it; it would show through the flat frame

    // The key filters first, so that this window's own handling of Enter and the arrow keys,
    // installed after them, sees each key before they do.
    Common::installKeyFilter(TxtAmt, [this] {
        return CboType->currentText() == u"Tax" ? Common::KeySignedAmount
                                                : Common::KeyPositiveAmount;
    });
    Common::installKeyFilter(TxtTax, Common::KeySignedAmount);
    Common::installKeyFilter(TxtBegDt, Common::KeyDate);
    Common::installKeyFilter(TxtEndDt, Common::KeyDate);
    for (QWidget *w : std::initializer_list<QWidget *>{TxtBegDt, TxtEndDt, VscBegDt, VscEndDt,
                                                       CboType, TxtAmt, TxtTax, TxtMemo})
        w->installEventFilter(this);

    setTabOrder(TxtBegDt, VscBegDt);
    setTabOrder(VscBegDt, TxtEndDt);
    setTabOrder(TxtEndDt, VscEndDt);
    setTabOrder(VscEndDt, CboType);
    setTabOrder(CboType, TxtAmt);
    setTabOrder(TxtAmt, TxtTax);
    setTabOrder(TxtTax, TxtMemo);
    setTabOrder(TxtMemo, CmdOK);

    connect(CmdOK, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdOK_Click(); }));
    connect(CmdExit, &QPushButton::clicked, this, EventGuard::guarded([this] { unload(); }));
    // Filling the list in Form_Load changes the index too; InSetup keeps that from clearing the
    // amounts as a user's choice would.
    connect(CboType, &QComboBox::currentIndexChanged, this, EventGuard::guarded([this] {
                if (!InSetup)
                    CboType_Click();
            }));
    // Fires for texts set by code as well, so the arrow keys, the scroll bars and a restored date
    // all bring OK up to date.
    connect(TxtBegDt, &QLineEdit::textChanged, this,
            EventGuard::guarded([this] { SetOKEnabled(); }));
    connect(TxtEndDt, &QLineEdit::textChanged, this,
            EventGuard::guarded([this] { SetOKEnabled(); }));
    connect(TxtAmt, &QLineEdit::textChanged, this,
            EventGuard::guarded([this] { amountChanged(TxtAmt); }));
    connect(TxtTax, &QLineEdit::textChanged, this,
            EventGuard::guarded([this] { amountChanged(TxtTax); }));
    connect(VscBegDt, &QScrollBar::valueChanged, this,
            EventGuard::guarded([this](int value) { scrolled(VscBegDt, value); }));
    connect(VscEndDt, &QScrollBar::valueChanged, this,
            EventGuard::guarded([this](int value) { scrolled(VscEndDt, value); }));

    // Needs the widgets and connections above. markSaved comes after it, once the starting values
    // are in place.
    Form_Load(opener);
    markSaved();
}

void MultEnt::Form_Load(QWidget *opener)
{
    Common::StdFormFonts(this);
    // From here to the end of the method the handlers that test InSetup do nothing, so the
    // starting dates and type do not enable OK or recompute the step.
    InSetup = true;
    m_helpId = HelpRecurring;
    // Zero stands in when there is no main form.
    const int left = MainForm ? MainForm->leftTwips() : 0;
    const int top = (opener ? Common::formTop(opener) : 0) + CaptionH + BorderW;
    WindowPlace::placeOuter(this, left, top, 6520 + 2 * BorderW, 2975 + CaptionH + 2 * BorderW);
    setDate(TxtEndDt, Clock::todayNum());
    setDate(TxtBegDt, 2); // 1 January 1900
    // The step that fits the starting values: one month on from 1 January is 31 days.
    m_step = 31;
    MonAnchor = 0;
    // These texts are more than captions: the code compares with them, and AddRecurRecs stores the
    // first letter as the record type. A changed text needs changes in both places.
    CboType->addItems({QStringLiteral("Balance"), QStringLiteral("Deposit"), QStringLiteral("Fee"),
                       QStringLiteral("Tax"), QStringLiteral("Withdrawal")});
    CboType->setCurrentIndex(0);
    Common::StretchForm(this, 200);
    InSetup = false;
}

Recurring::Frequency MultEnt::frequency() const
{
    using F = Recurring::Frequency;
    if (OptDaily->isChecked())
        return F::Daily;
    if (OptWeekly->isChecked())
        return F::Weekly;
    if (OptBiWeekly->isChecked())
        return F::BiWeekly;
    if (OptQuarterly->isChecked())
        return F::Quarterly;
    if (OptYearly->isChecked())
        return F::Yearly;
    return F::Monthly;
}

void MultEnt::setStepFromFrequency()
{
    const std::optional<int> begin = dateOf(TxtBegDt);
    // Month-based steps depend on the date they start from, so they need a valid beginning date.
    // Without one the fixed steps of 1, 7 and 14 days can still be set, and for the longer
    // frequencies m_step keeps its previous value.
    if (begin)
        m_step = Recurring::NextDtStep(*begin, frequency());
    else if (frequency() == Recurring::Frequency::Daily)
        m_step = 1;
    else if (frequency() == Recurring::Frequency::Weekly)
        m_step = 7;
    else if (frequency() == Recurring::Frequency::BiWeekly)
        m_step = 14;
}

void MultEnt::SetOKEnabled()
{
    if (InSetup)
        return;
    bool enabled = true;
    const std::optional<int> begin = dateOf(TxtBegDt);
    const std::optional<int> end = dateOf(TxtEndDt);
    // The end must lie after the beginning, so equal dates disable OK. A box without a valid date
    // does not: CmdOK_Click refuses it with a message.
    if (begin && end && *end <= *begin)
        enabled = false;
    // A Balance may be zero, for which CmdOK_Click asks first; the other types need an amount
    // before OK can be pressed.
    if (CboType->currentText() != u"Balance" && Common::ParseAmount(TxtAmt->text()) == Currency())
        enabled = false;
    CmdOK->setEnabled(enabled);
}

void MultEnt::CboType_Click()
{
    // Amounts do not carry over to another type, whose rules differ: a negative Tax amount would
    // not be allowed as a Fee.
    TxtAmt->clear();
    TxtTax->clear();
    const bool balance = CboType->currentText() == u"Balance";
    LblTax->setEnabled(balance);
    TxtTax->setEnabled(balance);
    // Called outright because clearing a box that is already empty sends no change signal, and the
    // new type alone can change the answer.
    SetOKEnabled();
}

void MultEnt::amountChanged(QLineEdit *box)
{
    // Removes one character per call and lets the change signal repeat the test: a pasted
    // "12.3456" becomes "12.345", then "12.34", whose tail is empty.
    if (Recurring::hasThirdDecimal(box->text())) {
        QString text = box->text();
        text.chop(1);
        box->setText(text); // runs this again with the shorter text
        box->setCursorPosition(int(text.size()));
        // The nested call made by setText has already updated OK for the shortened text.
        return;
    }
    if (box == TxtAmt)
        SetOKEnabled();
}

void MultEnt::leaveAmount(QLineEdit *box)
{
    // Clears a text that is not a number when the box is left; an empty box is accepted as it is.
    if (!box->text().isEmpty() && !Common::regionalNumber(box->text()))
        box->clear();
}

bool MultEnt::leaveDate(QLineEdit *box)
{
    // A valid entry is written back in DateFmt, whatever accepted form it was typed in.
    if (const std::optional<int> day = dateOf(box)) {
        setDate(box, *day);
    } else {
        refuseDate();
        // TxtDtSav was filled when this box got the focus, so the box returns to the text it had
        // before the edit.
        box->setText(TxtDtSav->text());
        // Back in the box with its text selected: the next keys replace it.
        EventGuard::post(box, [box] {
            box->setFocus();
            box->selectAll();
        });
    }
    // Comes after the box has been normalised or restored, so the step is worked out from the text
    // that stays.
    if (box == TxtBegDt)
        setStepFromFrequency();
    return true;
}

void MultEnt::stepDate(QLineEdit *box, int days)
{
    // A box that holds no date is left as it is, without a message.
    if (const std::optional<int> day = dateOf(box))
        setDate(box, *day + days);
}

void MultEnt::scrolled(QScrollBar *bar, int value)
{
    // A reference into the slot of this bar, so the assignment below remembers the value for its
    // next change; the two bars are tracked apart.
    int &last = m_lastScroll[bar == VscBegDt ? 0 : 1];
    QLineEdit *box = bar == VscBegDt ? TxtBegDt : TxtEndDt;
    // A larger value (the lower arrow) goes back a day, a smaller one forward.
    const int days = value > last ? -1 : 1;
    last = value;
    if (const std::optional<int> day = dateOf(box)) {
        setDate(box, *day + days);
        return;
    }
    refuseDate();
    // Falls back to the dates Form_Load starts with, so the next scroll has a valid date to move
    // from.
    setDate(box, box == TxtBegDt ? 2 : Clock::todayNum());
}

void MultEnt::colourType()
{
    const QString type = CboType->currentText();
    const QColor colour = type == u"Deposit"      ? QColor(0, 0, 255)
                          : type == u"Withdrawal" ? QColor(255, 0, 0)
                                                  : QColor(Qt::black);
    setTextColour(CboType, colour);
}

void MultEnt::enterMoves(QObject *watched)
{
    // Stays null for the scroll bars, and for the memo while OK is disabled; Enter then leaves the
    // focus where it is.
    QWidget *next = nullptr;
    if (watched == CboType) {
        next = TxtAmt;
    } else if (watched == TxtAmt) {
        // The tax box is enabled for a Balance alone, so for other types Enter skips to the memo.
        if (CboType->currentText() == u"Balance") {
            letEventsRun();
            next = TxtTax;
        } else {
            next = TxtMemo;
        }
    } else if (watched == TxtTax) {
        next = TxtMemo;
    } else if (watched == TxtMemo) {
        if (CmdOK->isEnabled())
            next = CmdOK;
    } else if (watched == TxtBegDt) {
        next = TxtEndDt;
    } else if (watched == TxtEndDt) {
        next = CboType;
    }
    if (next)
        next->setFocus();
}

void MultEnt::CmdOK_Click()
{
    const QString type = CboType->currentText();
    const Currency amount = Common::ParseAmount(TxtAmt->text());
    // Repeats what the key filter enforces, since the text can hold a negative number that was not
    // typed key by key.
    if (type != u"Tax" && amount < Currency()) {
        Messages::show(QStringLiteral("Negative amount not allowed"), Messages::OkOnly,
                       Messages::Exclamation);
        TxtAmt->clear();
        TxtAmt->setFocus();
        return;
    }
    // The one limit of every window that writes records (a text past the money range read as
    // 0 would have made records of nothing).
    if (Transactions::overEntryLimit(TxtAmt->text())) {
        Messages::show(Transactions::MaxAmountMessage, Messages::OkOnly, Messages::Information);
        TxtAmt->setFocus();
        TxtAmt->selectAll();
        return;
    }
    MonAnchor = 0;
    // A run never starts from a date box that holds no date.
    const std::optional<int> begin = dateOf(TxtBegDt);
    const std::optional<int> end = dateOf(TxtEndDt);
    // The focus goes to the box at fault, the beginning date first when both are.
    if (!begin || !end) {
        refuseDate();
        (begin ? TxtEndDt : TxtBegDt)->setFocus();
        return;
    }
    // SetOKEnabled holds back a zero amount for the other types, so in practice this question
    // concerns a Balance.
    if (TxtAmt->text().trimmed().isEmpty() || amount == Currency()) {
        if (Messages::show(QStringLiteral("Create ") + type +
                               QStringLiteral(" records with Zero Amount?"),
                           Messages::YesNo, Messages::NoIcon) != Messages::Yes)
            return;
    }
    // Uses the same dates and frequency as the run: daily from day 2 to day 11 gives 10. The
    // question says "approximately" because Balance dates that already have one are skipped.
    const qint64 n = Recurring::recordCount(*begin, *end, frequency());
    const QString forPf = m_pfLabel.isEmpty() ? QString() : QStringLiteral(" for ") + m_pfLabel;
    if (Messages::show(
            QStringLiteral("Create approximately %1 %2 records%3?").arg(n).arg(type, forPf),
            Messages::YesNo, Messages::NoIcon) != Messages::Yes)
        return;

    Recurring::Request request;
    request.pfId = m_pfId;
    request.begin = *begin;
    request.end = *end;
    request.frequency = frequency();
    request.type = type;
    // A text that is no number counts as zero here, as in the checks above.
    request.amount = Common::regionalNumber(TxtAmt->text()).value_or(Currency());
    // For types other than Balance the box was cleared and disabled by CboType_Click, which makes
    // the tax zero.
    request.tax = TxtTax->text().trimmed().isEmpty()
                      ? Currency()
                      : Common::regionalNumber(TxtTax->text()).value_or(Currency());
    request.memo = TxtMemo->text();
    if (const std::optional<QString> failure = Recurring::AddRecurRecs(request)) {
        // Nothing was written; the entries stay for another try.
        Messages::show(*failure, Messages::OkOnly, Messages::Exclamation);
        return;
    }
    unload();
}

void MultEnt::unload()
{
    // Must be set before close(), because closeEvent reads it to tell this close from one by the
    // close box.
    m_programClose = true;
    close();
}

bool MultEnt::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isEnter(key)) {
            enterMoves(watched);
            // Swallows Enter for the watched widgets, so it moves the focus along and does not
            // press the default OK button.
            return true;
        }
        if ((watched == TxtBegDt || watched == TxtEndDt) &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            auto *box = static_cast<QLineEdit *>(watched);
            // Up is a day forward and Down a day back. With an empty box there is nothing to step,
            // and the key goes on to the box.
            if (!box->text().trimmed().isEmpty()) {
                stepDate(box, key->key() == Qt::Key_Up ? 1 : -1);
                return true;
            }
            return false;
        }
    } else if (type == QEvent::FocusIn) {
        if (watched == TxtBegDt || watched == TxtEndDt) {
            auto *box = static_cast<QLineEdit *>(watched);
            TxtDtSav->setText(box->text());
            // Delayed until the current event is done, since a mouse click that gives the focus
            // goes on to place the cursor and would undo the selection. With box as context the
            // call is dropped if the box is gone.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        } else if (watched == VscBegDt || watched == VscEndDt) {
            m_helpId = HelpDateBars;
        } else if (watched == CboType) {
            // The list is black while it has the focus; colourType gives it the colour of its type
            // on leaving.
            setTextColour(CboType, Qt::black);
        }
    } else if (type == QEvent::FocusOut && !m_leaving && isVisible()) {
        m_leaving = true;
        if (watched == TxtBegDt || watched == TxtEndDt)
            leaveDate(static_cast<QLineEdit *>(watched));
        else if (watched == TxtAmt || watched == TxtTax)
            leaveAmount(static_cast<QLineEdit *>(watched));
        else if (watched == CboType)
            colourType();
        m_leaving = false;
    } else if (type == QEvent::MouseButtonPress && watched == TxtAmt) {
        const QString t = CboType->currentText();
        setTextColour(TxtAmt, t == u"Deposit"      ? QColor(0, 0, 255)
                              : t == u"Withdrawal" ? QColor(255, 0, 0)
                                                   : QColor(Qt::black));
    }
    // Whatever was not consumed above continues to the widget, so the boxes still see their own
    // focus and mouse events.
    return QDialog::eventFilter(watched, event);
}

void MultEnt::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && HtmlHelp) {
        Common::ShowHelp(m_helpId == HelpRecurring
                             ? QStringLiteral("Add_Transaction_Data_-_Single_Portfolio")
                             : QString());
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Esc goes through unload, so it counts as a close by the program and the opener reloads
        // its grid.
        unload();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MultEnt::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Skipped while the form is being filled; a later resize places these widgets.
    if (InSetup)
        return;
    // Exit sits behind the "Beginning Date" frame: only Esc reaches it.
    CmdExit->move(FrmBegDte->pos());
    FrmBegDte->raise();
    acctTypes::FlatFrames(this);
}

void MultEnt::closeEvent(QCloseEvent *event)
{
    // Exit, Esc and the close after a run let the caller reload its grid; the close box does not.
    OpCancelled = !m_programClose;
    // Good for one close, so a mark left from unload cannot colour a later one.
    m_programClose = false;
    QDialog::closeEvent(event);
}
