// The arithmetic of grid layout, cell editing and form stretching, without any widget: column
// shares, fitted widths, rows that fit, the report font's first guess, rounding, small texts.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Common {

// Each column's share of the visible width: the visible widths plus one pixel (tppX twips) between
// each two visible columns make the total; one element more than there are columns, the last 0.
// Sums are 64-bit, so wide grids never overflow. All 0 when no column is visible.
QList<double> colProportions(const QList<int> &widths, int tppX);

// The column with the largest share among the first `cols`; the first of equal largest shares.
int widestShare(const QList<double> &shares, int cols);

// The widths that fill `gridWidth` twips (less `sb` for a vertical scroll bar and `margin` at the
// right edge) in the given shares, rounded half to even. A column without a share keeps its
// width. `quantize` turns a width into the one the grid will really take (its pixel rounding), so
// that the widest column absorbs every rounding.
QList<int> scrollFitWidths(const QList<int> &widths, const QList<double> &shares, int gridWidth,
                           int sb, int margin, const std::function<int(int)> &quantize = {});

// Whole rows of `rowHeight` that fit into `room` twips: (room) / rowHeight cut toward zero; 0 for a
// row height of 0 or less.
int rowsFitting(double room, int rowHeight);

// The rows that fit into 95 % of the screen below the grid's top; 3 when not even one fits.
int screenFitRows(int screenH, int windowTop, int gridTop, int nonClientH, int rowHeight);

// The report grid's first font size: 0.815 x width / (rptWidth x k), k 15 for the dialog font and
// 18 for any other; 8 when that is below 8 or the grid is wider than its window.
double reportFontGuess(int gridWidth, int rptWidth, bool dialogFont, bool gridWiderThanWindow);

// The whole part of x + 0.99: the rounding of stretched positions and heights.
int RoundUpTwips(double x);
// The factor by which StretchForm grows a form of `formHeight` twips for `extra` twips asked.
float stretchRatio(int formHeight, int extra);

// The fixed-pitch font for lists: "lucida sans typewriter" when installed, else the first of
// "quicktype mono", "quicktype ii mono" and "ocr b mt" in the font list's order, else the
// system's fixed-pitch family; in lower case.
QString FixedFontName(const QStringList &installed, const QString &systemFixed);

// The column ruler of an import record: "1234567890" 26 times, and the tens 10 .. 260 each ending
// at its column.
QString importRulerOnes();
QString importRulerTens();

// The text without any of the character `c` (runs included); `text` is changed the same way.
QString StripChar(QString &text, QChar c);

// The help address of a topic: the help file in `helpFolder` followed by "#" and the topic.
QString helpAddress(const QString &helpFolder, const QString &topic);
inline const QString HelpFileName = QStringLiteral("Varnolt Help.htm");

// The tool tip of a grid-order option button whose caption (with its "&" marks) is given.
QString orderOptionTip(const QString &caption, bool selected);

// The cell editor's alignment (0 left, 1 right, 2 centre) for a column alignment of the grid.
int editorAlignment(int colAlignment);

} // namespace Common
