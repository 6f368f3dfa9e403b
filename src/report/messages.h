// Message display of report production, behind one function so the program can route it.
#pragma once

#include <QString>
#include <functional>

namespace ReportMessage {

enum class Icon { Information, Exclamation, Critical };

using Handler = std::function<void(const QString &text, Icon icon)>;

// Replaces the display (an empty handler restores the default, an application-modal box titled
// "Varnolt"; without a widget application the text goes to the log).
void setHandler(Handler handler);
void show(const QString &text, Icon icon);

} // namespace ReportMessage
