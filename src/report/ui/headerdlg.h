// HeaderDlg, "Report Setup": title lines, pages and placement, left margin, page break per
// portfolio and the printer font view of one printed report.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class HeaderDlg : public QDialog
{
    Q_OBJECT
public:
    // For a report of `width` columns (80 or 132): it chooses the margin and font settings keys.
    explicit HeaderDlg(int width, QWidget *parent = nullptr);

    // Shows a fresh dialog modally; OpCancelled tells whether the user cancelled.
    static void run(int width, QWidget *parent = nullptr);

    QGroupBox *FrmRptTitle = nullptr;
    QLineEdit *TxtLines = nullptr;
    QToolButton *SpinHdrUp = nullptr;
    QToolButton *SpinHdrDown = nullptr;
    QComboBox *CboPages = nullptr;
    QComboBox *CboOrient = nullptr;
    QPushButton *CmdEdit = nullptr;
    QLineEdit *TxtMargin = nullptr;
    QToolButton *SpinMarginUp = nullptr;
    QToolButton *SpinMarginDown = nullptr;
    QCheckBox *ChKPgBrk = nullptr;
    QGroupBox *FrmFont = nullptr;
    QLabel *LblName = nullptr;
    QLabel *LblItalic = nullptr;
    QLabel *LblBold = nullptr;
    QLabel *LblSize = nullptr;
    QRadioButton *OptChg[2] = {nullptr, nullptr};
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdCancel = nullptr;

    // Steps a number box by `delta` as the spinners and arrow keys do.
    void step(QLineEdit *box, int delta);

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void linesChanged();
    void marginChanged();
    void editTitles();
    QString marginKey() const;

    int m_width;
    bool m_ok = false;
    bool m_saved = false;
};
