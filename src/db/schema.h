// The transaction database format: every table, field and index, in order.
#pragma once

#include "platform/dao/dao.h"

#include <QList>
#include <QString>
#include <optional>

namespace Schema {

// The program version the file format follows. Field 16 of NameInfo (PfBigType) belongs to
// versions above 10 in the professional edition only.
inline constexpr int MajorVersion = 10;
bool hasBigType();

// One table as a new file holds it: its fields in order and its index, if it has one.
struct TableSpec
{
    QString name;
    QList<dao::FieldDef> fields;
    std::optional<dao::IndexDef> index;
};

TableSpec repTitle();
TableSpec macroId();
TableSpec macroFile();
TableSpec activeIdx();
TableSpec nameInfo();
TableSpec portf();
TableSpec allocation();

// Creates the table and its index in one transaction, so a table never stays without its index.
// Throws the engine's error (3010 when the table exists) with nothing created.
void createTable(dao::Database &db, const TableSpec &spec);

} // namespace Schema
