// The dialog service: open, save and folder dialogs, scripted in tests, and the scripting of the
// print and font dialogs of platform/ui/dialogs.h.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace Dialogs {

struct FileRequest
{
    QString title;
    // "Description|*.ext|Description|*.ext"; several patterns of one entry separated by ";".
    QString filter;
    int filterIndex = 0;         // the entry chosen at first, from 0
    QString folder;              // initial folder
    QString fileName;            // proposed name
    QString defaultExt;          // without the dot; added to a chosen name that has no extension
    bool overwritePrompt = true; // save: ask before replacing an existing file
    bool mustExist = true;       // open: only an existing file can be chosen
    // The dialog's own name, for a dialog about the user's files: where `folder` is empty or the
    // program's per-user work folder (hidden, and holding the program's work files), it opens in
    // the folder last chosen in it, the first time in the home folder.
    QString remembered;
    // File names the dialog does not list, either letter case: the program's own work files,
    // which are no files of the user's.
    QStringList hiddenNames;
};

struct PrintRequest
{
    QString title;
    bool offerPrintToFile = true;
};

// The program's own printer dialog: a printer from a list, copies, orientation, print to file.
struct PrinterRequest
{
    QString title;
    QStringList printers;   // the names offered
    QString current;        // preselected (the first when it is not in the list)
    bool landscape = false; // the orientation shown at first
    bool offerPrintToFile = true;
};

struct PrinterChoice
{
    QString printer;
    int copies = 1;
    bool landscape = false;
    bool toFile = false;
};

struct FontRequest
{
    QString title;
    QVariant initial; // the QFont shown at first
    bool fixedPitchOnly = false;
};

// Each returns nullopt when the user cancels.
std::optional<QString> openFile(const FileRequest &request);
std::optional<QString> saveFile(const FileRequest &request);
std::optional<QString> chooseFolder(const QString &title, const QString &folder);

// The dialogs on screen, supplied by the user-interface library at start-up
// (platform/ui/services.h). Without them a dialog outside scripted mode is cancelled: a program
// without windows has nobody to ask.
struct Presenter
{
    std::optional<QString> (*file)(const FileRequest &request, bool save) = nullptr;
    std::optional<QString> (*folder)(const QString &title, const QString &folder) = nullptr;
};
void setPresenter(const Presenter &onScreen);

// "Description|*.ext|..." as Qt name filters. Patterns match either letter case, since data files
// often come with upper-case names ("VN.MDB"); "*.*" matches every file, names without a dot
// too; the dialog shows each description exactly as written.
QStringList qtNameFilters(const QString &filter);
// The path with ".ext" added when its file name has no extension.
QString withDefaultExt(const QString &path, const QString &defaultExt);

enum Kind { Open, Save, Folder, Print, Font, Printer };

// One dialog as it was asked for.
struct Shown
{
    Kind kind = Open;
    FileRequest file;       // Open, Save and Folder (title and folder only)
    PrintRequest print;     // Print
    FontRequest font;       // Font
    PrinterRequest printer; // Printer
};

// A scripted answer: a path for a file or folder dialog, print (to the file in path, if any) or a
// font (the QFont in value).
struct ScriptedAnswer
{
    enum Type { Cancel, Path, Print, Font, Printer } type = Cancel;
    QString path;
    QVariant value;
    PrinterChoice printer;
};
// Records a dialog shown in scripted mode and gives its answer: the one queued, or a cancel when
// none is queued or it is of the wrong kind. For the dialogs of platform/ui/dialogs.h.
ScriptedAnswer scripted(const Shown &shown);

// Scripted mode for tests: no dialog is put on screen. Each dialog takes the next queued answer;
// a dialog with none queued, or with an answer of the wrong kind, is a problem (handed to the
// failure handler of UiScript at once) and is cancelled.
namespace Test {
void begin();
void end();
bool isScripted();
// For an open, save or folder dialog; a save or open answer gets the default extension.
void answerPath(const QString &path, const QString &expectTitle = QString());
void answerCancel(const QString &expectTitle = QString());
// Queues any answer (answerPrint and answerFont of platform/ui/dialogs.h use it).
void queue(const ScriptedAnswer &answer, const QString &expectTitle);
const QList<Shown> &shown();
QStringList finish();
} // namespace Test

} // namespace Dialogs
