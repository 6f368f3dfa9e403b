// The one door through which the helper module shows its messages to the user.
#pragma once

#include <QString>

namespace Common {

enum class MsgIcon { Exclamation, Information };

// An OK message box titled "Varnolt" with the given icon, through the message service.
void showMessage(const QString &text, MsgIcon icon);

} // namespace Common
