// The professional edition's portfolio record without widgets: the Save rule, the first free ID,
// the portfolio types and the save with its duplicate warning.
#pragma once

#include "portfolios/portfoliorecord.h"

#include <QList>
#include <QString>

#include <optional>

namespace Portfolios {

// Save is enabled when the ID, the name or the account holds a non-blank character.
bool proSaveAllowed(const QString &id, const QString &name, const QString &account);

// AssignID: "1" in a database without portfolios, else the first ID no portfolio has (letter
// case and trailing blanks do not count) of 1 .. 999, A0 .. Z99, AA0 .. ZZ9, AAA .. ZZZ; "" when
// every one is taken.
QString AssignID();

// One portfolio type: the code stored in NameInfo.PfBigType and the text the list shows.
struct PfBigType
{
    QString code;
    QString description;
};
// The type table's name in the transaction database.
inline const QString PfBigTypesTable = QStringLiteral("PfBigTypes");
// The types of table PfBigTypes (field 0 the code, field 1 the description) in the list's order:
// by description (the list order's comparison), the description without surrounding blanks and
// cut to 50 characters. Nothing when the table cannot be read.
std::optional<QList<PfBigType>> readPfBigTypes();

// What a professional save did: stored, declined at the duplicate warning (nothing stored, the
// window stays open), or failed with the message to show. name is the name box's text after the
// fallbacks, which the window shows.
struct ProSaveOutcome
{
    bool stored = false;
    bool declined = false;
    QString message;
    QString name;
};

// ProAddUpdate: the record of the professional edition on NameInfoTbl. The name falls back to
// the account, then the ID; an empty account is stored as " ", PfType as " ", PfBigType as the
// type code or " ". With the ID box empty the same name, account and type already stored is
// reported first (the stored name compared letter for letter, case counting) with the question
// whether to save anyway, and the ID is assigned (AssignID). A refused empty text is retried once
// with the name from the account or the ID.
ProSaveOutcome ProAddUpdate(bool addMode, const RecordEntries &entries, const QString &typeCode);

} // namespace Portfolios
