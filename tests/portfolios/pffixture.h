// Fixtures of the portfolio tests: a stored NameInfo row read back, and a database of the
// professional edition.
#pragma once

#include "app/state.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "support/dbfixture.h"

#include <QList>

namespace PfFixture {

// The stored fields of the NameInfo row whose ID is id, by position; empty when there is none.
inline QList<dao::Value> nameRow(const QString &id)
{
    dao::Recordset rs =
        TranDb.openSnapshot(QStringLiteral("SELECT * FROM [NameInfo] WHERE [NmeID] = ?"), {id});
    QList<dao::Value> values;
    if (!rs.eof()) {
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << rs.field(i);
    }
    return values;
}

// A professional-edition database (ProEdition on): NameInfo with PfBigType (field 16) and, when
// asked, the type table with Equity (EQ), Bonds (BD) and Real Estate (RE).
struct ProDb
{
    explicit ProDb(bool withTypes = false)
    {
        ProEdition = true;
        TranDb.appendField(QStringLiteral("NameInfo"),
                           dao::FieldDef::text(QStringLiteral("PfBigType"), 9, true));
        NameInfoTbl = TranDb.openTable(QStringLiteral("NameInfo"));
        NameInfoTbl.setIndex(QStringLiteral("NameIDIndex"));
        if (!withTypes)
            return;
        TranDb.createTable(QStringLiteral("PfBigTypes"),
                           {dao::FieldDef::text(QStringLiteral("Code"), 9),
                            dao::FieldDef::text(QStringLiteral("Description"), 255)});
        for (const auto &[code, description] : QList<std::pair<QString, QString>>{
                 {"EQ", "Equity"}, {"BD", "Bonds"}, {"RE", "Real Estate"}})
            TranDb.execute(QStringLiteral("INSERT INTO [PfBigTypes] VALUES (?, ?)"),
                           {code, description});
    }
    DbFixture db;
};

} // namespace PfFixture
