// The site map VnSiteFrm: every command as an outline; a click on a command runs its menu handler
// and closes the window, a click on a heading leaves it open.
#pragma once

#include <QDialog>
#include <functional>

class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class VnSiteFrm : public QDialog
{
    Q_OBJECT
public:
    // What a command node does. run: the main window's menu handler of array with index.
    struct Commands
    {
        std::function<void(const QString &array, int index)> run;
    };

    explicit VnSiteFrm(Commands commands, QWidget *parent = nullptr);
    ~VnSiteFrm() override;

    // Placement by the main window, the tree's nodes; FuncMode becomes "".
    void Form_Load();
    // Writes the printed outline through the report line writer (Common::PrintSiteMap calls it
    // after the print set-up).
    void PrintRoutine();
    // A click on the node with this text.
    void TreeView1_NodeClick(const QString &text);
    void CmdExit_Click();
    void CmdPrint_Click();

    QTreeWidget *TreeView1 = nullptr;
    QToolButton *CmdPrint = nullptr;
    QPushButton *CmdExit = nullptr;

    // The window's help context: its F1 topic is "Site_Map".
    static constexpr int HelpContextID = 8100;

    // The one site map while it exists.
    static VnSiteFrm *current();

public slots:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The close box closes the window as it is; only Exit and Escape mark a cancel.
    void closeEvent(QCloseEvent *event) override;

private:
    void addNodes();
    QTreeWidgetItem *itemOf(const QString &text) const;

    Commands m_commands;
};
