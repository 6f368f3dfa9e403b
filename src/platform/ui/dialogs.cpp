// The dialog service on screen: Qt's file, folder, print and font dialogs.
#include "platform/ui/dialogs.h"

#include "platform/dao/dao.h"

#include "platform/ui/printerdialog.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include <algorithm>

namespace Ui {
namespace {

// The pointer turns null when the window is destroyed, so ownerWindow() cannot hand out a deleted
// window.
QPointer<QWidget> &lastOwner()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

// Connects once, however often it is called. A call made before the QApplication exists leaves the
// flag unset, so a later call can still connect.
void followOwnerWindow()
{
    static bool following = false;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (following || app == nullptr)
        return;
    following = true;
    QObject::connect(app, &QApplication::focusChanged, app, [](QWidget *, QWidget *now) {
        // A null widget means that no widget of the program has the focus now; the window
        // remembered before is kept for exactly that case.
        if (now != nullptr)
            lastOwner() = now->window();
    });
}

// Prefers the active window and falls back to the last one that had the focus, for the time when
// another program is in front. A remembered window that is hidden is passed over, and the dialog
// then has no parent.
QWidget *ownerWindow()
{
    followOwnerWindow();
    if (QWidget *active = QApplication::activeWindow()) {
        lastOwner() = active;
        return active;
    }
    QWidget *last = lastOwner();
    return last != nullptr && last->isVisible() ? last : nullptr;
}

} // namespace Ui

namespace Dialogs {
namespace {

QWidget *parentWindow()
{
    return Ui::ownerWindow();
}

bool haveUserInterface()
{
    // The cast fails both for a plain QCoreApplication and when no application object exists;
    // widgets can be created in neither case.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    // A headless run has nobody to ask; it goes on as if the dialog had been cancelled.
    qWarning("Dialog without a user interface");
    return false;
}

bool hasWildcard(const QString &name)
{
    return name.contains(u'*') || name.contains(u'?');
}

// With folder "/data", the name "a.mdb" gives "/data/a.mdb" and "*.mdb" gives just "/data". A name
// that is already an absolute path comes out of filePath() unchanged, whatever the folder.
QString initialPath(const FileRequest &request)
{
    // A proposed "*.mdb" is a filter, which the filter list shows already, not a name.
    if (request.fileName.isEmpty() || hasWildcard(request.fileName))
        return request.folder;
    if (request.folder.isEmpty())
        return request.fileName;
    return QDir(request.folder).filePath(request.fileName);
}

} // namespace

bool beginPrinting(QPainter &painter, QPrinter &printer)
{
    // Has to come before begin(), which opens the printer's output.
    dao::refuseForFailedCommand();
    return painter.begin(&printer);
}

bool print(QPrinter &printer, const PrintRequest &request)
{
    // The script is asked before the user interface is checked, so scripted runs work without a
    // QApplication. An answer of another type counts as a cancelled dialog. The other choosers
    // here follow the same order.
    if (Test::isScripted()) {
        const ScriptedAnswer answer = scripted({Print, {}, request, {}, {}});
        if (answer.type != ScriptedAnswer::Print)
            return false;
        // The format is set explicitly so that a file name without a .pdf suffix gives a PDF too.
        if (!answer.path.isEmpty())
            printer.setOutputFormat(QPrinter::PdfFormat);
        // Set even when empty, which clears a file name left in the printer by an earlier use.
        printer.setOutputFileName(answer.path);
        return true;
    }
    if (!haveUserInterface())
        return false;
    // The dialog works on the caller's printer directly, so the user's settings are in it once the
    // dialog is accepted.
    QPrintDialog dialog(&printer, parentWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    // setOptions() replaces the whole set, so whatever is not named here, such as a page range, is
    // not offered.
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize;
    if (request.offerPrintToFile)
        options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QFont> chooseFont(const FontRequest &request)
{
    if (Test::isScripted()) {
        const ScriptedAnswer answer = scripted({Font, {}, {}, request, {}});
        if (answer.type != ScriptedAnswer::Font)
            return std::nullopt;
        return answer.value.value<QFont>();
    }
    if (!haveUserInterface())
        return std::nullopt;
    // A request without an initial font yields a default QFont, so the dialog starts with the
    // application's font.
    QFontDialog dialog(request.initial.value<QFont>(), parentWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    if (request.fixedPitchOnly)
        dialog.setOption(QFontDialog::MonospacedFonts);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

std::optional<PrinterChoice> choosePrinter(const PrinterRequest &request)
{
    if (Test::isScripted()) {
        const ScriptedAnswer answer = scripted({Printer, {}, {}, {}, request});
        if (answer.type != ScriptedAnswer::Printer)
            return std::nullopt;
        return answer.printer;
    }
    if (!haveUserInterface())
        return std::nullopt;
    PrinterDialog dialog(request, parentWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

namespace Test {
void answerPrint(const QString &printToFile, const QString &expectTitle)
{
    // The fields are filled by position: type, path, font value, printer. Changing their order in
    // ScriptedAnswer means changing these three functions as well.
    queue({ScriptedAnswer::Print, printToFile, {}, {}}, expectTitle);
}
void answerFont(const QFont &font, const QString &expectTitle)
{
    queue({ScriptedAnswer::Font, {}, font, {}}, expectTitle);
}
void answerPrinter(const PrinterChoice &choice, const QString &expectTitle)
{
    queue({ScriptedAnswer::Printer, {}, {}, choice}, expectTitle);
}
} // namespace Test

} // namespace Dialogs

namespace Ui {
using namespace Dialogs;

namespace {

// The details view of a file dialog shows Size, Type and Date Modified whole, each as wide as its
// heading and its entries; the names take the rest. The dialog is made wide enough for that and
// a name column of useful width, as far as the screen allows.
void fitDetailColumns(QFileDialog &dialog)
{
    // Found by the object name Qt gives the view inside its own dialog; when there is no such
    // child, the dialog keeps its size and columns.
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (view == nullptr)
        return;
    QHeaderView *header = view->header();
    // Otherwise the last column would stretch too and share the spare width with the names.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    const QFontMetrics metrics(view->font());
    // "Date Modified" entries are wider than the heading: room for a long date and time.
    const int details = metrics.horizontalAdvance(QStringLiteral("999.99 KiB")) +
                        metrics.horizontalAdvance(QStringLiteral("Folder")) * 3 +
                        metrics.horizontalAdvance(QStringLiteral("12/31/2026 12:59 PM")) +
                        6 * metrics.averageCharWidth();
    const int names = 28 * metrics.averageCharWidth();
    const int sidebar = 160;
    // With a character width of 7 and details of 300, this asks for 160 + 196 + 300 + 40 = 696
    // pixels, unless the size hint is larger. On a screen 640 wide the next step cuts that to 620.
    int width = std::max(dialog.sizeHint().width(), sidebar + names + details + 40);
    if (const QScreen *screen = dialog.screen())
        width = std::min(width, screen->availableGeometry().width() - 20);
    // Only ever enlarges the dialog: a current width or height above the computed one stays.
    dialog.resize(std::max(dialog.width(), width), std::max(dialog.height(), 420));
}

// The dialog's list without the files a request hides; folders always show.
class HiddenNames : public QSortFilterProxyModel
{
public:
    HiddenNames(const QStringList &names, QObject *parent)
        : QSortFilterProxyModel(parent), m_names(names)
    {
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        // With any other source model there is no way to tell files from folders, so every row is
        // shown.
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (files == nullptr)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        // Whole names are compared, ignoring case: hiding "data.mdb" also hides "DATA.MDB" but not
        // "data.mdb.bak".
        return files->isDir(index) ||
               !m_names.contains(files->fileName(index), Qt::CaseInsensitive);
    }

private:
    QStringList m_names;
};

} // namespace

// Runs one dialog object, possibly several times, until the user cancels or gives a name without
// wildcards. No script is consulted here, unlike in print().
std::optional<QString> showFileDialog(const FileRequest &request, bool save)
{
    if (!haveUserInterface())
        return std::nullopt;

    const QStringList filters = qtNameFilters(request.filter);
    // The start path may end in a file name, which the dialog then preselects.
    QFileDialog dialog(parentWindow(), request.title, initialPath(request));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    // The index counts from 0: with three filters, 0 to 2 are accepted, and any other value leaves
    // the dialog's own preselection.
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex));
    dialog.setDefaultSuffix(request.defaultExt);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting by default, so the option is the inverse of the request.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!request.hiddenNames.isEmpty()) {
        // Only the toolkit's own dialog takes a filter of its list.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // setProxyModel() does not take ownership; the dialog as parent deletes the filter.
        dialog.setProxyModel(new HiddenNames(request.hiddenNames, &dialog));
    }
    fitDetailColumns(dialog);
    for (;;) {
        // An accepted dialog without a selection is treated as cancelled, which also keeps
        // constFirst() off an empty list.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = dialog.selectedFiles().constFirst();
        const QString name = QFileInfo(chosen).fileName();
        if (!hasWildcard(name))
            return withDefaultExt(chosen, request.defaultExt);
        // A typed pattern such as "*.txt" filters the list instead of naming a file.
        dialog.setNameFilter(name);
        // Clears the typed pattern from the name field before the dialog is shown again; the
        // filter set above replaces the whole filter list.
        dialog.selectFile(QString());
    }
}

std::optional<QString> showFolderDialog(const QString &title, const QString &folder)
{
    if (!haveUserInterface())
        return std::nullopt;
    const QString chosen = QFileDialog::getExistingDirectory(parentWindow(), title, folder);
    // Qt reports a cancelled folder dialog as an empty text; it becomes nullopt, so a returned
    // folder is never empty.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace Ui
