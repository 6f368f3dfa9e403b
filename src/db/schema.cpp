// The transaction database format.
#include "db/schema.h"

#include "app/state.h"

using dao::FieldDef;
using dao::FieldType;

namespace Schema {
namespace {
// Sets both flags of the index. Portf's index has both off, which is why portf() spells out its
// own definition.
dao::IndexDef primaryIndex(const QString &name, const QStringList &fields)
{
    return dao::IndexDef{name, fields, true, true};
}
} // namespace

bool hasBigType()
{
    // Both conditions must hold. With MajorVersion at 10 the test 10 > 10 fails, so NameInfo gets
    // no PfBigType in either edition.
    return MajorVersion > 10 && ProEdition;
}

// Without an index, createTable() stops after the table itself, and the opener sets no index on
// this recordset either.
TableSpec repTitle()
{
    return {QStringLiteral("RepTitle"),
            {FieldDef::text(QStringLiteral("TitleLne"), 60, true)},
            std::nullopt};
}

TableSpec macroId()
{
    TableSpec spec{QStringLiteral("MacroID"),
                   {FieldDef::text(QStringLiteral("Name"), 9)},
                   primaryIndex(QStringLiteral("MacroIDIndex"), {QStringLiteral("Name")})};
    // Name is field 0, so the field called "1" is field 1 and "16" is field 16; Memo follows as
    // field 17. Inserting a field before the loop would break this match of name and number. The
    // width of 3 is that of NmeID in NameInfo.
    for (int member = 1; member <= 16; ++member)
        spec.fields.append(FieldDef::text(QString::number(member), 3, true));
    spec.fields.append(FieldDef::memo(QStringLiteral("Memo"), true));
    return spec;
}

// Builds 32 fields in a fixed order: four texts (0 to 3), six integers (4 to 9), DateTyp (10),
// eighteen integers (11 to 28), then FileName, PathName and Memo (29 to 31). The index name must
// stay the one openGroupTables() sets, or that step fails on a new file.
TableSpec macroFile()
{
    TableSpec spec{QStringLiteral("MacroFile"),
                   {FieldDef::text(QStringLiteral("Name"), 9),
                    FieldDef::text(QStringLiteral("AA"), 1),
                    FieldDef::text(QStringLiteral("FileType"), 1),
                    FieldDef::text(QStringLiteral("Mult/Single"), 1)},
                   primaryIndex(QStringLiteral("MacroFileIndex"), {QStringLiteral("Name")})};
    // Appends to spec by reference, so the place of each call among the other appends decides the
    // field numbers; merging the two calls would move DateTyp.
    const auto integers = [&spec](std::initializer_list<const char *> names) {
        for (const char *name : names)
            spec.fields.append(FieldDef::of(QString::fromLatin1(name), FieldType::Integer));
    };
    integers({"RecLen", "NumFlds", "PfLoc", "PfLen", "TypeLoc", "DateLoc"});
    spec.fields.append(FieldDef::text(QStringLiteral("DateTyp"), 1));
    integers({"MemoLoc", "MemoLen", "EqyLoc", "FixLoc", "EqvLoc", "CashLoc", "EqyLen", "FixLen",
              "EqvLen", "CashLen", "EqyTaxLoc", "FixTaxLoc", "EqvTaxLoc", "CashTaxLoc", "EqyTaxLen",
              "FixTaxLen", "EqvTaxLen", "CashTaxLen"});
    spec.fields.append(FieldDef::text(QStringLiteral("FileName"), 50, true));
    spec.fields.append(FieldDef::text(QStringLiteral("PathName"), 50, true));
    spec.fields.append(FieldDef::memo(QStringLiteral("Memo"), true));
    return spec;
}

TableSpec activeIdx()
{
    return {
        QStringLiteral("ActiveIDX"), {FieldDef::text(QStringLiteral("Symbol"), 9)}, std::nullopt};
}

// The list gives fields 0 to 15, with PfType last at 15, the same position at which
// AppendPfTypeFld() adds it to older files. A field inserted earlier would make new and upgraded
// files differ. NameIDIndex is the name openMainRecordsets() sets.
TableSpec nameInfo()
{
    TableSpec spec{QStringLiteral("NameInfo"),
                   {FieldDef::text(QStringLiteral("NmeID"), 3),
                    FieldDef::text(QStringLiteral("NameType"), 1),
                    FieldDef::text(QStringLiteral("Name"), 30),
                    FieldDef::text(QStringLiteral("Account"), 15, true),
                    FieldDef::text(QStringLiteral("TaxId"), 11, true),
                    FieldDef::text(QStringLiteral("Address 1"), 20, true),
                    FieldDef::text(QStringLiteral("Address 2"), 20, true),
                    FieldDef::text(QStringLiteral("Address 3"), 20, true),
                    FieldDef::text(QStringLiteral("City"), 20, true),
                    FieldDef::text(QStringLiteral("State"), 2, true),
                    FieldDef::text(QStringLiteral("Zip"), 10, true),
                    FieldDef::text(QStringLiteral("Country"), 20, true),
                    FieldDef::text(QStringLiteral("Phone"), 12, true),
                    FieldDef::text(QStringLiteral("Allocation Code"), 1, true),
                    FieldDef::memo(QStringLiteral("Memo"), true),
                    FieldDef::text(QStringLiteral("PfType"), 1, true)},
                   primaryIndex(QStringLiteral("NameIDIndex"), {QStringLiteral("NmeID")})};
    // Goes at the end as field 16, so fields 0 to 15 keep their numbers whether or not it is
    // present.
    if (hasBigType())
        spec.fields.append(FieldDef::text(QStringLiteral("PfBigType"), 9, true));
    return spec;
}

// The index name PFIndeX is used by the opener twice, for the damage check and for setting the
// index, so it has to change in all places together. The index sorts by portfolio, then date, then
// type.
TableSpec portf()
{
    TableSpec spec{QStringLiteral("Portf"),
                   {FieldDef::text(QStringLiteral("PF ID"), 3),
                    FieldDef::of(QStringLiteral("Tran Date"), FieldType::Date),
                    FieldDef::text(QStringLiteral("Tran Type"), 1)},
                   dao::IndexDef{QStringLiteral("PFIndeX"),
                                 {QStringLiteral("PF ID"), QStringLiteral("Tran Date"),
                                  QStringLiteral("Tran Type")},
                                 false,
                                 false}};
    // Twelve amounts follow the three key fields, grouped by suffix and not by asset: plain
    // amounts are fields 3 to 6, " Adj" 7 to 10 and " Tax" 11 to 14. "Cash Tax", for example, is 3
    // + 2 * 4 + 3 = 14. Swapping the loops would renumber them.
    for (const char *suffix : {"", " Adj", " Tax"}) {
        for (const char *asset : {"Equities", "Fixed Income", "Cash Equivalents", "Cash"})
            spec.fields.append(FieldDef::of(QString::fromLatin1(asset) + QLatin1String(suffix),
                                            FieldType::Currency));
    }
    spec.fields.append(FieldDef::memo(QStringLiteral("Memo"), true));
    return spec;
}

// The index covers ID and date together, so one ID can have rows for different dates.
TableSpec allocation()
{
    return {QStringLiteral("Allocation"),
            {FieldDef::text(QStringLiteral("Alc ID"), 3),
             FieldDef::of(QStringLiteral("Alc Date"), FieldType::Date),
             FieldDef::of(QStringLiteral("Equities"), FieldType::Single),
             FieldDef::of(QStringLiteral("Fixed"), FieldType::Single),
             FieldDef::of(QStringLiteral("Cash Eqiv"), FieldType::Single),
             FieldDef::of(QStringLiteral("Cash"), FieldType::Single)},
            primaryIndex(QStringLiteral("Alc Index"),
                         {QStringLiteral("Alc ID"), QStringLiteral("Alc Date")})};
}

void createTable(dao::Database &db, const TableSpec &spec)
{
    dao::Transaction transaction(db);
    db.createTable(spec.name, spec.fields);
    // The index names fields of the table, so the table has to exist first. An error here leaves
    // before the commit.
    if (spec.index)
        db.createIndex(spec.name, *spec.index);
    transaction.commit();
}

} // namespace Schema
