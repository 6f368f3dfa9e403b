// The site map window VnSiteFrm.
#include "shell/sitemap.h"

#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/windowplace.h"
#include "db/mainformhost.h"
#include "platform/eventguard.h"
#include "platform/ui/screen.h"
#include "shell/dazmain.h"
#include "shell/sitemapoutline.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

QPointer<VnSiteFrm> &theSiteMap()
{
    static QPointer<VnSiteFrm> window;
    return window;
}

// A small printer for the print button, drawn so that it needs no icon theme.
QIcon printerIcon()
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral("document-print"));
    if (!themed.isNull())
        return themed;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(Qt::lightGray);
    p.drawRect(1, 6, 13, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 7, 5);
    p.fillRect(11, 8, 2, 1, Qt::darkGreen);
    return QIcon(pixmap);
}

// The rest of a double-click on a command node. The first click runs the command and closes the
// site map, and the window the command opens may stand where the map stood: a press and its
// release on a window the command opened, within the double-click time of the click, are the rest
// of that double-click and are dropped rather than landing on that window's controls.
class DoubleClickRest : public QObject
{
public:
    // Owned by the application, so a program that ends within the interval frees it too.
    DoubleClickRest()
        : QObject(QCoreApplication::instance()), m_before(QApplication::topLevelWidgets())
    {
        m_since.start();
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(QApplication::doubleClickInterval(), this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        if (!press && type != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, event);
        if (m_since.elapsed() > QApplication::doubleClickInterval()) {
            deleteLater();
            return QObject::eventFilter(watched, event);
        }
        const auto *widget = qobject_cast<const QWidget *>(watched);
        QWidget *window = widget ? widget->window() : nullptr;
        if (!window || m_before.contains(window) || qobject_cast<VnSiteFrm *>(window))
            return QObject::eventFilter(watched, event);
        if (press) {
            m_pressDropped = true;
            return true;
        }
        // A release ends the double-click; it is dropped only with its press.
        deleteLater();
        return m_pressDropped;
    }

private:
    const QWidgetList m_before; // the windows open before the command ran
    QElapsedTimer m_since;
    bool m_pressDropped = false;
};

} // namespace

VnSiteFrm::VnSiteFrm(Commands commands, QWidget *parent)
    : QDialog(parent, Qt::Window), m_commands(std::move(commands))
{
    setObjectName(QStringLiteral("VnSiteFrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Site Map"));
    setModal(false);

    CmdExit = new QPushButton(QStringLiteral("Exit"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    CmdExit->setAutoDefault(false);
    connect(CmdExit, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdExit_Click(); }));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setToolTip(QStringLiteral("Click function name to activate function.  "
                                         "Double-click heading names to expand or collapse tree."));
    TreeView1->header()->hide();
    TreeView1->setRootIsDecorated(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setExpandsOnDoubleClick(true);
    connect(
        TreeView1, &QTreeWidget::itemClicked, this,
        EventGuard::guarded([this](QTreeWidgetItem *item) { TreeView1_NodeClick(item->text(0)); }));

    CmdPrint = new QToolButton(this);
    CmdPrint->setObjectName(QStringLiteral("CmdPrint"));
    CmdPrint->setIcon(printerIcon());
    CmdPrint->setToolTip(QStringLiteral("Print complete Site Map"));
    CmdPrint->setAutoRaise(true);
    connect(CmdPrint, &QToolButton::clicked, this,
            EventGuard::guarded([this] { CmdPrint_Click(); }));

    // The window sees F1 before its controls.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, EventGuard::guarded([] {
                if (HtmlHelp)
                    Common::ShowHelp(QStringLiteral("Site_Map"));
            }));

    theSiteMap() = this;
}

VnSiteFrm::~VnSiteFrm() = default;

VnSiteFrm *VnSiteFrm::current()
{
    return theSiteMap();
}

void VnSiteFrm::Form_Load()
{
    FuncMode.clear();
    // Below the main window's caption and menu bar, and below its toolbar and banner too, so that
    // they stay in sight; down to the screen's bottom.
    const double left = MainForm ? MainForm->leftTwips() : 0;
    double top = (MainForm ? MainForm->topTwips() : 0) + 2.0 * CaptionH + BorderW;
    if (const DAZMain *main = mainWindow(); main && main->ImageApp && main->ImageApp->isVisible())
        top = std::max(top,
                       double(Screen::pixelsToTwipsY(
                           main->ImageApp->mapToGlobal(QPoint(0, main->ImageApp->height())).y())));
    const double height = std::max(2400.0, double(ScreenH) - top - CaptionH);
    WindowPlace::placeOuter(this, left, top, 4500, height);
    TreeView1->clear();
    addNodes();
    // The Exit button hides under the tree; Escape still presses it.
    CmdExit->move(TreeView1->pos());
    TreeView1->raise();
}

void VnSiteFrm::addNodes()
{
    // The nodes of each level hang under the last node of the level above.
    QList<QTreeWidgetItem *> parents;
    for (const SiteMap::Node &node : SiteMap::nodes()) {
        parents.resize(node.level - 1);
        QTreeWidgetItem *item = parents.isEmpty() ? new QTreeWidgetItem(TreeView1)
                                                  : new QTreeWidgetItem(parents.last());
        item->setText(0, node.text);
        parents.append(item);
    }
    for (const SiteMap::Node &node : SiteMap::nodes()) {
        if (node.expanded)
            itemOf(node.text)->setExpanded(true);
    }
}

QTreeWidgetItem *VnSiteFrm::itemOf(const QString &text) const
{
    const QList<QTreeWidgetItem *> found =
        TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchCaseSensitive);
    return found.value(0);
}

void VnSiteFrm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isMinimized())
        return;
    const int margin = 4;
    const QSize button = CmdPrint->sizeHint();
    CmdPrint->setGeometry(width() - button.width() - margin, margin, button.width(),
                          button.height());
    const int treeTop = margin + button.height() + margin;
    TreeView1->setGeometry(margin, treeTop, width() - 2 * margin, height() - treeTop - margin);
    CmdExit->move(TreeView1->pos());
}

void VnSiteFrm::TreeView1_NodeClick(const QString &text)
{
    if (SiteMap::isHeading(text))
        return;
    const SiteMap::Node *node = SiteMap::nodeOf(text);
    if (!node)
        return;
    // The click that runs a command may be the first of a double-click.
    new DoubleClickRest;
    // A command that shows a modal window finishes before the site map closes.
    if (!node->array.isEmpty() && m_commands.run)
        m_commands.run(node->array, node->index);
    close();
}

void VnSiteFrm::CmdExit_Click()
{
    OpCancelled = true;
    close();
}

void VnSiteFrm::reject()
{
    CmdExit_Click();
}

void VnSiteFrm::closeEvent(QCloseEvent *event)
{
    event->accept();
}

void VnSiteFrm::CmdPrint_Click()
{
    Common::PrintSiteMap(this, [this] { PrintRoutine(); });
}

void VnSiteFrm::PrintRoutine()
{
    SiteMap::PrintRoutine();
}
