// The balance taken from another product's data file, and the window `splash`.
#include "transactions/ui/balanceimport.h"

#include "common/ui/formlook.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/screen.h"
#include "platform/weblink.h"
#include "transactions/balancefiles.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// Gets a day and an amount out of a data file the user picks. chooseAndRead looks for a start
// folder in the settings, falls back to the splash window when there is none, opens the file
// dialog and lets the file's extension choose the reader. The splash window is built from two
// product panels whose labels carry their web address as a property, and one LinkWatch event
// filter serves the clicks and hover colours of them all.
QFont arial(double points, bool bold = false)
{
    QFont font(Common::nearestFamily(QStringLiteral("Arial")));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void setColor(QWidget *w, QRgb rgb)
{
    QPalette p = w->palette();
    // QColor::fromRgb ignores the alpha byte, so constants written without one, such as 0x0000FF,
    // still give an opaque colour.
    p.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
    w->setPalette(p);
}

constexpr QRgb LinkBlue = 0x0000FFu;
constexpr QRgb ProductRed = 0xC00000u;

// One product's panel: a white box in the grey frame with the name, a description and the link.
QLabel *productPanel(QWidget *frame, int top, const QString &name, const QString &description,
                     QLabel *&link, const QString &addressKey)
{
    auto *box = new QFrame(frame);
    // Without this the box would not paint the white Window colour set below.
    box->setAutoFillBackground(true);
    QPalette white = box->palette();
    white.setColor(QPalette::Window, Qt::white);
    box->setPalette(white);
    // Takes its width from the frame, so the frame must have its geometry before a panel is put
    // into it.
    box->setGeometry(8, top, frame->width() - 16, 96);
    auto *title = new QLabel(name, box);
    title->setFont(arial(11.25, true));
    setColor(title, ProductRed);
    title->setGeometry(8, 4, box->width() - 16, 24);
    auto *text = new QLabel(description, box);
    text->setFont(arial(9));
    text->setWordWrap(true);
    text->setGeometry(8, 28, box->width() - 16, 40);
    link = new QLabel(QStringLiteral("Learn More >"), box);
    link->setFont(arial(9.75));
    setColor(link, LinkBlue);
    link->setCursor(Qt::PointingHandCursor);
    link->setGeometry(8, 70, 120, 20);
    const QString address = Settings::getSetting(addressKey);
    // Without a web address the link is hidden; the name stays visible, and a click on it then
    // opens nothing.
    link->setVisible(WebLink::isWebAddress(address));
    // Name and link both carry the address, which is where LinkWatch finds the page for the label
    // that was clicked.
    link->setProperty("address", address);
    title->setProperty("address", address);
    return title;
}

// Opens the product page of a clicked name or link; colours the links as the pointer moves.
class LinkWatch : public QObject
{
public:
    LinkWatch(QObject *parent, QList<QLabel *> links) : QObject(parent), m_links(std::move(links))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = qobject_cast<QLabel *>(watched);
        // Acts on the release of any mouse button. The event is consumed even when the label has
        // no usable address.
        if (event->type() == QEvent::MouseButtonRelease && label) {
            const QString address = label->property("address").toString();
            if (WebLink::isWebAddress(address)) {
                for (QLabel *link : m_links)
                    setColor(link, LinkBlue);
                WebLink::open(address);
            }
            return true;
        }
        // The hover colours apply to the labels in m_links, so the product names keep their red
        // although the same filter watches them.
        if (event->type() == QEvent::Enter && label && m_links.contains(label))
            setColor(label, 0x000080u);
        if (event->type() == QEvent::Leave && label && m_links.contains(label))
            setColor(label, LinkBlue);
        return false;
    }

private:
    QList<QLabel *> m_links;
};

} // namespace

