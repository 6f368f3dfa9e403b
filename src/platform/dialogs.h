// The dialog service: open, save, folder, print and font dialogs, scripted in tests.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;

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
    QStringList printers; // the names offered
    QString current;      // preselected (the first when it is not in the list)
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
    QFont initial;
    bool fixedPitchOnly = false;
};

// Each returns nullopt (or false) when the user cancels.
std::optional<QString> openFile(const FileRequest &request);
std::optional<QString> saveFile(const FileRequest &request);
std::optional<QString> chooseFolder(const QString &title, const QString &folder);
// Lets the user choose and set up the printer. Printing to a file leaves the file name in
// printer.outputFileName(); printing to a printer leaves it empty.
bool print(QPrinter &printer, const PrintRequest &request = {});
std::optional<QFont> chooseFont(const FontRequest &request);
std::optional<PrinterChoice> choosePrinter(const PrinterRequest &request);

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
    FileRequest file;   // Open, Save and Folder (title and folder only)
    PrintRequest print; // Print
    FontRequest font;   // Font
    PrinterRequest printer; // Printer
};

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
// Accepts the print dialog; a file name means "print to file" into it.
void answerPrint(const QString &printToFile = QString(), const QString &expectTitle = QString());
void answerFont(const QFont &font, const QString &expectTitle = QString());
void answerPrinter(const PrinterChoice &choice, const QString &expectTitle = QString());
const QList<Shown> &shown();
QStringList finish();
} // namespace Test

} // namespace Dialogs
