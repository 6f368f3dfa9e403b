// The help browser helpBrowser: one window at the right edge of the screen that shows the local
// help pages, with Back, Forward, Contents, Find, Print and Save. Web addresses go to the
// desktop's browser.
#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLineEdit;
class QTextBrowser;
class QToolBar;

class helpBrowser : public QMainWindow
{
    Q_OBJECT
public:
    explicit helpBrowser(QWidget *parent = nullptr);
    ~helpBrowser() override;

    // Shows the page of the address (a file path with an optional "#anchor", or an https web
    // address) and keeps the address before its "#" as ContentsUrl. The window is shown
    // modeless; while a modal window is open it belongs to that window, so that the modal window
    // lets the user reach it, and it stays open when the modal window closes.
    void navigate(const QString &address);
    // The toolbar's Save: the page shown, as an HTML file the user names.
    void saveFile();
    // A toolbar button by its key: "Back", "Forward", "Save", "Contents", "Search", "Print".
    void tbToolBar_ButtonClick(const QString &key);

    // The address the Contents button opens.
    QString ContentsUrl;
    // The window's size at the last load or resize, in twips.
    float BrowserW = 0;
    float BrowserH = 0;

    QTextBrowser *brwWebBrowser = nullptr;
    QToolBar *tbToolBar = nullptr;
    // The find bar of the Search button, under the toolbar, with its text box.
    QToolBar *FindBar = nullptr;
    QLineEdit *TxtFind = nullptr;

    // The toolbar action with this key.
    QAction *button(const QString &key) const;

    // The one help browser, created by the first call; instance() does not create it.
    static helpBrowser *load();
    static helpBrowser *instance();
    // The entry point every help request ends in: load(), then navigate.
    static void navigateTo(const QString &address);
    // Closes and deletes the window (for tests).
    static void unload();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Form_Load();
    // Moves the window to the right edge of the screen, from its top, as wide as loaded; beside
    // `worked` (the window the user asked from) where the screen has room, else off its buttons.
    void dockRight(QWidget *worked);
    // The browser shows the address; a failed load is ignored.
    void open(const QString &address);
    // The window the help was docked beside, watched so that the help makes room again when
    // it grows.
    void besideWindow(QWidget *window);
    // The help becomes a window of `modal` (none: a window of its own), shown where it stood.
    void besideModal(QWidget *modal);
    void findNext();
    void printPage();
    // The toolbar's buttons with their captions where the window is wide enough, else icons only.
    void fitToolBar();

    bool m_loaded = false;
    bool m_reparenting = false;
    // The modal window the help was asked from, and its control that had the keyboard: they
    // take the keyboard back when the help closes.
    QPointer<QWidget> m_cameOver;
    QPointer<QWidget> m_cameOverFocus;
    QPointer<QWidget> m_beside;
};
