// The report line printer over a QPrinter: fixed-pitch lines, page by page. The pages are kept
// until the document ends, so that an abandoned run starts no print job at all.
#pragma once

#include "report/output.h"

#include <QFont>
#include <QList>

class QPrinter;

class LinePrinter : public ReportPrinter
{
public:
    // Prints on `printer` (not owned; it outlives this object) in `font`.
    explicit LinePrinter(QPrinter *printer);
    LinePrinter(QPrinter *printer, const QFont &font);
    ~LinePrinter() override;

    // The report font: DejaVu Sans Mono (or the system's fixed-pitch font) at `pointSize`.
    static QFont defaultFont(qreal pointSize = 10);

    // Lines per page: the paper height less one inch (11 inches when the paper reports less than
    // one) over the line height of the current font, rounded half to even; 60 when unknown.
    int linesPerPage() const;

    void setFont(const QFont &font);
    QFont font() const { return m_font; }

    void setBold(bool on) override;
    void setItalic(bool on) override;
    void setTextColor(RptColor color) override;
    void printLine(const QString &line) override;
    void newPage() override;
    bool endDoc() override;
    void abortDoc() override;
    bool failed() const override;

private:
    struct Line
    {
        QString text;
        QFont font;
        RptColor color;
    };

    qreal lineHeight() const;
    bool render();

    QPrinter *m_printer;
    QFont m_font;
    RptColor m_color = 0xff000000;
    QList<QList<Line>> m_pages{QList<Line>()};
    bool m_failed = false;
    bool m_done = false;
};
