// The user's report title lines, taken from whoever keeps the title table.
#pragma once

#include <QStringList>
#include <functional>

namespace ReportTitles {

// Returns the stored title rows in stored order; a null string stands for a Null field.
using Provider = std::function<QStringList()>;

// Sets where title rows come from; without one they come from the open database's title table.
void setProvider(Provider provider);
QStringList rows();

} // namespace ReportTitles
