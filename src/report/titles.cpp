// The user's report title lines.
#include "report/titles.h"

namespace ReportTitles {
namespace {
Provider &provider()
{
    static Provider p;
    return p;
}
} // namespace

void setProvider(Provider p)
{
    provider() = std::move(p);
}

QStringList rows()
{
    return provider() ? provider()() : QStringList();
}

} // namespace ReportTitles
