// VNDUMMY: the column-heading dispatch of page starts and the hooks of other editions.
#pragma once

#include <QString>
#include <functional>

namespace VNDUMMY {

// The column-heading routines of the further reports, which those reports register.
enum class HeadingRoutine {
    IDListHdg,
    YTDNewPage,
    MultNewPage,
    TranListHdg,
    GainLossHdg,
    UndoNewPage // the undo lists of an import, under the undo function codes
};
void setHeadingRoutine(HeadingRoutine which, std::function<void()> routine);
// Forgets every registered routine (resetReportState).
void resetHeadingRoutines();

// The function codes of an import's undo, whose lists take the undo heading block.
bool isUndoCode(const QString &funcMode);

// Writes the column headings of the report kind (FuncMode and the entry's report checks).
void NewPageRptHdg();

// Features of other editions: each does nothing and gives a fixed empty result.
inline bool IsPrcSymbol(const QString &)
{
    return false;
}
inline double GetIdxPrice(const QString &, int, int)
{
    return 0;
}
template <typename... Args>
requires(sizeof...(Args) == 11) void FillGrfPerRetsCmp(Args &&...) {}
template <typename... Args>
requires(sizeof...(Args) == 10) void FillGrfPerRets(Args &&...) {}
inline QString PfTypeName(const QString &)
{
    return QString();
}

} // namespace VNDUMMY
