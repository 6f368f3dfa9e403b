// The one door through which the helper module shows its messages to the user.
#pragma once

#include <QString>
#include <functional>

namespace Common {

enum class MsgIcon { Exclamation, Information };

// Shows an OK message box titled "Varnolt" with the given icon and waits for the user.
void showMessage(const QString &text, MsgIcon icon);

// Tests receive the messages instead of a box; an empty function restores the box.
using MessageSink = std::function<void(const QString &text, MsgIcon icon)>;
void setMessageSink(MessageSink sink);

} // namespace Common
