// A related product's transaction database made through the database layer, as the import of
// such a database reads it.
#pragma once

#include "platform/currency.h"
#include "platform/dao/dao.h"
#include "support/dbfixture.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace RelatedSource {
// A related product's database: "ID|name|memo" portfolio rows and "ID|yyyy-MM-dd|type|amount|
// tax|memo" transactions ("~" for Null; a date may be a plain number).
inline QString makeSource(const QString &folder, const QStringList &pfs, const QStringList &trans)
{
    const QString path = folder + QStringLiteral("/pf.mdb");
    // A database left by an earlier call in the same folder is removed first, so each call starts
    // from a new file and the folder holds one source at a time.
    QFile::remove(path);
    dao::Database db = dao::Database::create(path);
    QList<dao::FieldDef> pfFields{dao::FieldDef::text("PortfolioID", 10),
                                  dao::FieldDef::text("Kind", 1, true),
                                  dao::FieldDef::text("Name", 40, true)};
    // Adds F3 to F16, fourteen text columns, which makes eighteen with the three before and Memo
    // after. The rows below fill only F3 and F9 of them.
    for (int i = 3; i <= 16; ++i)
        pfFields << dao::FieldDef::text(QStringLiteral("F%1").arg(i), 30, true);
    pfFields << dao::FieldDef::memo("Memo", true);
    db.createTable("PortfolioID", pfFields);
    db.createTable(
        "Portf",
        {dao::FieldDef::text("PF ID", 10), dao::FieldDef::of("Date", dao::FieldType::Double),
         dao::FieldDef::text("Type", 5), dao::FieldDef::of("Amount", dao::FieldType::Double),
         dao::FieldDef::of("Tax", dao::FieldType::Currency), dao::FieldDef::memo("Memo", true)});
    // Only "~" becomes Null; an empty part stays empty text, so a test can make either.
    const auto value = [](const QString &text) {
        return text == QLatin1String("~") ? dao::Value() : dao::Value(text);
    };
    for (const QString &pf : pfs) {
        // "A|Alpha" has no third part and gets a Null memo; the ID and name must be there, since
        // they are read by index.
        const QStringList f = pf.split('|');
        db.execute(
            "INSERT INTO PortfolioID (PortfolioID, Name, F3, F9, Memo) VALUES (?, ?, ?, ?, ?)",
            {f[0], value(f[1]), QStringLiteral("ACC-") + f[0], QStringLiteral("NYX"),
             value(f.value(2, "~"))});
    }
    for (const QString &t : trans) {
        const QStringList f = t.split('|');
        // A hyphen anywhere marks a date, so "2005-01-01" goes through DbFixture::day while
        // "38353.5" is read as a number and keeps its fraction.
        const double day = f[1].contains('-') ? DbFixture::day(f[1]) : f[1].toDouble();
        // No columns are named, so the values must keep the order in which Portf's fields are
        // defined above. All six parts are needed, and a "|" inside the memo would cut it short.
        db.execute(
            "INSERT INTO Portf VALUES (?, ?, ?, ?, ?, ?)",
            {f[0], day, f[2], f[3].toDouble(), Currency::fromDecimalString(f[4]), value(f[5])});
    }
    db.close();
    return path;
}
} // namespace RelatedSource
