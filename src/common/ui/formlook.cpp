// Fonts, background, frame boxes and stretching of windows.
#include "common/ui/formlook.h"

#include "app/state.h"
#include "common/gridfit.h"
#include "common/ui/formtwips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace Common {
namespace {

// Lower-case object names; StdFormFonts lowers a control's name before looking here, so a new
// entry with a capital would never match. The controls listed get the fixed-pitch font at 10
// points.
const QSet<QString> &listTypeNames()
{
    static const QSet<QString> names = {QStringLiteral("list1"),     QStringLiteral("pflist"),
                                        QStringLiteral("indexlist"), QStringLiteral("symlist"),
                                        QStringLiteral("cboid"),     QStringLiteral("cboid2"),
                                        QStringLiteral("lbllist"),   QStringLiteral("cbosym"),
                                        QStringLiteral("cbosym1"),   QStringLiteral("cbosym2")};
    return names;
}

const QSet<QString> &acceptedFixedFonts()
{
    static const QSet<QString> names = {
        QStringLiteral("lucida sans typewriter"), QStringLiteral("lucida console"),
        QStringLiteral("quicktype mono"), QStringLiteral("quick type mono")};
    return names;
}

// Lower-case object names of the controls whose font StdFormFonts leaves alone. StretchForm does
// not look here, so these controls still move with the form.
const QSet<QString> &fontlessNames()
{
    static const QSet<QString> names = {
        QStringLiteral("vscdt"),         QStringLiteral("vscdte"),     QStringLiteral("vscenddte"),
        QStringLiteral("vscbegdt"),      QStringLiteral("vscenddt"),   QStringLiteral("vscenddte2"),
        QStringLiteral("vscbegdte"),     QStringLiteral("vscbegdte2"), QStringLiteral("vscdistdte"),
        QStringLiteral("vscrecdte"),     QStringLiteral("vscroll"),    QStringLiteral("hscroll1"),
        QStringLiteral("lnprcy"),        QStringLiteral("lndt"),       QStringLiteral("line1"),
        QStringLiteral("gaugedownload"), QStringLiteral("gauge1"),     QStringLiteral("cmdialog1"),
        QStringLiteral("updown1"),       QStringLiteral("timer1"),     QStringLiteral("mschart1"),
        QStringLiteral("spin1"),         QStringLiteral("spin11"),     QStringLiteral("spmo"),
        QStringLiteral("spyr"),          QStringLiteral("spinhdr"),    QStringLiteral("spinmargin"),
        QStringLiteral("webbrowser1")};
    return names;
}

// Tells whether a control may keep its family. Where one of the three typefaces is not installed,
// the family standing in for it counts as well, so the answer does not depend on which fonts the
// machine has.
bool keptFont(const QString &family)
{
    for (const char *name : {"Arial", "Courier", "Courier New"})
        if (family == QLatin1String(name) || family == nearestFamily(QLatin1String(name)))
            return true;
    return false;
}

// A widget without an object name is no control, nor is one that Qt names itself with the prefix
// "qt_", such as the viewport inside a scroll area.
bool isControl(const QWidget *w)
{
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// Controls that hold controls of their own: frames and plain panels.
bool isContainer(const QWidget *w)
{
    // The class name is compared exactly because QLabel and other widgets derive from QFrame and
    // would pass a cast. A QGroupBox subclass does count as a container.
    const char *cls = w->metaObject()->className();
    return qobject_cast<const QGroupBox *>(w) || qstrcmp(cls, "QWidget") == 0 ||
           qstrcmp(cls, "QFrame") == 0;
}

// Appends a container before what it holds. A child window or an unnamed widget is skipped
// together with everything inside it, so a control placed in an unnamed panel is not reached by
// the look routines.
void collect(QWidget *parent, QList<QWidget *> &out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || !isControl(w))
            continue;
        out.append(w);
        if (isContainer(w))
            collect(w, out);
    }
}

