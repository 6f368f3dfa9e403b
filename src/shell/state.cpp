// Application-wide shared state.
#include "shell/state.h"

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

// Defines the shell's shared variables with their start-up values and the two routines that
// restore them. resetAppState covers the variables defined here; resetAllState runs the other
// modules' resets, the report's first, and ends with resetAppState. The start-up values stand in
// both the definitions and resetAppState, so a new variable has to be entered in both.
QString FuncMode;
bool ProEdition = false;
bool OpCancelled = false;
bool InSetup = false;
QString CurPfID;
bool ProgramEnded = false;

int ScreenW = 0;
int ScreenH = 0;
int BorderW = 0;
int CaptionH = 0;
int NonClientH = 0;
int ScrollBarW = 0;
int MainTopOff = 0;
int OsPlatform = 0;
bool HtmlHelp = false;
bool GrfPickOn = false;
bool AppMajorGt8 = false;
bool DarkGrf = true;

void resetAppState()
{
    FuncMode.clear();
    ProEdition = false;
    OpCancelled = false;
    InSetup = false;
    CurPfID.clear();
    ProgramEnded = false;
    ScreenW = ScreenH = 0;
    BorderW = CaptionH = NonClientH = ScrollBarW = MainTopOff = 0;
    OsPlatform = 0;
    HtmlHelp = false;
    GrfPickOn = false;
    AppMajorGt8 = false;
    // The only flag here whose start-up value is true; it must agree with its definition.
    DarkGrf = true;
}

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
