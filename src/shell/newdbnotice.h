// The New Database notice that File > Create New Database shows before it makes a new database.
#pragma once

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// Modal notice with "Create New Database" and "Cancel". It answers through the callback given
// (the main window's PassValue): true for "Create New Database", false for "Cancel", Escape and
// the close box.
class NewDbNotice : public QDialog
{
    Q_OBJECT

public:
    explicit NewDbNotice(const std::function<void(bool)> &answer, QWidget *parent = nullptr);

    QPlainTextEdit *TxtTitle;
    QPushButton *CmdNew;
    QPushButton *CmdCancel;

    static QString helpTopic() { return QStringLiteral("Create_a_New_Transaction_Database"); }

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::function<void(bool)> m_answer;
    bool m_answered = false;
};
