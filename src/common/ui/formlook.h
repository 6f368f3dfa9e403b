// The standard look of every window: fonts, background, frame boxes with their caption labels,
// and vertical stretching. A window's controls are its named child widgets (objectName set, not a
// toolkit part), visited depth first in creation order; frames are QGroupBoxes, which hold
// controls of their own. A frame's "BorderStyle" property is 1 (a single box, the default) or 0.
#pragma once

#include <QList>
#include <QString>

class QGroupBox;
class QPlainTextEdit;
class QWidget;

namespace Common {

// Colours of the look.
constexpr unsigned StdBackColor = 0xEEEEEE;
constexpr unsigned ProBackColor = 0xE4E4E4;
constexpr unsigned FrameBoxColor = 0xB0B0B0;
// Distance of a frame box from the frame's top edge and of its caption label from the left edge.
constexpr int FrameBoxTop = 105;

// The fixed-pitch font for lists among the installed fonts (see gridfit.h), in lower case.
QString FixedFontName();
// The platform's dialog font family, which controls get in place of their design fonts.
QString dialogFontName();
// The installed family that stands in for a named typeface.
QString nearestFamily(const QString &typeface);

// The form's controls as the look routines visit them.
QList<QWidget *> formControls(QWidget *form);

// Fonts of the form's controls (fixed pitch for the list-type ones), then StretchForm(form, 0).
void StdFormFonts(QWidget *form);
// Grows the form by 1.3 x extra twips, its controls moving down and its frames growing in
// proportion; frame captions in Arial 9; then BoxFrames.
void StretchForm(QWidget *form, int extra);
// The standard background and, in every bordered frame, a grey box broken by the caption on a
// label. Calling it again adds no second box or label.
void BoxFrames(QWidget *form);
// Enables or disables the frame and the controls directly in it: check boxes are cleared on every
// call, option buttons when disabling.
void EnableFrameOpts(QWidget *form, QGroupBox *frame, bool enabled);
// The character-position ruler of the import layout editor in LblOnes and LblTens.
void ImportRuler(QWidget *form);
// The window grows or shrinks by what the text box's last line leaves or lacks, laid out in the
// font and at the width the box has now, so that a notice is as high as its text.
void fitHeightToText(QWidget *window, QPlainTextEdit *text);

} // namespace Common

namespace acctTypes {
// Fits each frame's box to the frame's current size, below its caption.
void FlatFrames(QWidget *form);
// Labels captioned " old " become " new ": a frame's caption label follows its new wording.
void ReplaceLblCaption(QWidget *form, const QString &oldText, const QString &newText);
} // namespace acctTypes
