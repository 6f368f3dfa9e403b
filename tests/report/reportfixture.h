// Shared set-up of the report-production tests: clean state, a fixed clock, captured messages,
// a recording printer and golden-file comparison.
#pragma once

#include "app/state.h"
#include "entry/state.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "report/output.h"
#include "report/rptcommon.h"
#include "report/state.h"
#include "report/titles.h"
#include "report/vncom.h"
#include "report/vndummy.h"
#include "support/allstate.h"
#include "support/filehelpers.h"
#include "support/golden.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace ReportFixture {

// The texts of the message boxes shown since the test began.
inline QStringList messages()
{
    return Messages::Test::shownTexts();
}

// Clean shared state, the clock at 14 December 2026 14:05:09, message boxes scripted.
inline void reset()
{
    resetAllState();
    TestEnv::isolate();
    Clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(14, 5, 9)));
}

inline QString colorName(RptColor color)
{
    return color == RptRed    ? QStringLiteral("red")
           : color == RptBlue ? QStringLiteral("blue")
                              : QStringLiteral("black");
}

// A printer that writes down what it was asked to do, one event per line.
class RecordingPrinter : public ReportPrinter
{
public:
    QStringList events;
    bool failOnPrint = false;
    bool ended = false;
    bool aborted = false;

    void setBold(bool on) override { m_bold = on; }
    void setItalic(bool on) override { m_italic = on; }
    void setTextColor(RptColor color) override { m_color = color; }
    void printLine(const QString &line) override
    {
        if (failOnPrint)
            m_failed = true;
        events << QStringLiteral("%1 %2%3|%4")
                      .arg(colorName(m_color), 5)
                      .arg(m_bold ? QLatin1Char('B') : QLatin1Char('-'))
                      .arg(m_italic ? QLatin1Char('I') : QLatin1Char('-'))
                      .arg(line);
    }
    void newPage() override { events << QStringLiteral("==== new page"); }
    bool endDoc() override
    {
        ended = true;
        return !m_failed;
    }
    void abortDoc() override { aborted = true; }
    bool failed() const override { return m_failed; }

private:
    bool m_bold = false;
    bool m_italic = false;
    RptColor m_color = RptBlack;
    bool m_failed = false;
};

// Installs a recording printer for a printed run and returns it (owned by the shared state).
inline RecordingPrinter *installPrinter()
{
    auto printer = std::make_unique<RecordingPrinter>();
    RecordingPrinter *raw = printer.get();
    Printer = std::move(printer);
    PrintOpt = QStringLiteral("Y");
    ToPrinter = QStringLiteral("Y");
    ToFile = QStringLiteral("N");
    return raw;
}

// A printed run that goes to a print file.
inline void printToFile()
{
    PrintOpt = QStringLiteral("Y");
    ToPrinter = QStringLiteral("N");
    ToFile = QStringLiteral("Y");
}

// The whole file; empty when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    return FileHelpers::bytesOf(path);
}

// Runs `write` into a fresh report file and gives the file; "no report file" when it cannot be
// opened.
inline QByteArray reportFileOf(const std::function<void()> &write)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("{RPT}.TMP"));
    if (!ReportOutput::openReportFile(path))
        return QByteArrayLiteral("no report file");
    write();
    ReportOutput::endOutput();
    return readAll(path);
}

// The lines of a report file's text, without the empty one after the last line end.
inline QStringList linesOf(const QByteArray &text)
{
    QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

using Golden::matchesGolden;

// Watches the texts put into the report lines while it lives, from the line that holds
// `fromText` on (from the first line when empty), and keeps, for each output line, the texts
// written over columns another text of the same line already holds; with `touching` also the
// texts that run into another one without a blank between them (blanks around a text do not
// count there).
class OverlapWatch
{
public:
    explicit OverlapWatch(const QString &fromText = QString(), bool touching = false)
        : inSection_(fromText.isEmpty())
    {
        VNCOM::setPutTextWatch([this, fromText, touching](int col, int len) {
            if (col == 0) {
                ++line_;
                taken_.clear();
                return;
            }
            const QString text = RptLine.mid(col - 1, len);
            inSection_ = inSection_ || (!fromText.isEmpty() && text.contains(fromText));
            if (!inSection_)
                return;
            const QString word = text.trimmed();
            const int first = word.isEmpty() ? col : col + int(text.indexOf(word));
            Taken t{col, col + len - 1, first, first + int(word.size()) - 1, text};
            for (const Taken &o : taken_) {
                const bool over = t.first <= o.last && t.last >= o.first;
                const bool touch = touching && !word.isEmpty() && !o.text.trimmed().isEmpty() &&
                                   t.wordFirst <= o.wordLast + 1 && t.wordLast >= o.wordFirst - 1;
                if (over || touch)
                    overlaps_ << QStringLiteral("line %1: \"%2\" at %3 against \"%4\" at %5")
                                     .arg(line_)
                                     .arg(text)
                                     .arg(col)
                                     .arg(o.text)
                                     .arg(o.first);
            }
            taken_.push_back(t);
        });
    }
    ~OverlapWatch() { VNCOM::setPutTextWatch({}); }
    OverlapWatch(const OverlapWatch &) = delete;
    OverlapWatch &operator=(const OverlapWatch &) = delete;
    QStringList overlaps() const { return overlaps_; }

private:
    struct Taken
    {
        int first;
        int last;
        int wordFirst;
        int wordLast;
        QString text;
    };
    std::vector<Taken> taken_;
    QStringList overlaps_;
    int line_ = 1;
    bool inSection_ = false;
};

} // namespace ReportFixture
