// Rate-of-return run start, portfolio heading lines and padding to a width.
#include "app/state.h"
#include "entry/state.h"
#include "report/rptcommon.h"
#include "report/state.h"
#include "report/vncom.h"

namespace {
std::function<void(bool)> &runStateReset()
{
    static std::function<void(bool)> reset;
    return reset;
}
} // namespace

namespace VNCOM {

void setRunStateReset(std::function<void(bool keepMonthEnds)> reset)
{
    runStateReset() = std::move(reset);
}

// Does nothing for Mode::GrfPf or RollGrf, leaving the heading, columns and run state as they are.
// Otherwise the run options must be set first, since the heading size and the columns follow from
// them.
void RptInit()
{
    if (FuncMode == Mode::GrfPf || RollGrf)
        return;
    RptHdg = QStringLiteral("RATE of RETURN - ") + DazMethodName;
    HdgLines = TaxOpt ? 8 : 7;
    HdgRowLine = 0;
    Common::SetRptCols();
    LastHdgPf = QStringLiteral("   ");
    // With ChkCal on, PerLtr "S" and PerFreq 3 this is true; with PerFreq 6 it is false. Without
    // ChkCal it is false.
    const bool keepMonthEnds =
        EntryCtl.ChkCal && (PerLtr != QLatin1String("S") || (PerFreq >= 1 && PerFreq <= 3));
    if (runStateReset())
        runStateReset()(keepMonthEnds);
}

void PfHdgLine(int &pfIdx)
{
    // With CompOnly, only index 0 gets a heading line; for others RptLine and LastHdgPf stay
    // untouched.
    if (pfIdx != 0 && CompOnly)
        return;
    RptLine = blankLine(RptWidth);
    const bool haveId = pfIdx >= 0 && std::size_t(pfIdx) < SelPfIDs.size();
    const bool haveName = pfIdx >= 0 && std::size_t(pfIdx) < PfNames.size();
    const QString id = haveId ? SelPfIDs[std::size_t(pfIdx)] : QString();
    // The id is cut or padded to three characters, so the name starts in column 5 whatever the
    // id's length.
    putText(1, id.left(3).leftJustified(3) + QLatin1Char(' ') +
                   (haveName ? PfNames[std::size_t(pfIdx)] : QString()));
    if (ProEdition && pfIdx != 0)
        PfTypeDesc(pfIdx);
    if (haveId)
        LastHdgPf = id;
}

void PfTypeDesc(int &)
{
    // Other editions add a portfolio-type description here; this one adds nothing.
}

} // namespace VNCOM

namespace Common {

std::optional<QString> PadRight(const QString &text, int width)
{
    // An equal width is accepted and adds no blanks; "abc" with width 8 gets five.
    if (width < text.size())
        return std::nullopt;
    return text + blankLine(width - int(text.size()));
}

} // namespace Common
