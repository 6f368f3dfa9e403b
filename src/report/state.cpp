// Report-production shared state.
#include "report/state.h"

#include "entry/state.h"
#include "platform/textfile.h"
#include "report/output.h"
#include "report/titles.h"
#include "report/vncom.h"
#include "report/vndummy.h"

#include <algorithm>

QString RptLine;
int PgLen = 60;
int PgLineCnt = 0;
int RecCnt = 0;
int ReportLines = 0;
bool PrevLineBlank = false;
int HdgLines = 7;
int BalCol = 0;
int HeadingDepth = 0;

int PageNo = 0;
QString RptHdg;
QString RuleLine;
int PgTitleLines = 0;

int RptMargin = 0;
int RptTitleLines = 0;
std::array<int, 2> RptPagesOpt{0, 0};
bool RptChgFont = false;

int HdgRowLine = 0;
QString LastHdgPf;
std::vector<QString> PfNames;

int RptColA = 0, RptColB = 0, RptColC = 0, RptColD = 0, RptColE = 0, RptColF = 0, RptColG = 0,
    RptColH = 0, RptColI = 0, RptColJ = 0;
int DazColA = 0, DazColB = 0, DazColD = 0, DazColE = 0, DazColF = 0, DazColG = 0, DazColH = 0,
    DazColV = 0;

std::unique_ptr<ReportPrinter> Printer;

namespace {

// One shared blank line of the width last asked for.
const QString &sharedBlank(int width)
{
    thread_local QString blank;
    width = qMax(0, width);
    if (blank.size() != width)
        blank = QString(width, QLatin1Char(' '));
    return blank;
}

} // namespace

QString blankLine(int width)
{
    // Copies of one shared blank line (a line per result line was built and filled before);
    // a line written to gets its own characters then.
    return sharedBlank(width);
}

void clearRptLine()
{
    // Copied over the line's own characters: the line keeps its storage from one line to the
    // next (storage it shares with another text is copied first, and the other text keeps its
    // characters).
    const QString &blank = sharedBlank(RptWidth);
    if (RptLine.size() != blank.size())
        RptLine.resize(blank.size());
    std::copy_n(blank.constData(), blank.size(), RptLine.data());
}

QString ruleLine(int width)
{
    return QString(qMax(0, width), TextFile::RuleChar);
}

void resetReportState()
{
    ReportOutput::abortOutput();
    Printer.reset();
    RptLine = blankLine(80);
    PgLen = 60;
    PgLineCnt = RecCnt = ReportLines = 0;
    PrevLineBlank = false;
    HdgLines = 7;
    BalCol = 0;
    HeadingDepth = 0;
    PageNo = 0;
    RptHdg.clear();
    RuleLine = ruleLine(80);
    PgTitleLines = 0;
    RptMargin = RptTitleLines = 0;
    RptPagesOpt = {0, 0};
    RptChgFont = false;
    HdgRowLine = 0;
    LastHdgPf.clear();
    PfNames.clear();
    RptColA = RptColB = RptColC = RptColD = RptColE = RptColF = RptColG = RptColH = RptColI =
        RptColJ = 0;
    DazColA = DazColB = DazColD = DazColE = DazColF = DazColG = DazColH = DazColV = 0;
    ReportTitles::setProvider({});
    VNDUMMY::resetHeadingRoutines();
    VNCOM::setRunStateReset({});
}