splash::splash(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("splash"));
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The size must be fixed first, because the layout below is worked out from width() and
    // height().
    setFixedSize(Screen::twipsToPixelsX(7425), Screen::twipsToPixelsY(4695));
    LblText = new QLabel(
        QStringLiteral("There are no Sablemere or Dunnockay files in your KRQ program folder."),
        this);
    LblText->setObjectName(QStringLiteral("LblText"));
    LblText->setFont(arial(9.75));
    LblText->setWordWrap(true);
    Command1 = new QPushButton(QStringLiteral("Browse..."), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(arial(9.75));
    const int w = width();
    // Asked for after the font is set, since the hint depends on it.
    const QSize button = Command1->sizeHint();
    Command1->setGeometry(w - button.width() - 12, 12, button.width(), button.height());
    // Leaves 12 pixels on either side of the text: with the button at x 400 the text is 376 wide
    // and ends at 388.
    LblText->setGeometry(12, 12, Command1->x() - 24, button.height() + 8);
    auto *frame = new QFrame(this);
    frame->setAutoFillBackground(true);
    QPalette grey = frame->palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    frame->setPalette(grey);
    frame->setGeometry(12, LblText->geometry().bottom() + 12, w - 24,
                       height() - LblText->geometry().bottom() - 24);
    LblSablemere = productPanel(
        frame, 8, QStringLiteral("Sablemere"),
        QStringLiteral("Tracks holdings, prices and transactions of every account of a household "
                       "and keeps its values current."),
        LinkSablemere, QStringLiteral("SablemereAddress"));
    // The first panel takes 8 to 104 (top 8, height 96), so 112 leaves a gap of 8 between the two.
    LblDunnockay = productPanel(
        frame, 112, QStringLiteral("Dunnockay Pro"),
        QStringLiteral("Plans retirement income and tests how savings last under different "
                       "returns, spending and taxes."),
        LinkDunnockay, QStringLiteral("DunnockayAddress"));
    // Must follow both productPanel calls, which fill in the two link pointers copied here.
    auto *watch = new LinkWatch(this, {LinkSablemere, LinkDunnockay});
    for (QLabel *label : {LblSablemere, LblDunnockay, LinkSablemere, LinkDunnockay})
        label->installEventFilter(watch);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

namespace BalanceImport {

std::function<int(splash &)> &splashForTest()
{
    // Lives as long as the program and is handed out by reference, so a test sets it by
    // assignment; an empty hook means the real window is run.
    static std::function<int(splash &)> hook;
    return hook;
}

std::optional<Balance> chooseAndRead(QWidget *parent)
{
    QString folder = Settings::getSetting(QStringLiteral("ImportPath"));
    if (folder.isEmpty())
        folder = Settings::getOtherSetting(QStringLiteral("Sablemere"), QStringLiteral("FilePath"));
    // The first folder found wins: the one saved by an earlier import, then the setting of each
    // product in turn.
    if (folder.isEmpty())
        folder =
            Settings::getOtherSetting(QStringLiteral("Dunnockay Pro"), QStringLiteral("FilePath"));
    if (folder.isEmpty()) {
        splash window(parent);
        const int result = splashForTest() ? splashForTest()(window) : window.exec();
        if (result != QDialog::Accepted)
            return std::nullopt;
        // The window's answer gives no folder itself; after "Browse..." the dialog starts in the
        // user folder.
        folder = Folders::userFolder();
    }
    Dialogs::FileRequest request;
    request.filter = QStringLiteral("Sablemere/Dunnockay (.dtb, .wrb)|*.dtb;*.wrb|Sablemere "
                                    "(.dtb)|*.dtb|Dunnockay Pro (.wrb)|*.wrb|All Files|*.*");
    request.filterIndex = 0;
    request.folder = folder;
    const std::optional<QString> chosen = Dialogs::openFile(request);
    if (!chosen)
        return std::nullopt;
    // The name is used as chosen: file names are case-sensitive here.
    const QString &path = *chosen;
    // Saved before the file is read, so the next import starts here, without the splash window,
    // even when this file yields no balance.
    Settings::saveSetting(QStringLiteral("ImportPath"), QFileInfo(path).absolutePath());
    // Lower case for the comparison alone: "X.DTB" goes to the first reader while path keeps its
    // spelling. suffix() takes what follows the last dot, so "my.old.wrb" gives "wrb".
    const QString extension = QFileInfo(path).suffix().toLower();
    Balance balance;
    // Stays false when the extension matches neither reader, which leads to the closing message
    // just as a failed read does.
    bool read = false;
    if (extension == u"dtb")
        read = acctTypes::SablemereBalance(path, balance.day, balance.amount);
    else if (extension == u"wrb")
        read = acctTypes::DunnockayBalance(path, balance.day, balance.amount);
    else
        Messages::show(path + QStringLiteral(" is not a Sablemere or Dunnockay data file."),
                       Messages::OkOnly, Messages::Exclamation);
    if (read)
        return balance;
    Messages::show(QStringLiteral("Could not obtain balance from ") + path +
                       QStringLiteral(".  Check the file for valid data."),
                   Messages::OkOnly, Messages::Exclamation);
    return std::nullopt;
}

} // namespace BalanceImport
