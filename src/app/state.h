// Application-wide shared state: the function mode, the flags every window and engine reads, and
// the window metrics the shell measures at start-up. The bottom of the core: it includes nothing
// of the program's own, so every folder may read it.
#pragma once

#include "app/modes.h"

#include <QString>

// The function mode that selects what a shared window does (Mode::DAZ, Mode::GraphRet, ...; the
// list is app/modes.h); empty when no command set one.
extern FuncModeValue FuncMode;
// The professional edition: fixed for the run, off unless a build turns it on.
extern bool ProEdition;
// A dialog or run was cancelled or found nothing. Set by the routine that fails, never cleared by
// it; a caller that tests it clears it.
extern bool OpCancelled;
// While a window fills its controls its event handlers return at once.
extern bool InSetup;
// The portfolio the current window works on.
extern QString CurPfID;
// The program has ended (InitAndRun::EndProgram): the event loop stops or never starts.
extern bool ProgramEnded;

// Window metrics measured once at start-up; lengths in twips. Every window places and sizes
// itself with them.
extern int ScreenW;    // screen width
extern int ScreenH;    // screen height
extern int BorderW;    // one window border, at least 4 pixels
extern int CaptionH;   // a window's caption bar
extern int NonClientH; // 2 pixels + two borders + caption bar + 60
extern int ScrollBarW; // a vertical scroll bar
// Top below the main window's banner at which child windows are placed.
extern int MainTopOff;
// Platform family for the font rules: 2 and above take the modern dialog font.
extern int OsPlatform;
// Help is shown as HTML pages in the help browser (always so on this platform).
extern bool HtmlHelp;
// Graph windows offer their portfolio pick list.
extern bool GrfPickOn;
// The program's major version is above 8 (shows Performance > Portfolio Gain/Loss).
extern bool AppMajorGt8;
// Graphs draw on a dark background (Options > Graph Color).
extern bool DarkGrf;
// The main window itself is MainForm (db/mainformhost.h), set when it loads; shell code reaches
// its controls through mainWindow() (shell/dazmain.h).

// Back to the start-up values (for tests).
void resetAppState();
