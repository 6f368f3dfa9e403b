// Application-wide shared state.
#include "app/state.h"

// Holds the program's shared variables with their start-up values. resetAppState repeats those
// values by hand, so a variable added here or a changed default needs the same change there.
FuncModeValue FuncMode;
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
    // DarkGrf is the one flag that starts as true.
    DarkGrf = true;
}
