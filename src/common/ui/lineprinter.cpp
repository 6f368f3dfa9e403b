// The report line printer over a QPrinter.
#include "common/ui/lineprinter.h"

#include "platform/ui/dialogs.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace {
// Lines start half an inch from the top and left paper edges: the inch the page length leaves
// free is split above and below.
constexpr qreal EdgeInches = 0.5;
} // namespace

// Collects lines page by page in m_pages, each with its own copy of font and colour, and paints
// nothing until endDoc calls render. endDoc and abortDoc both close the job through m_done; a line
// or page added later is dropped and marks the job failed.
LinePrinter::LinePrinter(QPrinter *printer) : LinePrinter(printer, defaultFont()) {}

LinePrinter::LinePrinter(QPrinter *printer, const QFont &font) : m_printer(printer), m_font(font)
{
    // Puts the painter's origin at the paper's corner, from which the EdgeInches margins are
    // measured.
    m_printer->setFullPage(true);
}

LinePrinter::~LinePrinter() = default;

QFont LinePrinter::defaultFont(qreal pointSize)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // QFontInfo describes the font really matched, so a proportional substitute, which would break
    // column alignment, is caught here.
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(pointSize);
    return font;
}

qreal LinePrinter::lineHeight() const
{
    return QFontMetricsF(m_font, m_printer).lineSpacing();
}

int LinePrinter::linesPerPage() const
{
    const int dpi = m_printer->resolution();
    qreal inches = m_printer->pageLayout().fullRect(QPageLayout::Inch).height();
    if (inches < 1)
        inches = 11;
    const qreal line = lineHeight();
    if (dpi <= 0 || !(line > 0))
        return 60;
    // Line height is in printer dots, so dividing by dpi gives inches: 11-inch paper at 600 dpi
    // with 100-dot lines gives 10 / (1/6) = 60 lines.
    const double lines = std::nearbyint((inches - 1) / (line / dpi));
    return std::isfinite(lines) && lines >= 1 ? int(lines) : 60;
}

void LinePrinter::setFont(const QFont &font)
{
    // Replaces bold and italic set earlier too; lines already printed keep their font.
    m_font = font;
}

void LinePrinter::setBold(bool on)
{
    m_font.setBold(on);
}

void LinePrinter::setItalic(bool on)
{
    m_font.setItalic(on);
}

void LinePrinter::setTextColor(RptColor color)
{
    m_color = color;
}

void LinePrinter::printLine(const QString &line)
{
    if (m_done) {
        m_failed = true;
        return;
    }
    m_pages.last().append({line, m_font, m_color});
}

void LinePrinter::newPage()
{
    if (m_done) {
        m_failed = true;
        return;
    }
    m_pages.append(QList<Line>());
}

bool LinePrinter::render()
{
    QPainter painter;
    if (!Dialogs::beginPrinting(painter, *m_printer))
        return false;
    const qreal dpi = m_printer->resolution();
    for (qsizetype page = 0; page < m_pages.size(); ++page) {
        // The first page uses the sheet opened by beginPrinting.
        if (page > 0 && !m_printer->newPage())
            return false;
        qreal top = EdgeInches * dpi;
        const qreal left = EdgeInches * dpi;
        const qreal room =
            m_printer->pageLayout().fullRectPixels(m_printer->resolution()).width() - 2 * left;
        for (const Line &line : std::as_const(m_pages[page])) {
            const QFontMetricsF metrics(line.font, m_printer);
            painter.setFont(line.font);
            painter.setPen(QColor::fromRgb(line.color));
            // A line longer than the paper is wide (an amount wider than its column made it
            // longer than the report) is drawn narrower to fit, so its end is not cut off.
            const qreal need = metrics.horizontalAdvance(line.text);
            painter.save();
            painter.translate(left, top + metrics.ascent());
            // Only the width shrinks: a line needing 5000 dots with room for 4500 is scaled to
            // 0.9. The save and restore around it keep the scale from reaching the next line.
            if (room > 0 && need > room)
                painter.scale(room / need, 1);
            painter.drawText(QPointF(0, 0), line.text);
            painter.restore();
            top += metrics.lineSpacing();
        }
        if (m_printer->printerState() == QPrinter::Error)
            return false;
    }
    // end() comes first, so an error raised while finishing the job is still seen in the printer
    // state.
    return painter.end() && m_printer->printerState() != QPrinter::Error;
}

bool LinePrinter::endDoc()
{
    // A second call, or one after abortDoc, prints nothing and just reports whether the job had
    // failed.
    if (!m_done && !m_failed && !render())
        m_failed = true;
    m_done = true;
    // One empty page remains because printLine appends to the last page.
    m_pages = {QList<Line>()};
    return !m_failed;
}

void LinePrinter::abortDoc()
{
    m_done = true;
    m_pages = {QList<Line>()};
}

bool LinePrinter::failed() const
{
    return m_failed;
}
