// Column-heading dispatch of page starts.
#include "report/vndummy.h"

#include "app/state.h"
#include "entry/state.h"
#include "report/rptcommon.h"

#include <map>

namespace VNDUMMY {
namespace {
std::map<HeadingRoutine, std::function<void()>> &routines()
{
    static std::map<HeadingRoutine, std::function<void()>> r;
    return r;
}

void run(HeadingRoutine which)
{
    const auto it = routines().find(which);
    if (it != routines().end() && it->second)
        it->second();
}
} // namespace

void setHeadingRoutine(HeadingRoutine which, std::function<void()> routine)
{
    routines()[which] = std::move(routine);
}

void resetHeadingRoutines()
{
    routines().clear();
}

bool isUndoCode(const QString &funcMode)
{
    return funcMode == Mode::UndoUserTranID || funcMode == Mode::UndoJQTran ||
           funcMode == Mode::UndoTLTran || funcMode == Mode::UndoHDTran;
}

void NewPageRptHdg()
{
    // The undo lists are written while the entry window's last report choices still stand; they
    // take no part in them.
    if (isUndoCode(FuncMode)) {
        run(HeadingRoutine::UndoNewPage);
        return;
    }
    if (FuncMode == Mode::IDList)
        run(HeadingRoutine::IDListHdg);
    InSetup = true;
    // The extended and multi-year reports leave InSetup raised, as their heading rows expect.
    if (EntryCtl.ChkExtended) {
        run(HeadingRoutine::YTDNewPage);
        return;
    }
    if (EntryCtl.ChkMult) {
        run(HeadingRoutine::MultNewPage);
        return;
    }
    InSetup = false;
    if (FuncMode == Mode::DAZ)
        Common::DazRptHeading();
    else if (FuncMode == Mode::TranList)
        run(HeadingRoutine::TranListHdg);
    else if (FuncMode == Mode::PfGainLoss)
        run(HeadingRoutine::GainLossHdg);
}

} // namespace VNDUMMY
