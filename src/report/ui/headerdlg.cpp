// The Report Setup dialog.
#include "report/ui/headerdlg.h"

#include "app/state.h"
#include "common/ui/controltable.h"
#include "common/ui/desktoptools.h"
#include "common/ui/keyfilter.h"
#include "common/ui/prtsetup.h"
#include "entry/state.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "report/state.h"
#include "report/titles.h"
#include "report/ui/rpttitle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString LinesTip =
    QStringLiteral("Select number of Report Title lines to place on printed report.");
const QString MarginTip = QStringLiteral("Use to increase width of left margin.");
const QString FontTip = QStringLiteral("Printer Font settings and options do not apply if  'Print "
                                       "to file' is selected on Print window.");

// An empty box or text that is no number gives 0, because toInt returns 0 when it fails; the
// callers therefore need no check for a box the user has just cleared.
int numberOf(const QLineEdit *box)
{
    return box->text().trimmed().toInt();
}

// Counted afresh at each call, since the title can gain or lose rows while the dialog is open,
// through editTitles.
int titleRowCount()
{
    return int(ReportTitles::rows().size());
}

} // namespace

// Builds the controls, lays them out, fills them from the settings and only then connects the
// signals. The order matters: marginKey reads m_width, and the first fill calls marginChanged and
// linesChanged by hand because no textChanged connection exists yet. The report width picks both
// the margin setting and the printer font that is shown.
HeaderDlg::HeaderDlg(int width, QWidget *parent) : QDialog(parent), m_width(width)
{
    setObjectName(QStringLiteral("HeaderDlg"));
    setWindowTitle(QStringLiteral("Report Setup"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    setAutoFillBackground(true);
    // Read before this dialog is shown, so the active window is still the one it opens over. It is
    // null when no window of the application is active, and the icon is then left alone.
    if (QWidget *active = QApplication::activeWindow())
        setWindowIcon(active->windowIcon());

    // The controls in their order of creation; the layouts below place them.
    using K = Common::ControlKind;
    // The captions need no members: buildControls fills these pointers, and after that only the
    // layouts below use them.
    QLabel *linesCaption = nullptr;
    QLabel *pagesCaption = nullptr;
    QLabel *placementCaption = nullptr;
    QLabel *marginCaption = nullptr;
    QLabel *fontCaptions[4] = {};
    Common::buildControls(
        this,
        {
            {FrmRptTitle, "FrmRptTitle", K::Frame, "Report Title"},
            {TxtLines, "TxtLines", K::Text, "0", {}, LinesTip, "", Common::Start::maxLength(2)},
            {SpinHdrUp, "SpinHdrUp", K::Tool},
            {SpinHdrDown, "SpinHdrDown", K::Tool},
            {CboPages, "CboPages", K::Combo},
            {CboOrient, "CboOrient", K::Combo},
            {CmdEdit, "CmdEdit", K::Button, "&Edit Report Title"},
            {linesCaption, "", K::Label, "Lines"},
            {pagesCaption, "", K::Label, "Pages"},
            {placementCaption, "", K::Label, "Placement"},
            {TxtMargin, "TxtMargin", K::Text, "0", {}, MarginTip, "", Common::Start::maxLength(2)},
            {SpinMarginUp, "SpinMarginUp", K::Tool},
            {SpinMarginDown, "SpinMarginDown", K::Tool},
            {marginCaption, "", K::Label, "Left Margin Adjustment"},
            {ChKPgBrk, "ChKPgBrk", K::Check, "&Page Break on Portfolio"},
            {FrmFont, "FrmFont", K::Frame, "Printer Font", {}, FontTip},
            {LblName, "LblName", K::Label, "", {}, FontTip},
            {LblItalic, "LblItalic", K::Label, "", {}, FontTip},
            {LblBold, "LblBold", K::Label, "", {}, FontTip},
            {LblSize, "LblSize", K::Label, "", {}, FontTip},
            {OptChg[0], "OptChg0", K::Option, "&Change Font Setting", {}, FontTip},
            {OptChg[1],
             "OptChg1",
             K::Option,
             "&Use Current Font Setting",
             {},
             FontTip,
             "",
             Common::Start::Checked},
            {fontCaptions[0], "", K::Label, "Name", {}, FontTip},
            {fontCaptions[1], "", K::Label, "Italic/Oblique", {}, FontTip},
            {fontCaptions[2], "", K::Label, "Bold", {}, FontTip},
            {fontCaptions[3], "", K::Label, "Size", {}, FontTip},
            {CmdOK, "CmdOK", K::Button, "&OK"},
            {CmdCancel, "CmdCancel", K::Button, "&Cancel"},
        });

    // The two numbers, each with its spin buttons beside it.
    for (QLineEdit *box : {TxtLines, TxtMargin}) {
        box->setFixedWidth(34);
        Common::installKeyFilter(box, Common::KeyWholeNumber);
        // Qt asks the filter installed last first, so the dialog's own eventFilter gets Up and
        // Down before any filter put on the box earlier.
        box->installEventFilter(this);
    }
    // The returned layout has no owner until the caller adds it to a row; the row's own layout
    // then takes it over together with its buttons.
    const auto spinButtons = [](QToolButton *up, QToolButton *down) {
        up->setArrowType(Qt::UpArrow);
        down->setArrowType(Qt::DownArrow);
        auto *box = new QVBoxLayout;
        box->setSpacing(0);
        for (QToolButton *button : {up, down}) {
            button->setFixedSize(18, 11);
            box->addWidget(button);
        }
        return box;
    };
    // The chosen indexes, not the texts, are passed on in RptPagesOpt, so the order of the entries
    // carries meaning: 0 is All Pages and 3 First Page, and in the next list 0 is Centered and 1
    // Left Justified. A new entry belongs at the end.
    CboPages->addItems({QStringLiteral("All Pages"), QStringLiteral("Even Pages"),
                        QStringLiteral("Odd Pages"), QStringLiteral("First Page")});
    CboOrient->addItems({QStringLiteral("Centered"), QStringLiteral("Left Justified")});
    ChKPgBrk->setVisible(AskRptSetup);
    CmdOK->setDefault(true);

    auto *titleGrid = new QGridLayout(FrmRptTitle);
    auto *linesRow = new QHBoxLayout;
    linesRow->setSpacing(1);
    linesRow->addWidget(TxtLines);
    linesRow->addLayout(spinButtons(SpinHdrUp, SpinHdrDown));
    linesRow->addStretch();
    titleGrid->addWidget(linesCaption, 0, 0);
    titleGrid->addLayout(linesRow, 0, 1);
    titleGrid->addWidget(pagesCaption, 0, 2);
    titleGrid->addWidget(CboPages, 0, 3);
    titleGrid->addWidget(placementCaption, 1, 2);
    titleGrid->addWidget(CboOrient, 1, 3);
    titleGrid->addWidget(CmdEdit, 1, 0, 1, 2);

    auto *marginRow = new QHBoxLayout;
    marginRow->setSpacing(1);
    marginRow->addWidget(marginCaption);
    marginRow->addSpacing(6);
    marginRow->addWidget(TxtMargin);
    marginRow->addLayout(spinButtons(SpinMarginUp, SpinMarginDown));
    marginRow->addStretch();

    auto *fontGrid = new QGridLayout(FrmFont);
    QLabel *values[] = {LblName, LblItalic, LblBold, LblSize};
    for (int i = 0; i < 4; ++i) {
        fontGrid->addWidget(fontCaptions[i], i, 0);
        fontGrid->addWidget(values[i], i, 1);
    }
    // Rows 0 to 3 hold the four font values, so the two choices go to rows 4 and 5, each across
    // both columns.
    for (int i = 0; i < 2; ++i)
        fontGrid->addWidget(OptChg[i], 4 + i, 0, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FrmRptTitle);
    layout->addLayout(marginRow);
    layout->addWidget(ChKPgBrk);
    layout->addWidget(FrmFont);
    layout->addSpacing(7);
    layout->addLayout(buttons);
    // The dialog keeps to the size its layout asks for, so it closes up when the page break box is
    // hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The values come back from the settings; pages, placement and the choices start afresh.
    RptPgBreak = false;
    TxtMargin->setText(Settings::getSetting(marginKey(), QStringLiteral("0")));
    // Called by hand, as the box is not connected yet: a stored negative margin becomes 0.
    marginChanged();
    // The title lines to print: the count chosen last, else the whole title (a title that was
    // written prints unless the user asks for fewer lines).
    if (titleRowCount() == 0)
        TxtLines->setText(QStringLiteral("0"));
    else
        TxtLines->setText(
            Settings::getSetting(QStringLiteral("Heading"), QString::number(titleRowCount())));
    // Cuts a stored count down to the present title without a message, because the dialog is not
    // visible yet: a stored 6 with a title of 4 rows shows 4.
    linesChanged();
    // Index 3 is First Page, the choice the dialog starts with each time.
    CboPages->setCurrentIndex(3);
    CboOrient->setCurrentIndex(0);
    TxtLines->selectAll();

    const QFont font = VNCOM::storedReportFont(width);
    QString name = Settings::getSetting(VNCOM::fontKey(QStringLiteral("FontName"), width),
                                        QStringLiteral("Courier"));
    // Shortened for the label alone; the stored font name is not touched.
    if (name == QLatin1String("Lucida Sans Typewriter"))
        name = QStringLiteral("Lucida Sans Typewr.");
    LblName->setText(name);
    LblItalic->setText(font.italic() ? QStringLiteral("True") : QStringLiteral("False"));
    LblBold->setText(font.bold() ? QStringLiteral("True") : QStringLiteral("False"));
    LblSize->setText(QString::number(font.pointSizeF()));

    // Connected after the first fill, so that the setText calls above do not run these handlers.
    connect(TxtLines, &QLineEdit::textChanged, this,
            EventGuard::guarded([this] { linesChanged(); }));
    connect(TxtMargin, &QLineEdit::textChanged, this,
            EventGuard::guarded([this] { marginChanged(); }));
    connect(SpinHdrUp, &QToolButton::clicked, this,
            EventGuard::guarded([this] { step(TxtLines, 1); }));
    connect(SpinHdrDown, &QToolButton::clicked, this,
            EventGuard::guarded([this] { step(TxtLines, -1); }));
    connect(SpinMarginUp, &QToolButton::clicked, this,
            EventGuard::guarded([this] { step(TxtMargin, 1); }));
    connect(SpinMarginDown, &QToolButton::clicked, this,
            EventGuard::guarded([this] { step(TxtMargin, -1); }));
    connect(CmdEdit, &QPushButton::clicked, this, EventGuard::guarded([this] { editTitles(); }));
    // m_ok must be set before accept, which runs done at once, and done reads it to tell OK from
    // Cancel.
    connect(CmdOK, &QPushButton::clicked, this, EventGuard::guarded([this] {
                m_ok = true;
                accept();
            }));
    // Cancel, Esc and the close box all end in reject and so in done with m_ok still false.
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Blocks until the dialog is closed. The result of exec is not used: the caller reads OpCancelled
// and the Rpt values that done has set.
void HeaderDlg::run(int width, QWidget *parent)
{
    HeaderDlg dialog(width, parent);
    dialog.exec();
}

// Reports 132 characters wide keep a margin of their own; the other widths share one setting.
QString HeaderDlg::marginKey() const
{
    return m_width == 132 ? QStringLiteral("132Margin") : QStringLiteral("Margin");
}

// Does no range check itself: setText raises textChanged, whose handler corrects the value.
// Stepping down from 0 writes -1, which the handler turns back into 0 before the text is selected.
void HeaderDlg::step(QLineEdit *box, int delta)
{
    box->setText(QString::number(numberOf(box) + delta));
    box->selectAll();
}

// Holds the count between 0 and the number of title rows. Once connected, its own setText calls it
// again, and that second pass finds the value in range and stops. With 4 rows, typing 9 shows the
// message and leaves 4.
void HeaderDlg::linesChanged()
{
    const int rows = titleRowCount();
    const int value = numberOf(TxtLines);
    if (value > rows) {
        if (isVisible())
            Messages::show(QStringLiteral("Only %1 header lines are available.").arg(rows),
                           Messages::OkOnly, Messages::Exclamation);
        TxtLines->setText(QString::number(rows));
    } else if (value < 0) {
        TxtLines->setText(QStringLiteral("0"));
    }
}

// Sets only the lower bound; the upper one comes from the box's limit of two characters. An empty
// box counts as 0 and stays empty.
void HeaderDlg::marginChanged()
{
    if (numberOf(TxtMargin) < 0)
        TxtMargin->setText(QStringLiteral("0"));
}

// The comparison has to come before the edit, as the row count may differ afterwards. With 3 of 3
// lines chosen and a title edited to 5 rows, the count becomes 5; with 2 of 3 it stays 2, and
// drops to 1 if only one row is left.
void HeaderDlg::editTitles()
{
    // A count that took the whole title takes the whole of the title as edited (a title written
    // here left the count at 0, so its lines did not print); a smaller count only shrinks.
    const bool whole = numberOf(TxtLines) == titleRowCount();
    RptTitle::editTitles(this, true);
    const int rows = titleRowCount();
    if (whole || numberOf(TxtLines) > rows) {
        // The new count equals the number of rows and needs no correction, so linesChanged is kept
        // from running.
        const QSignalBlocker quiet(TxtLines);
        TxtLines->setText(QString::number(rows));
    }
}

// Both accept and reject pass through here, which makes it the one place where the choices are
// handed on. m_saved lets that happen once, even if done is called again.
void HeaderDlg::done(int result)
{
    if (!m_saved) {
        m_saved = true;
        // After a cancel the page, line count and font choices keep their earlier values, and
        // RptPgBreak stays false as the constructor set it.
        OpCancelled = !m_ok;
        if (m_ok) {
            RptPagesOpt = {CboPages->currentIndex(), CboOrient->currentIndex()};
            // A hidden box counts as not ticked. This must be read before QDialog::done below,
            // which hides the dialog and with it the box, so that isVisible would be false.
            RptPgBreak = ChKPgBrk->isVisible() && ChKPgBrk->isChecked();
            RptTitleLines = numberOf(TxtLines);
            RptChgFont = OptChg[0]->isChecked();
        }
        // The margin, and the line count below, are stored after Cancel as well as after OK;
        // RptMargin also follows the box in both cases.
        Settings::saveSetting(marginKey(), TxtMargin->text());
        // Without a title the box shows 0 for want of lines, which is no choice of the user's:
        // kept, it would hide the lines of a title written later.
        if (titleRowCount() > 0)
            Settings::saveSetting(QStringLiteral("Heading"), TxtLines->text());
        RptMargin = numberOf(TxtMargin);
    }
    QDialog::done(result);
}

// Up and Down step the number in either box, as the spin buttons do. Both keys are consumed even
// in an empty box, where nothing is stepped.
bool HeaderDlg::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            if (!box->text().isEmpty())
                step(box, key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// F1 is consumed whether or not help is available. Other keys must reach QDialog, which closes on
// Esc and presses the default button on Enter.
void HeaderDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        if (HtmlHelp)
            Common::ShowHelp(QStringLiteral("Report_Setup"));
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
