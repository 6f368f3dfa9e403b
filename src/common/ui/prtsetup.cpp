// The print set-up of printed reports.
#include "common/ui/prtsetup.h"

#include "app/state.h"
#include "common/ui/formlook.h"
#include "common/ui/lineprinter.h"
#include "entry/state.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/dialogs.h"
#include "report/state.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QPrinter>
#include <QPrinterInfo>

namespace VNCOM {
namespace {

// This name stands for a printer the system does not list. offeredPrinters() adds it, and the
// set-up functions compare the choice with it to switch the device to PDF output and ask for a
// file.
const QString PdfPrinter = QStringLiteral("PDF file");
const QString DefaultFontName = QStringLiteral("Courier");

// One set-up state for the whole program, kept between runs: the next dialog starts from the last
// printer and folder. An empty `names` or `factory` means the system's printer list or a
// LinePrinter. LinePrinter keeps only a pointer to `device`, so the device must outlive each
// printer made on it.
struct SetupState
{
    std::unique_ptr<QPrinter> device;
    QFont font;
    QString lastPrinter;
    std::function<QStringList()> names;
    PrinterFactory factory;
    QString saveFolder; // where the user last saved a report or a PDF
};

SetupState &st()
{
    static SetupState s;
    return s;
}

QStringList offeredPrinters()
{
    // A replacement list is returned as it is; "PDF file" is offered then only if the list names
    // it itself.
    if (st().names)
        return st().names();
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.append(PdfPrinter);
    return names;
}

bool isGraphMode(const QString &funcMode)
{
    return funcMode == Mode::GrfPf || funcMode == Mode::GraphRet;
}

bool isTrue(const QString &text)
{
    return text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// A size outside 1 to 2160 points becomes 10.
qreal validSize(qreal size)
{
    // pointSizeF() gives -1 for a font sized in pixels, and that ends as 10 here. A NaN fails both
    // comparisons and becomes 10 too.
    return size > 0 && size <= 2160 ? size : 10;
}

// The font the printer gets: a blank name becomes "Courier"; a proportional family gives way to
// the system's fixed-pitch one, so that columns line up.
QFont printableFont(QFont font)
{
    if (font.family().trimmed().isEmpty())
        font.setFamily(DefaultFontName);
    // The hint comes before the QFontInfo test because that test looks at the font the system
    // really matched, not at the family asked for. A missing "Courier" is thus judged by its
    // substitute.
    font.setStyleHint(QFont::TypeWriter);
    if (!QFontInfo(font).fixedPitch())
        font.setFamily(Common::FixedFontName());
    font.setPointSizeF(validSize(font.pointSizeF()));
    return font;
}

void saveFont(const QFont &shown, int width)
{
    Settings::saveSetting(fontKey(QStringLiteral("FontName"), width), shown.family());
    Settings::saveSetting(fontKey(QStringLiteral("FontSize"), width),
                          QString::number(shown.pointSizeF()));
    Settings::saveSetting(fontKey(QStringLiteral("FontItalic"), width),
                          shown.italic() ? QStringLiteral("True") : QStringLiteral("False"));
    Settings::saveSetting(fontKey(QStringLiteral("FontBold"), width),
                          shown.bold() ? QStringLiteral("True") : QStringLiteral("False"));
}

void configureDevice(QPrinter &device, const Dialogs::PrinterChoice &choice)
{
    if (choice.printer == PdfPrinter) {
        device.setOutputFormat(QPrinter::PdfFormat);
    } else {
        // The device is shared between runs, so the native format is set again explicitly; a PDF
        // choice made earlier would otherwise still hold.
        device.setOutputFormat(QPrinter::NativeFormat);
        device.setPrinterName(choice.printer);
    }
    device.setCopyCount(std::max(1, choice.copies));
    device.setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

std::optional<QString> askFile(const QString &filter, const QString &ext)
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Print to File");
    request.filter = filter;
    // The user's own folders: the one last chosen here, the home folder first; never the
    // program's per-user work folder.
    request.folder = st().saveFolder.isEmpty() ? QDir::homePath() : st().saveFolder;
    request.defaultExt = ext;
    std::optional<QString> path = Dialogs::saveFile(request);
    // Only an accepted file moves the remembered folder. "/home/u/out/r.pdf" makes the next
    // question, for a report or a PDF, open in "/home/u/out".
    if (path)
        st().saveFolder = QFileInfo(*path).absolutePath();
    return path;
}

} // namespace

QString fontKey(const QString &item, int width)
{
    // Only width 132 has keys of its own; any other width shares the plain ones.
    return width == 132 ? item + QStringLiteral("132") : item;
}

QFont storedReportFont(int width)
{
    QFont font;
    QString name =
        Settings::getSetting(fontKey(QStringLiteral("FontName"), width), DefaultFontName);
    font.setFamily(name.trimmed().isEmpty() ? DefaultFontName : name);
    bool ok = false;
    const double size =
        Settings::getSetting(fontKey(QStringLiteral("FontSize"), width), QStringLiteral("10"))
            .trimmed()
            .toDouble(&ok);
    // "12.5" gives 12.5, while "abc" fails to parse and "3000" is out of range, so both give 10.
    font.setPointSizeF(validSize(ok ? size : 10));
    font.setItalic(isTrue(Settings::getSetting(fontKey(QStringLiteral("FontItalic"), width))));
    font.setBold(isTrue(Settings::getSetting(fontKey(QStringLiteral("FontBold"), width))));
    return font;
}

QPrinter &printerDevice()
{
    if (!st().device)
        st().device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *st().device;
}

QFont printerFont()
{
    // A set-up cancelled midway leaves the font of the previous one here, and resetPrtSetup() does
    // not touch it.
    return st().font;
}

void setPrinterNames(std::function<QStringList()> names)
{
    st().names = std::move(names);
}

void setPrinterFactory(PrinterFactory factory)
{
    st().factory = std::move(factory);
}

void resetPrtSetup()
{
    st().lastPrinter.clear();
    st().saveFolder.clear();
    st().names = nullptr;
    st().factory = nullptr;
    // References from printerDevice() and printers built on the device end here; the next
    // printerDevice() call makes a new one.
    st().device.reset();
}

std::optional<Dialogs::PrinterChoice> PicturePrtSetup(bool landscape)
{
    const QStringList names = offeredPrinters();
    if (names.isEmpty()) {
        Messages::show(QStringLiteral("No printer available."), Messages::OkOnly,
                       Messages::Critical);
        return std::nullopt;
    }
    Dialogs::PrinterRequest request;
    request.title = QStringLiteral("Print");
    request.printers = names;
    request.current =
        st().lastPrinter.isEmpty() ? QPrinterInfo::defaultPrinterName() : st().lastPrinter;
    request.offerPrintToFile = true;
    request.landscape = landscape;
    std::optional<Dialogs::PrinterChoice> choice = Dialogs::choosePrinter(request);
    if (!choice)
        return std::nullopt;
    st().lastPrinter = choice->printer;
    // For a picture file the caller does the writing, so the device is left as it was.
    if (choice->toFile)
        return choice;
    QPrinter &device = printerDevice();
    configureDevice(device, *choice);
    // Drops a file name left on the shared device by an earlier run before this choice sets its
    // own.
    device.setOutputFileName(QString());
    if (choice->printer == PdfPrinter) {
        const auto path = askFile(QStringLiteral("PDF Files (*.pdf)|*.pdf"), QStringLiteral("pdf"));
        if (!path)
            return std::nullopt;
        device.setOutputFileName(*path);
    }
    return choice;
}

void PrtSetup()
{
    PrtSetup(RptWidth, FuncMode);
}

// Runs in three steps: printer and font dialogs, then the file question, then the results. Each
// cancel raises OpCancelled and returns before the font, Printer and PgLen change, but ToPrinter,
// ToFile and the device may already hold the new choice. Nothing here lowers OpCancelled.
void PrtSetup(int width, const QString &funcMode)
{
    RptFile.clear();
    const bool graphMode = isGraphMode(funcMode);
    const QStringList names = offeredPrinters();
    if (names.isEmpty()) {
        Messages::show(QStringLiteral("No printer available."), Messages::OkOnly,
                       Messages::Critical);
        OpCancelled = true;
        return;
    }
    QPrinter &device = printerDevice();
    Dialogs::PrinterRequest request;
    request.title = QStringLiteral("Print");
    request.printers = names;
    // The system's default printer stays as it is: the last choice of this run is preselected.
    request.current =
        st().lastPrinter.isEmpty() ? QPrinterInfo::defaultPrinterName() : st().lastPrinter;
    request.offerPrintToFile = !graphMode;

    QFont font = storedReportFont(width);
    bool pdf = false;
    // Goes round again only when the font dialog is cancelled; each other path breaks out or
    // returns.
    for (;;) {
        const std::optional<Dialogs::PrinterChoice> choice = Dialogs::choosePrinter(request);
        if (!choice) {
            OpCancelled = true;
            return;
        }
        st().lastPrinter = choice->printer;
        // Coming back from the font dialog, the printer dialog shows the printer just picked.
        request.current = choice->printer;
        configureDevice(device, *choice);
        pdf = choice->printer == PdfPrinter;
        const bool toFile = choice->toFile && request.offerPrintToFile;
        ToPrinter = toFile ? QStringLiteral("N") : QStringLiteral("Y");
        ToFile = toFile ? QStringLiteral("Y") : QStringLiteral("N");
        // Graphs and print files skip the font step: they keep the stored font read before the
        // loop and save nothing.
        if (graphMode || toFile)
            break;
        QFont shown = storedReportFont(width);
        if (RptChgFont) {
            Dialogs::FontRequest fontRequest;
            fontRequest.title = QStringLiteral("Font");
            fontRequest.initial = shown;
            fontRequest.fixedPitchOnly = true;
            const std::optional<QFont> chosen = Dialogs::chooseFont(fontRequest);
            if (!chosen)
                continue; // back to the printer dialog
            shown = *chosen;
            if (shown.family().trimmed().isEmpty())
                shown.setFamily(DefaultFontName);
            shown.setPointSizeF(validSize(shown.pointSizeF()));
        }
        // Saved as chosen, before printableFont() may swap the family, so a substitute needed on
        // this system does not overwrite the user's setting.
        saveFont(shown, width);
        font = shown;
        break;
    }

    if (ToFile == QLatin1String("Y")) {
        const auto path = askFile(QStringLiteral("Report Files (*.rpt)|*.rpt|All Files (*.*)|*.*"),
                                  QStringLiteral("rpt"));
        if (!path) {
            OpCancelled = true;
            return;
        }
        // A name ending in ".pdf" gets a PDF: the report's text under that name is a file that
        // no PDF reader opens. The PDF printer writes the pages there instead.
        if (QFileInfo(*path).suffix().compare(u"pdf", Qt::CaseInsensitive) == 0) {
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(*path);
            // Turning the flags round sends the run down the printer path below: a Printer is made
            // on the PDF device, and RptFile stays empty.
            ToPrinter = QStringLiteral("Y");
            ToFile = QStringLiteral("N");
        } else {
            RptFile = *path;
        }
    } else if (pdf) {
        // The "PDF file" printer writes where the user says.
        const auto path = askFile(QStringLiteral("PDF Files (*.pdf)|*.pdf"), QStringLiteral("pdf"));
        if (!path) {
            OpCancelled = true;
            return;
        }
        device.setOutputFileName(*path);
    }

    st().font = printableFont(font);
    if (ToPrinter == QLatin1String("Y") && !graphMode) {
        Printer = st().factory ? st().factory(device, st().font)
                               : std::make_unique<LinePrinter>(&device, st().font);
    }
    // Computed for print files and graphs too. The temporary LinePrinter only measures, and needs
    // the orientation and font settled first: 11 inches of paper less one, at six lines to the
    // inch, gives 60.
    PgLen = LinePrinter(&device, st().font).linesPerPage();
}

} // namespace VNCOM
