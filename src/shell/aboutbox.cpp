// The about box AboutFrm.
#include "shell/aboutbox.h"

#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/windowplace.h"
#include "platform/eventguard.h"
#include "platform/ui/screen.h"
#include "platform/weblink.h"
#include "shell/abouttext.h"
#include "shell/dazmain.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

// Builds, fills and places the box with the version line and notices. The constructor makes the
// controls and records the box here; Form_Load then sets the texts, lays the controls out and
// sizes the window from the result. The record is a QPointer, which clears itself when the box is
// deleted, so current() gives null once a closed box is gone.
QPointer<AboutFrm> &theAboutBox()
{
    static QPointer<AboutFrm> box;
    return box;
}

// Design places in pixels: the labels' left edge and width (those of LblGuar).
constexpr int LabelLeft = 10;
constexpr int LabelWidth = 380;

} // namespace

AboutFrm::AboutFrm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("AboutFrm"));
    // Closing deletes the box, so it must be created with new and not used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setModal(false);

    const auto label = [this](const char *name, bool wrap) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(wrap);
        // Without text interaction a label passes mouse presses on, so a click on the text also
        // reaches mousePressEvent and closes the box.
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        return l;
    };
    LblVN = label("LblVN", false);
    QFont big = LblVN->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.25);
    LblVN->setFont(big);
    LblCopyW = label("LblCopyW", true);
    LblHelp = label("LblHelp", true);
    LblGuar = label("LblGuar", true);
    LblGuar->hide();
    IconFrm = label("IconFrm", false);
    IconFrm->setPixmap(QPixmap(QStringLiteral(":/shell/app.png")));
    IconFrm->hide();

    CmdSys = new QPushButton(QStringLiteral("&System Resources"), this);
    CmdSys->setObjectName(QStringLiteral("CmdSys"));
    CmdWeb = new QPushButton(QStringLiteral("&Visit Our Website"), this);
    CmdWeb->setObjectName(QStringLiteral("CmdWeb"));
    CmdExit = new QPushButton(QStringLiteral("Exit"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    // Otherwise Enter would press one of these buttons.
    for (QPushButton *button : {CmdSys, CmdWeb, CmdExit})
        button->setAutoDefault(false);
    connect(CmdSys, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdSys_Click(); }));
    connect(CmdWeb, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdWeb_Click(); }));
    // The Cancel button: out of sight, so only Escape reaches it.
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::reject);

    theAboutBox() = this;
}

AboutFrm *AboutFrm::current()
{
    return theAboutBox();
}

void AboutFrm::Form_Load()
{
    // During set-up the box gets no texts, icon or placement.
    if (InSetup)
        return;
    const DAZMain *main = mainWindow();
    if (AppMajorGt8 && main)
        setWindowIcon(main->windowIcon());
    else
        setWindowIcon(QIcon(IconFrm->pixmap()));

    setWindowTitle(AboutText::caption(ProEdition));
    LblVN->setText(AboutText::versionLine(QStringLiteral(VARNOLT_VERSION), ProEdition));
    LblCopyW->setText(AboutText::notice());
    LblHelp->setText(AboutText::helpText());
    LblGuar->setText(AboutText::disclaimer());
    // The hidden label still defines the text column: layoutControls and the window width read its
    // x and width, so this comes first. Its height is not used.
    LblGuar->setGeometry(LabelLeft, 0, LabelWidth, 10);
    layoutControls();

    // Right edge on the main window's right edge, below its caption and menu bar.
    const double width = 2.0 * (BorderW + Screen::pixelsToTwipsX(LblGuar->x())) +
                         Screen::pixelsToTwipsX(LblGuar->width());
    // The button row is the lowest visible item, so this needs the finished layout.
    const double height = Screen::pixelsToTwipsY(CmdWeb->y() + CmdWeb->height()) + NonClientH;
    const double mainRight =
        main ? main->placement().Left + main->placement().Width : double(ScreenW);
    // With 15 twips a pixel and BorderW 60 the width is 2 * (60 + 150) + 5700 = 6120; a main
    // window ending at 15000 puts the left edge at 8880.
    WindowPlace::placeOuter(this, mainRight - width, 2.0 * CaptionH + BorderW, width, height);
    setFixedSize(size());
    hideExitButton();
}

void AboutFrm::hideExitButton()
{
    // Counted from the current height, so it has to be repeated after each resize.
    CmdExit->move(CmdExit->x(), height() + Screen::twipsToPixelsY(30));
}

void AboutFrm::layoutControls()
{
    const int left = LblGuar->x();
    const int width = LblGuar->width();
    LblVN->adjustSize();
    LblVN->move(left, 10);
    int y = LblVN->y() + LblVN->height() + 10;
    for (QLabel *label : {LblCopyW, LblHelp}) {
        // The wrapped height depends on the text, which must be set before. With y at 40 and a
        // notice 45 high, the help text starts at 93.
        label->setGeometry(left, y, width, label->heightForWidth(width));
        y += label->height() + 8;
    }
    // Both buttons take the larger of the two size hints, so they match whatever their captions
    // need.
    const QSize button = CmdSys->sizeHint().expandedTo(CmdWeb->sizeHint());
    CmdWeb->setGeometry(left + width - button.width(), y + 4, button.width(), button.height());
    CmdSys->setGeometry(left, CmdWeb->y(), button.width(), button.height());
}

void AboutFrm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    hideExitButton();
}

void AboutFrm::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Presses on the two visible buttons are handled there and do not arrive here.
    close();
}

void AboutFrm::CmdSys_Click()
{
    Common::RunSysInfo();
}

void AboutFrm::CmdWeb_Click()
{
    WebLink::open(AboutText::webAddress());
    close();
}
