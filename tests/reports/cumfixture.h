// Shared set-up of the cumulative report's tests: a test database made from a book of records,
// a request in either direction, and the report file of a run.
#pragma once

#include "app/state.h"
#include "db/state.h"
#include "engine/rorrun_model.h"
#include "entry/state.h"
#include "platform/daynum.h"
#include "report/reportfixture.h"
#include "reports/vncumnonlink.h"
#include "support/dbfixture.h"
#include "support/requestfixture.h"
#include "support/testenv.h"

#include <memory>

namespace CumFixture {

struct CumRequest
{
    RequestFixture::RorRequest r;
    bool fromBeginning = true;
};

// A database named `name` with a portfolio "Portfolio <ID>" for each ID of the book, in the
// order the IDs first appear, and every record of the book (amounts in Cash, taxes in Cash Tax).
inline std::unique_ptr<DbFixture> makeDatabase(const QString &name,
                                               const QList<RorModel::Rec> &book)
{
    auto db = std::make_unique<DbFixture>(name);
    dao::Transaction t(TranDb);
    QStringList ids;
    for (const RorModel::Rec &r : book) {
        if (ids.contains(r.id))
            continue;
        ids.append(r.id);
        db->addPortfolio(r.id, QStringLiteral("Portfolio %1").arg(r.id));
    }
    for (const RorModel::Rec &r : book)
        db->addTran(r.id, DayNum::toDate(r.date).toString(Qt::ISODate), QString(r.type),
                    QString::number(r.amount, 'f', 4),
                    r.tax != 0 ? QString::number(r.tax, 'f', 4) : QString());
    t.commit();
    return db;
}

// The state of a fresh run.
inline void resetState()
{
    RequestFixture::resetRunState();
    VNCumNonLink::resetCumState();
    ProEdition = false;
}

// The lines of the report a run of `c` writes.
inline QStringList run(const CumRequest &c)
{
    RequestFixture::setRorRequest(c.r);
    CumBeg = c.fromBeginning;
    CumEnd = !c.fromBeginning;
    const QByteArray text = ReportFixture::reportFileOf([] { VNCumNonLink::RunCumReport(); });
    return ReportFixture::linesOf(text);
}

} // namespace CumFixture
