// Placement helpers of the report entry window's source files: positions and sizes in twips.
#pragma once

#include "common/ui/formtwips.h"

#include <QWidget>

namespace EntryLayout {

// The gap between two rolling-length boxes stacked in their frame (twips).
constexpr int TruneGap = 60;

using Common::ctlHeight;
using Common::ctlLeft;
using Common::ctlTop;
using Common::ctlWidth;

inline void place(QWidget *w, int left, int top, int width, int height)
{
    Common::setCtlGeometry(w, left, top, width, height);
}
inline void setLeft(QWidget *w, int twips)
{
    place(w, twips, ctlTop(w), ctlWidth(w), ctlHeight(w));
}
inline void setTop(QWidget *w, int twips)
{
    Common::setCtlTop(w, twips);
}
inline void setWidth(QWidget *w, int twips)
{
    place(w, ctlLeft(w), ctlTop(w), twips, ctlHeight(w));
}
inline void setHeight(QWidget *w, int twips)
{
    Common::setCtlHeight(w, twips);
}
inline int bottomOf(const QWidget *w)
{
    return ctlTop(w) + ctlHeight(w);
}
inline int rightOf(const QWidget *w)
{
    return ctlLeft(w) + ctlWidth(w);
}
// Puts w gap twips below above, at the same left edge unless told.
inline void below(QWidget *w, const QWidget *above, int gap)
{
    setTop(w, bottomOf(above) + gap);
}

} // namespace EntryLayout
