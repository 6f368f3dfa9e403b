// RptTitle: the Report Title editor and the form's other faces, each named by the code that opens
// it: the Set Data Path panel and the first-transaction notice. The New Database notice is the
// shell's NewDbNotice, the new-portfolio notice the portfolios' NewPfNotice.
#pragma once

#include "common/ui/typedentries.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class FolderTree;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class RptTitle : public QDialog, public TypedEntries
{
    Q_OBJECT
public:
    // The editor from the Listings menu (as tall as the title), the editor from Report Setup
    // (its design height), the Set Data Path panel, the first-transaction notice.
    enum class Face { Editor, SetupEditor, DataPath, PfSingle };

    // Loads the face its opener asks for, whatever mode an earlier command left set. `beside` is
    // the transaction window the notice stands next to.
    RptTitle(Face face, QWidget *parent, QWidget *beside = nullptr);

    // The editor, modal: from the Listings menu, or from Report Setup.
    static void editTitles(QWidget *parent, bool fromReportSetup);

    Face face() const { return m_face; }
    bool isEditor() const { return m_face == Face::Editor || m_face == Face::SetupEditor; }
    QString helpTopic() const;
    // Sets the form up as the Set Data Path panel.
    void SetDataPath();
    // What "Save" in the Set Data Path panel runs to end the program (the File menu's Exit). An
    // error that escapes it means the program goes on: the data path of before is stored again.
    void setExitProgram(std::function<void()> exitProgram) { m_exit = std::move(exitProgram); }

    // The editor's "Save": true when the form closed.
    bool saveTitles();
    // The Set Data Path panel's "Save".
    void saveDataPath();
    // Also a data path whose Save failed to end the program.
    bool holdsTypedEntries() const override;
    // Moves the folder list to `path` when it names a folder.
    void showFolder(const QString &path);
    // Moves the folder list to the root of the volume chosen in DrvData.
    void driveChosen(int index);

    QPlainTextEdit *TxtTitle = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdExit = nullptr;
    QLabel *LblInit = nullptr;
    QLabel *LblDataPath = nullptr;
    QLineEdit *TxtDataPath = nullptr;
    FolderTree *DirData = nullptr;
    QComboBox *DrvData = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The stores behind "Save": true when the entries were stored.
    bool storeTitles(const QString &text);
    bool storeDataPath();
    void buildEditor();
    void buildNotice(QWidget *beside);
    void layoutFace();
    void fitToScreen();

    Face m_face;
    std::function<void()> m_exit;
    // The path shown was stored, then stored back when the program did not end.
    bool m_pathNotSaved = false;
};
