// The report line printer over a QPrinter.
#include "report/lineprinter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPrinter>
#include <cmath>

namespace {
// Lines start half an inch from the top and left paper edges: the inch the page length leaves
// free is split above and below.
constexpr qreal EdgeInches = 0.5;
} // namespace

LinePrinter::LinePrinter(QPrinter *printer) : LinePrinter(printer, defaultFont()) {}

// The printer is not owned and must outlive this object, whose destructor may still end a painter
// on it.
LinePrinter::LinePrinter(QPrinter *printer, const QFont &font) : m_printer(printer), m_font(font)
{
    // Puts the origin at the paper corner instead of the printable area, which the edge distance
    // relies on.
    m_printer->setFullPage(true);
}

LinePrinter::~LinePrinter()
{
    // A document left open is ended here, not aborted, so its pages still go out.
    if (m_painter.isActive())
        m_painter.end();
}

QFont LinePrinter::defaultFont(qreal pointSize)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // Report columns line up only in a fixed-pitch font. QFontInfo tells what the system really
    // matched, which may be a substitute.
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

// Example: 11 inches at 300 dpi with lines of 50 dots gives 10 / (50 / 300) = 60 lines. Unusable
// measurements fall back to 60 as well.
int LinePrinter::linesPerPage() const
{
    const int dpi = m_printer->resolution();
    qreal inches = m_printer->pageLayout().fullRect(QPageLayout::Inch).height();
    if (inches < 1)
        inches = 11;
    const qreal line = lineHeight();
    if (dpi <= 0 || !(line > 0))
        return 60;
    const double lines = std::nearbyint((inches - 1) / (line / dpi));
    return std::isfinite(lines) && lines >= 1 ? int(lines) : 60;
}

void LinePrinter::setFont(const QFont &font)
{
    // Kept even without an active painter; begin() applies it later.
    m_font = font;
    if (m_painter.isActive())
        m_painter.setFont(m_font);
}

void LinePrinter::setBold(bool on)
{
    m_font.setBold(on);
    setFont(m_font);
}

void LinePrinter::setItalic(bool on)
{
    m_font.setItalic(on);
    setFont(m_font);
}

void LinePrinter::setTextColor(QRgb color)
{
    m_color = QColor::fromRgb(color);
    if (m_painter.isActive())
        m_painter.setPen(m_color);
}

// Opens the document on the first output. After endDoc() or abortDoc() no second one starts, and
// the attempt counts as a failure.
bool LinePrinter::begin()
{
    if (m_painter.isActive())
        return true;
    if (m_failed || m_done || !m_painter.begin(m_printer)) {
        m_failed = true;
        return false;
    }
    m_painter.setFont(m_font);
    m_painter.setPen(m_color);
    m_row = 0;
    return true;
}

void LinePrinter::printLine(const QString &line)
{
    if (!begin())
        return;
    const qreal dpi = m_printer->resolution();
    const QFontMetricsF metrics(m_font, m_printer);
    // drawText takes the baseline, hence the ascent: at 300 dpi, with spacing 50 and ascent 40,
    // rows lie at 190, 240 and so on. Nothing breaks the page here; the caller must call
    // newPage().
    const qreal y = EdgeInches * dpi + m_row * metrics.lineSpacing() + metrics.ascent();
    m_painter.drawText(QPointF(EdgeInches * dpi, y), line);
    ++m_row;
    if (m_printer->printerState() == QPrinter::Error)
        m_failed = true;
}

void LinePrinter::newPage()
{
    // Called before any line, this opens the document and leaves its first page blank.
    if (!begin())
        return;
    if (!m_printer->newPage())
        m_failed = true;
    m_row = 0;
}

bool LinePrinter::endDoc()
{
    // Ending the painter completes the job, so its result counts towards success.
    if (m_painter.isActive() && !m_painter.end())
        m_failed = true;
    m_done = true;
    return !failed();
}

void LinePrinter::abortDoc()
{
    if (m_painter.isActive()) {
        // Must come before end(), which would otherwise finish the job normally.
        m_printer->abort();
        m_painter.end();
    }
    m_done = true;
}

bool LinePrinter::failed() const
{
    // m_failed keeps earlier errors even if the printer's state has changed since.
    return m_failed || m_printer->printerState() == QPrinter::Error;
}
