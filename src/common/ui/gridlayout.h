// Grid layout of the transaction and report windows, and the in-cell editor over a grid. The
// routines reach the window's controls by name: Grid1 (a Grid), CmdScroll, LblSize, Text1,
// OptOrder0, OptOrder1, ..., CmdUnDo; a step whose control is missing is skipped.
#pragma once

#include <QString>

class Grid;
class QLabel;
class QLineEdit;
class QWidget;

namespace Common {

// Stores each column's share of the width of the form's Grid1 in that grid's ColWidPct.
void SaveColProportions(QWidget *form);
// Switches the vertical scroll bar on when the rows do not fit (only with checkRows) and sets
// the column widths from the grid's shares so that they fill it.
void GridScrollFit(Grid *grid, bool checkRows);
// Makes the form's Grid1 as wide as the window allows.
void FitGridWidth(QWidget *form);
// Height, scroll bar and resizing of the grid from its rows and the room on the screen; the
// window then ends just below the grid.
void GridFrameHeights(QWidget *form, Grid *grid);
// Fits the form's Grid1 to the window's new size after the user resized it.
void ResizeGridForm(QWidget *form);
// The last visible column of the form's Grid1 takes the width the others leave; then the shares
// are stored and the grid refitted. The single-portfolio grid keeps its last column's width in the
// settings ("PortfWidth4" or "PortfWidth5").
void FitGridColumns(QWidget *form);

// The report grid's font size at which one line of rptWidth characters fills its column, then the
// fitting of scroll bar, widths and height. rptWidth is the report window's own copy; 0 is taken
// as 80 and written back.
void ReportGridLayout(QWidget *form, int &rptWidth);

// Lays the text box over the grid's current cell, loaded with the cell's text, and gives it focus.
void PlaceCellEditor(QWidget *form, Grid *grid, QLineEdit *text1);
// Lays the open text box over the grid's current cell again, its text and focus as they are,
// after the grid scrolled: only the part of the cell the grid shows is seen (none when the
// scroll took the cell out of sight), so the box never covers the headings or other controls.
void KeepEditorOnCell(Grid *grid, QLineEdit *text1);
// The grid scrolls the open text box's cell into sight when part of it is out of sight (a key
// typed into it, a question about its value).
void ShowEditorCell(Grid *grid, QLineEdit *text1);
// The editor lies over its cell: the first click on it after it took the focus is a click on the
// cell, which selects the whole text (the next key replaces it), never a cursor placed inside the
// old value. A key typed, or a second click, lets clicks place the cursor again.
void selectAllOnFirstClick(QLineEdit *text1);
// For Up and Down (Qt::Key_Up, Qt::Key_Down) while editing: step becomes -1 or 1 and the form's
// Grid1 scrolls by one row when the row the caller moves to would leave the view. False for every
// other key (step 1).
bool GridKeyNav(QWidget *form, Grid *grid, int &step, int keyCode);
// True, after the message, when the single-portfolio window refuses to edit the column with this
// heading on that row: "Unrealized Tax" belongs to Balance records only.
bool ColAppliesToType(int row, int col, const QString &heading);
// The tool tips of the form's grid-order option buttons.
void SetOrderOptions(QWidget *form);
// The form's LblSize takes the control's font name, size and boldness.
void SetLblSizeFont(QWidget *form, QWidget *control);
// The control becomes as wide as the text in its font.
void SizeCtlToText(QWidget *form, const QString &text, QWidget *control);

// The label that measures column headings: the main window's LblSize, or the form's own when the
// main window is not there.
QLabel *headingProbe(QWidget *form);
// A label's width in twips once sized to its caption.
int labelWidth(QLabel *label);

} // namespace Common

namespace VNCOM {
// GridFrameHeights, then the first data row at the top and the grid shown.
void GridFit(QWidget *form, Grid *grid);
} // namespace VNCOM
