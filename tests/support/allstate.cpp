/*
 * One function runs the reset functions of the subsystems and reports in turn, so that a test case
 * does not start with what an earlier one left in their shared state. It keeps no state itself,
 * and resetReportState() must stay ahead of resetRequestState().
 */
#include "support/allstate.h"

#include "app/state.h"
#include "common/state.h"
#include "db/state.h"
#include "engine/state.h"
#include "entry/state.h"
#include "graphdata/state.h"
#include "import/state.h"
#include "report/state.h"
#include "reports/extendnolnk.h"
#include "reports/filelist.h"
#include "reports/multyrhd.h"
#include "reports/vncumnonlink.h"
#include "reports/vngainloss.h"
#include "transfer/state.h"

void resetAllState()
{
    // The report output first: dropping it reads the request's destination.
    resetReportState();
    resetEngineState();
    VNCumNonLink::resetCumState();
    ExtendNoLnk::resetExtendState();
    FILELIST::resetFileListState();
    MultYrHD::resetMultState();
    VNGainLoss::resetGainLossState();
    resetTransferState();
    resetRequestState();
    resetImportState();
    resetGraphDataState();
    resetDbState();
    resetCommonState();
    resetAppState();
}