// A frame without the property counts as bordered; a frame opts out by setting it to 0.
bool bordered(const QGroupBox *frame)
{
    const QVariant style = frame->property("BorderStyle");
    return !style.isValid() || style.toInt() == 1;
}

QColor backColor(const QWidget *w)
{
    return w->palette().color(w->backgroundRole());
}

// Works on a copy of the widget's palette, so its other colours stay. Setting a palette also marks
// the widget with WA_SetPalette, which BoxFrames tests to find controls with a colour of their
// own.
void setBackColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(w->backgroundRole(), color);
    w->setPalette(p);
}

// A box drawn in a frame: a bordered, see-through rectangle.
bool isFrameBox(const QWidget *w)
{
    // A widget without the property reads as 0, which differs from FrameBoxColor. BoxFrames sets
    // the property on the boxes it makes, and StdFormFonts and FlatFrames recognise them by it.
    return w->property("BorderColor").toUInt() == FrameBoxColor;
}

} // namespace

QString FixedFontName()
{
    // The system's fixed font may be an alias ("monospace"): the installed family it resolves to,
    // else DejaVu Sans Mono (every report character), else the first fixed-pitch family.
    const QStringList families = QFontDatabase::families();
    QString systemFixed = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    if (!QFontDatabase::hasFamily(systemFixed) || !QFontDatabase::isFixedPitch(systemFixed)) {
        systemFixed = QStringLiteral("DejaVu Sans Mono");
        if (!QFontDatabase::hasFamily(systemFixed))
            for (const QString &family : families)
                if (QFontDatabase::isFixedPitch(family)) {
                    systemFixed = family;
                    break;
                }
    }
    return Common::FixedFontName(families, systemFixed);
}

QString dialogFontName()
{
    return QApplication::font().family();
}

// An installed family comes back unchanged. For any other name Qt's font matching decides, so the
// result depends on the machine.
QString nearestFamily(const QString &typeface)
{
    if (QFontDatabase::hasFamily(typeface))
        return typeface;
    return QFontInfo(QFont(typeface)).family();
}

// A null form gives an empty list. The list is a snapshot: widgets that BoxFrames creates while it
// walks the list are not visited in that pass.
QList<QWidget *> formControls(QWidget *form)
{
    QList<QWidget *> out;
    if (form)
        collect(form, out);
    return out;
}

// Sets families first and stretches last, because StretchForm gives most frames their caption
// font, replacing the one set here, and then draws the boxes.
void StdFormFonts(QWidget *form)
{
    for (QWidget *control : formControls(form)) {
        const QString name = control->objectName().toLower();
        if (fontlessNames().contains(name) || isFrameBox(control))
            continue;
        QFont f = control->font();
        if (listTypeNames().contains(name)) {
            if (acceptedFixedFonts().contains(f.family()))
                continue;
            f.setFamily(FixedFontName());
            f.setPointSizeF(10);
        } else {
            if (keptFont(f.family()))
                continue;
            // Just the family changes here; the size and weight of the design font stay.
            f.setFamily(dialogFontName());
        }
        control->setFont(f);
    }
    StretchForm(form, 0);
}

// Moves the top of each control but changes the height of frames alone. A control's top is
// measured within its parent, so a control in a frame moves down in the same proportion as the
// frame grows. With a ratio of 1.2, a control at 1000 twips goes to 1200 and a frame 2000 high
// becomes 2400, before rounding.
void StretchForm(QWidget *form, int extra)
{
    if (!form)
        return;
    // Taken once, before anything moves, so that all controls and the form itself use the same
    // ratio.
    const float ratio = stretchRatio(formHeight(form), extra);
    static const QSet<QString> designFontFrames = {
        QStringLiteral("FrmCum"), QStringLiteral("FrmPerfAnn"), QStringLiteral("FrmLink")};
    for (QWidget *control : formControls(form)) {
        setCtlTop(control, RoundUpTwips(ratio * ctlTop(control)));
        auto *frame = qobject_cast<QGroupBox *>(control);
        if (!frame)
            continue;
        // The three frames named above keep their own font but still grow.
        if (!designFontFrames.contains(frame->objectName())) {
            QFont f = frame->font();
            f.setFamily(nearestFamily(QStringLiteral("Arial")));
            f.setPointSizeF(9);
            frame->setFont(f);
        }
        setCtlHeight(frame, RoundUpTwips(ratio * ctlHeight(frame)));
    }
    setFormHeight(form, RoundUpTwips(formHeight(form) * ratio));
    // Comes last because a new box takes its size from the frame's height, which has just changed.
    // A box that already exists is not refitted there; FlatFrames does that.
    BoxFrames(form);
}

