// The user's report title lines: the rows of the title table in stored order.
#include "report/titles.h"

#include "db/state.h"

namespace ReportTitles {
namespace {
Provider &provider()
{
    static Provider p;
    return p;
}

// Reads the shared title table recordset of the open database; no database gives no rows.
QStringList readTitleTable()
{
    QStringList out;
    // Moving on an empty table has no current record to go to.
    if (!RepTitleTbl.isOpen() || RepTitleTbl.recordCount() == 0)
        return out;
    RepTitleTbl.moveFirst();
    while (!RepTitleTbl.eof()) {
        const dao::Value v = RepTitleTbl.field(0);
        out << (v.isNull() ? QString() : v.toString());
        RepTitleTbl.moveNext();
    }
    return out;
}
} // namespace

void setProvider(Provider p)
{
    provider() = std::move(p);
}

QStringList rows()
{
    return provider() ? provider()() : readTitleTable();
}

} // namespace ReportTitles
