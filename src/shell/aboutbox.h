// The about box AboutFrm: the version line, the maker's notices, the system-information and
// web-page buttons; it sits at the right edge of the main window.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class AboutFrm : public QDialog
{
    Q_OBJECT
public:
    explicit AboutFrm(QWidget *parent = nullptr);

    // Texts, icon and placement.
    void Form_Load();
    void CmdSys_Click();
    void CmdWeb_Click();

    QLabel *LblVN = nullptr;
    QLabel *LblCopyW = nullptr;
    QLabel *LblHelp = nullptr;
    QLabel *LblGuar = nullptr;
    QPushButton *CmdSys = nullptr;
    QPushButton *CmdWeb = nullptr;
    QPushButton *CmdExit = nullptr;
    QLabel *IconFrm = nullptr;

    // The about box while it is open.
    static AboutFrm *current();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void layoutControls();
    // The Exit button sits just below the visible area: only Escape reaches it.
    void hideExitButton();
};