void BoxFrames(QWidget *form)
{
    if (!form)
        return;
    const QColor newColor = QColor::fromRgb(ProEdition ? ProBackColor : StdBackColor);
    // Read before the form is recoloured, since the loop compares the controls with the colour the
    // form had.
    const QColor oldColor = backColor(form);
    setBackColor(form, newColor);
    form->setAutoFillBackground(true);
    // Both names grow by a "1" as the frames are passed, the box name for each bordered frame and
    // the label name for each one with a caption. With three bordered frames, the second without a
    // title, the boxes are myRect, myRect1 and myRect11 and the labels myLbl and myLbl1. Walking
    // the frames in the same order again meets the same box names, which is how a second call
    // finds its boxes.
    QString shapeName = QStringLiteral("myRect");
    QString labelName = QStringLiteral("myLbl");
    const auto taken = [form](const QString &name) {
        return form->findChild<QWidget *>(name) != nullptr;
    };
    for (QWidget *control : formControls(form)) {
        // A control follows the form if it has its own palette and matched the old background. One
        // with a different colour keeps it, and one without a palette of its own is not touched.
        if (control->testAttribute(Qt::WA_SetPalette) && backColor(control) == oldColor)
            setBackColor(control, newColor);
        auto *frame = qobject_cast<QGroupBox *>(control);
        if (!frame || !bordered(frame))
            continue;
        // The frame's own border and title give way to the drawn box and label.
        frame->setFlat(true);
        // The rule names the frame, so that a style sheet, which also applies to child widgets,
        // does not strip the border of a group box nested in it.
        frame->setStyleSheet(
            QStringLiteral("QGroupBox#%1 { border: none; }").arg(frame->objectName()));
        if (!taken(shapeName)) {
            auto *box = new QFrame(frame);
            box->setObjectName(shapeName);
            box->setProperty("BorderColor", FrameBoxColor);
            box->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid #B0B0B0; "
                                              "background: transparent; }")
                                   .arg(shapeName));
            // The box starts FrameBoxTop below the frame's top and ends at its bottom: in a frame
            // 1000 twips high it is 895 high.
            setCtlGeometry(box, 0, FrameBoxTop, ctlWidth(frame), ctlHeight(frame) - FrameBoxTop);
            // At the bottom of the stacking order, the box does not cover the controls in the
            // frame.
            box->lower();
            box->show();
        }
        shapeName += QLatin1Char('1');
        const QString caption = frame->title().trimmed();
        if (caption.isEmpty())
            continue;
        if (!taken(labelName)) {
            auto *label = new QLabel(frame);
            label->setObjectName(labelName);
            QFont f(nearestFamily(QStringLiteral("Arial")));
            f.setPointSizeF(9);
            f.setBold(frame->font().bold());
            label->setFont(f);
            // The label paints its background in the frame's colour, which is what breaks the
            // box's upper line behind the caption.
            label->setAutoFillBackground(true);
            setBackColor(label, backColor(frame));
            // ReplaceLblCaption looks for the caption with exactly these blanks around it, so both
            // places must change together.
            label->setText(QLatin1Char(' ') + frame->title() + QLatin1Char(' '));
            // The size must follow the text and font before it is read for the placement below.
            label->adjustSize();
            setCtlGeometry(label, FrameBoxTop, 0, ctlWidth(label), ctlHeight(label));
            label->show();
            label->raise();
        }
        labelName += QLatin1Char('1');
        // Stops the frame from painting the caption a second time. On a later call the blank title
        // trims to nothing, so the label step is skipped.
        frame->setTitle(QStringLiteral(" "));
    }
}

