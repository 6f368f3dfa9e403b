// What the database routines and the gauge steps need of the main window and of the window in
// front.
#pragma once

#include "platform/dialogs.h"

#include <QString>
#include <QStringList>
#include <optional>

// A progress bar as the gauge routines see it: a range from 0 to max() and a value that may hold
// fractions, because runs advance it by fractional steps.
class ProgressGauge
{
public:
    virtual ~ProgressGauge() = default;
    virtual double max() const = 0;
    virtual double value() const = 0;
    virtual void setValue(double value) = 0;
};

// The main window (DAZMain) as the shared routines reach it through MainForm. The main window
// implements it; tests use a double from tests/support.
class MainFormHost
{
public:
    virtual ~MainFormHost() = default;
    // Gauge1, the main window's progress bar; null when the window has none.
    virtual ProgressGauge *gauge1() = 0;
    // The simple text of StatusBar1.
    virtual void setStatusText(const QString &text) = 0;
    // Captions of the recent-files entries 1, 2, ... of mnuFileArray, in the order loaded.
    virtual QStringList recentFiles() const = 0;
    // Loads the next recent-files entry with this caption and shows it, and shows the separator
    // (entry 0) above the list.
    virtual void addRecentFile(const QString &path) = 0;
    // Shows CMDialog1 as an Open or Save dialog. The main window adds its own filter ("Varnolt
    // files *.mdb|*.mdb") and default extension ("MDB") to the request; an empty folder or file
    // name keeps what the dialog showed last. The chosen path, or nothing on Cancel.
    enum class FileDialogKind { Open, Save };
    virtual std::optional<QString> showFileDialog(FileDialogKind kind,
                                                  Dialogs::FileRequest request) = 0;
    // MousePointer: the busy pointer on (true) or the normal one (false).
    virtual void setBusyPointer(bool busy) = 0;
    // Left and Top of the main window in twips.
    virtual int leftTwips() const = 0;
    virtual int topTwips() const = 0;
};

// The window in front, as far as the gauge step needs it: its Gauge1, if it has one.
class ActiveWindowHost
{
public:
    virtual ~ActiveWindowHost() = default;
    virtual ProgressGauge *activeGauge1() = 0;
};

// The main window, set when it loads; null before that (and in tests that do not set a double).
extern MainFormHost *MainForm;
// The window in front: the standard host (below) unless a test installs a double; null when there
// is none (a program without windows).
extern ActiveWindowHost *ActiveWindow;
// The host ActiveWindow falls back to; the user-interface library installs the Qt one at start-up.
void setStandardActiveWindow(ActiveWindowHost *host);
// MainForm empty and ActiveWindow the standard host again (for tests).
void resetWindowHosts();
