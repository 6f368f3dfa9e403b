// The notice for a user whose database holds no portfolio yet, shown beside the record window.
#pragma once

#include <QWidget>

class QPlainTextEdit;

// "New Portfolio in New Database": a read-only text, no buttons, never blocks other windows.
class NewPfNotice : public QWidget
{
    Q_OBJECT

public:
    explicit NewPfNotice(QWidget *parent = nullptr);
    // Stands right of the window (in twips of outer frames), as wide as the screen leaves, or
    // 0.45 of the screen at its right edge when that is less than 0.39 of it.
    void placeBeside(const QWidget *window);

    QPlainTextEdit *TxtTitle;

    // The help topic F1 opens: the one on creating a portfolio, which the notice explains.
    static QString helpTopic() { return QStringLiteral("Create_a_Portfolio"); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