void EnableFrameOpts(QWidget *form, QGroupBox *frame, bool enabled)
{
    if (!form || !frame)
        return;
    for (QWidget *control : formControls(form)) {
        // Controls of a nested frame are not handled themselves, so their check marks stay, though
        // disabling the nested frame disables them with it.
        if (control->parentWidget() != frame)
            continue;
        control->setEnabled(enabled);
        auto *button = qobject_cast<QAbstractButton *>(control);
        if (!button)
            continue;
        const QString name = control->objectName();
        if (name.startsWith(QLatin1String("Chk"))) {
            // Also cleared when enabling, so a caller that wants a box checked must set it after
            // this call.
            button->setChecked(false);
        } else if (name.startsWith(QLatin1String("Opt")) && !enabled) {
            // An exclusive option button refuses to be unselected unless told.
            QButtonGroup *group = button->group();
            // A button can be exclusive through its group or through its own flag. Both are saved,
            // dropped for the unchecking and put back, so that the next choice is exclusive again.
            const bool groupExclusive = group && group->exclusive();
            const bool autoExclusive = button->autoExclusive();
            if (group)
                group->setExclusive(false);
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(autoExclusive);
            if (group)
                group->setExclusive(groupExclusive);
        }
    }
    // A child enabled while its frame is still disabled becomes usable once the frame is enabled,
    // so the frame can come last.
    frame->setEnabled(enabled);
}

void ImportRuler(QWidget *form)
{
    if (!form)
        return;
    if (auto *ones = form->findChild<QLabel *>(QStringLiteral("LblOnes")))
        ones->setText(importRulerOnes());
    if (auto *tens = form->findChild<QLabel *>(QStringLiteral("LblTens")))
        tens->setText(importRulerTens());
}

// Measures the end of the text in the viewport, so the text must be scrolled to its top. If the
// last line ends at pixel 149 and the margin is 4, the text needs 154 pixels; with a viewport of
// 100 and a window of 300, the window becomes 354 high.
void fitHeightToText(QWidget *window, QPlainTextEdit *text)
{
    QTextCursor end(text->document());
    end.movePosition(QTextCursor::End);
    const int bottom =
        text->cursorRect(end).bottom() + 1 + int(std::ceil(text->document()->documentMargin()));
    window->resize(window->width(), window->height() + bottom - text->viewport()->height());
}

} // namespace Common

namespace acctTypes {

// The boxes are found in the same list as the frames, since they have names and lie in group
// boxes. A null form gives an empty list and nothing happens.
void FlatFrames(QWidget *form)
{
    const QList<QWidget *> controls = Common::formControls(form);
    for (QWidget *control : controls) {
        auto *frame = qobject_cast<QGroupBox *>(control);
        // A frame no higher than FrameBoxTop would leave its box a height of zero or less.
        if (!frame || !Common::bordered(frame) || Common::ctlHeight(frame) <= Common::FrameBoxTop)
            continue;
        for (QWidget *box : controls)
            if (Common::isFrameBox(box) && box->parentWidget() &&
                box->parentWidget()->objectName() == frame->objectName())
                Common::setCtlGeometry(box, 0, Common::FrameBoxTop, Common::ctlWidth(frame),
                                       Common::ctlHeight(frame) - Common::FrameBoxTop);
    }
}

// The whole text must match, blanks and case included, and each label that matches is changed, in
// a frame or not. The old wording " Date " does not match a label reading " Dates ".
void ReplaceLblCaption(QWidget *form, const QString &oldText, const QString &newText)
{
    if (!form)
        return;
    const QString old = QLatin1Char(' ') + oldText + QLatin1Char(' ');
    for (QLabel *label : form->findChildren<QLabel *>())
        if (label->text() == old)
            label->setText(QLatin1Char(' ') + newText + QLatin1Char(' '));
}

} // namespace acctTypes
