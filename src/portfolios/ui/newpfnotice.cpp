// The new-portfolio notice: what a portfolio is and what the record window needs.
#include "portfolios/ui/newpfnotice.h"

#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/formlook.h"
#include "common/ui/windowplace.h"
#include "platform/ui/screen.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

// Builds the text on each call. Only the paragraph on the ID depends on ProEdition, so a new
// required entry has to be described in both branches. The constructor reads the text once, so an
// open notice keeps the wording it started with.
QString noticeText()
{
    // Two line ends make one blank line between paragraphs.
    const QString gap = QStringLiteral("\r\n\r\n");
    QString ids = QStringLiteral("Use up to 3 alpha-numeric characters for the Portfolio ID.  ");
    if (ProEdition)
        ids += QStringLiteral(
            "Either the Portfolio ID and Portfolio Name or the Account Number and Type are the "
            "only required entries.  If Account Number and Type are entered and no Portfolio "
            "Name is entered, the Account Number will be assigned as the Portfolio Name.  If "
            "Account Number and Type are entered and no Portfolio ID is entered, a Portfolio ID "
            "will be assigned.");
    else
        ids +=
            QStringLiteral("The Portfolio ID and Portfolio Name are the only required entries.  ");
    return QStringLiteral(
               "A portfolio is any asset or group of assets whose rate of return you want to "
               "know: a brokerage account, a fund family, a single fund or stock, a property.  "
               "The return over a period needs the portfolio's value on the first and the last "
               "day of the period and every deposit and withdrawal in between; you enter them "
               "in the transaction window once the portfolio exists.") +
           gap +
           QStringLiteral(
               "Choose as a portfolio something whose value you can determine periodically, "
               "for example from a monthly statement.  Returns of a group of portfolios come "
               "from the composite options of the report entry.") +
           gap + ids + gap +
           QStringLiteral("You may create as many portfolios as desired in a database.") + gap +
           QStringLiteral("Press F1 for more explanation.");
}

} // namespace

// Qt::Window makes the notice a window of its own even when it has a parent, which then still owns
// it.
NewPfNotice::NewPfNotice(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("RptTitle"));
    setWindowTitle(QStringLiteral("New Portfolio in New Database"));
    // Closing frees the object, so whoever keeps a pointer to it needs one that turns null by
    // itself.
    setAttribute(Qt::WA_DeleteOnClose);
    TxtTitle = new QPlainTextEdit(this);
    TxtTitle->setObjectName(QStringLiteral("TxtTitle"));
    TxtTitle->setReadOnly(true);
    QFont font = TxtTitle->font();
    font.setPointSize(10);
    font.setBold(false);
    TxtTitle->setFont(font);
    TxtTitle->setPlainText(noticeText());
    Common::BoxFrames(this);
    // resize() counts without the frame, so caption and borders come off the 6000 twips of outer
    // height. The width is a starting value that placeBeside replaces.
    resize(Screen::twipsToPixelsX(4000), Screen::twipsToPixelsY(6000 - CaptionH - 2 * BorderW));
}

void NewPfNotice::placeBeside(const QWidget *window)
{
    const double windowLeft = window->x() * double(Screen::TppX()); // the outer frame's edge
    const double windowWidth = WindowPlace::outerWidth(window);
    double left = windowLeft + windowWidth;
    double width = ScreenW - windowWidth - 2.0 * BorderW;
    // For example, with ScreenW 15360 and BorderW 60, a window 7000 wide leaves 8240, which is
    // above 0.39 * 15360 = 5990.4 and is used as it is. A window 10000 wide leaves 5240, so the
    // notice becomes 6912 wide at left 8328 and may cover part of the window.
    if (width < 0.39 * ScreenW) {
        width = 0.45 * ScreenW;
        left = ScreenW - width - 2.0 * BorderW;
    }
    // The height of 6000 is provisional when this runs before the notice is shown, because
    // showEvent fits it to the text.
    WindowPlace::placeOuter(this, left, window->y() * double(Screen::TppY()), width, 6000);
}

// Its text ends "Press F1 for more explanation.": the key opens the topic it points to.
void NewPfNotice::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        if (HtmlHelp)
            Common::ShowHelp(helpTopic());
        // The key counts as used even when HtmlHelp is off, so the base class does not see it.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// There is no layout, so the text box is sized here by hand with the same margin on all four
// sides.
void NewPfNotice::resizeEvent(QResizeEvent *)
{
    const int margin = Screen::twipsToPixelsX(60);
    TxtTitle->setGeometry(margin, margin, width() - 2 * margin, height() - 2 * margin);
}

// As high as its text at the width it was given: a fixed height left half of the box empty on a
// large screen.
void NewPfNotice::showEvent(QShowEvent *event)
{
    // Qt delivers a pending resize before the show event, so TxtTitle already has its final width,
    // and with it its line breaks, when the height is fitted.
    QWidget::showEvent(event);
    Common::fitHeightToText(this, TxtTitle);
}
