// The report entry window's saved Report Design choice (its setting OnChkDesign) and the help
// pages of its help context ids. No widgets.
#pragma once

#include <QString>
#include <array>

namespace Entry {

// Boxes 1 to 8 of the Report Design frame (index 0 unused) as the setting keeps them: the digits
// of the checked boxes in increasing order, "" when none.
QString designSetting(const std::array<bool, 9> &boxes);
// The boxes a stored setting checks: box i when its digit occurs anywhere; other characters are
// ignored. Box 0 is never set.
std::array<bool, 9> designBoxes(const QString &setting);
// The default of a missing setting: every box checked.
inline const QString DefaultDesign = QStringLiteral("12345678");

// The help topic of a help context id of the window; "" (the help start page) for an id without
// a topic.
QString helpTopic(int id);

} // namespace Entry
