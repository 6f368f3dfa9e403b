// A database of five portfolios with a Balance every day for 30 years, shared by the graph
// benchmarks: no flows, each portfolio growing 0.02 % a day.
#pragma once

#include "benchdb.h"
#include "platform/dao/dao.h"
#include "platform/daynum.h"

#include <cmath>

namespace DailyDb {

constexpr int Portfolios = 5;
inline const int FirstDay = DayNum::fromYmd(1995, 1, 1);
inline const int LastDay = DayNum::fromYmd(2024, 12, 31);

inline QString path()
{
    return BenchDb::workDir().filePath(QStringLiteral("daily.mdb"));
}

// The value of portfolio p on day d.
inline double value(int p, int d)
{
    return std::round(10000.0 * (p + 1) * std::pow(1.0002, d - FirstDay) * 100) / 100;
}

inline void generate()
{
    dao::Database db = BenchDb::create(path());
    dao::Transaction t(db);
    for (int p = 0; p < Portfolios; ++p) {
        const QString id = BenchDb::pfId(p);
        db.execute(
            QStringLiteral("INSERT INTO NameInfo (NmeID, NameType, Name) VALUES (?, 'P', ?)"),
            {dao::Value(id), dao::Value(QStringLiteral("Portfolio ") + id)});
        for (int d = FirstDay; d <= LastDay; ++d)
            db.execute(QStringLiteral("INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], Cash) "
                                      "VALUES (?, ?, 'B', ?)"),
                       {dao::Value(id), dao::Value::fromDay(d),
                        dao::Value(Currency::fromDouble(value(p, d)))});
    }
    t.commit();
    db.close();
}

} // namespace DailyDb
