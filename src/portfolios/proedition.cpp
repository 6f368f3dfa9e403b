// The professional edition's portfolio record: Save rule, ID assignment, types and the save.
#include "portfolios/proedition.h"

#include "common/listtext.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/messages.h"

#include <QSet>

#include <algorithm>

namespace Portfolios {

namespace {

bool isSet(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// An ID as the index compares it: trailing blanks and letter case do not count.
QString indexKey(const QString &id)
{
    // Leading blanks stay part of the key: " a1 " becomes " A1", which is not the key of "A1".
    qsizetype end = id.size();
    while (end > 0 && id.at(end - 1) == u' ')
        --end;
    return id.left(end).toUpper();
}

QString failureText(const dao::DaoError &error)
{
    return QStringLiteral("NameInfo 1-14 error. Error Number %1  %2")
        .arg(error.number())
        .arg(error.text());
}

// An error can arise before addNew() or edit() was reached, for instance in the duplicate query.
// Cancelling only when an edit is under way covers that case too.
void cancelPending()
{
    if (NameInfoTbl.isOpen() && NameInfoTbl.editMode() != dao::Recordset::EditMode::None)
        NameInfoTbl.cancelUpdate();
}

// The duplicate warning: false when the user declines to save.
bool confirmNoTwin(const QString &account, const QString &name, const QString &typeCode)
{
    // A file without the type field stores no type: name and account decide alone.
    const bool typed = TranDb.tableDef(QStringLiteral("NameInfo")).fields.size() > 16;
    // The code is compared in the form in which it is stored: ProAddUpdate() has already turned an
    // empty account or type into a single blank.
    dao::Recordset rs =
        typed ? TranDb.openSnapshot(QStringLiteral("SELECT * FROM [NameInfo] WHERE [Account] = ? "
                                                   "AND [Name] = ? AND [PfBigType] = ?"),
                                    {account, name, typeCode})
              : TranDb.openSnapshot(QStringLiteral("SELECT * FROM [NameInfo] WHERE [Account] = ? "
                                                   "AND [Name] = ?"),
                                    {account, name});
    for (; !rs.eof(); rs.moveNext()) {
        // The database matches ignoring case and trailing blanks; the warning needs the very
        // same name.
        if (rs.fieldText(2) != name)
            continue;
        Messages::show(QStringLiteral("Portfolio with same Name, Account Number and Type is "
                                      "already in data file - ID = ") +
                           rs.fieldText(0) + QStringLiteral(", Name = ") + rs.fieldText(2),
                       Messages::OkOnly, Messages::Information);
        // The first exact twin decides: the user is asked once, however many further rows match.
        return Messages::show(QStringLiteral("Add/change this Portfolio anyway?"),
                              Messages::YesNo) == Messages::Yes;
    }
    return true;
}

} // namespace

bool proSaveAllowed(const QString &id, const QString &name, const QString &account)
{
    return isSet(id) || isSet(name) || isSet(account);
}

// Reads every stored ID into a set once and then tries the candidates in memory. Nothing is
// reserved, so the result is free only at the time of the call. With "1", "2 " and "a0" stored the
// answer is "3".
QString AssignID()
{
    if (!NameInfoTbl.isOpen() || NameInfoTbl.recordCount() == 0)
        return QStringLiteral("1");
    QSet<QString> taken;
    dao::Recordset rs = TranDb.openSnapshot(QStringLiteral("SELECT [NmeID] FROM [NameInfo]"));
    for (; !rs.eof(); rs.moveNext())
        taken.insert(indexKey(rs.fieldText(0)));
    for (int n = 1; n <= 999; ++n) {
        if (!taken.contains(QString::number(n)))
            return QString::number(n);
    }
    // The numbers are not padded: A9 is followed by A10 and there is no A09. These are 2600 IDs of
    // at most three characters, which is what the ID box holds.
    for (char16_t a = u'A'; a <= u'Z'; ++a) {
        for (int n = 0; n <= 99; ++n) {
            const QString id = QChar(a) + QString::number(n);
            if (!taken.contains(id))
                return id;
        }
    }
    // Two letters leave room for one digit, AA0 to ZZ9: 6760 further IDs.
    for (char16_t a = u'A'; a <= u'Z'; ++a) {
        for (char16_t b = u'A'; b <= u'Z'; ++b) {
            for (int n = 0; n <= 9; ++n) {
                const QString id = QString(QChar(a)) + QChar(b) + QString::number(n);
                if (!taken.contains(id))
                    return id;
            }
        }
    }
    for (char16_t a = u'A'; a <= u'Z'; ++a) {
        for (char16_t b = u'A'; b <= u'Z'; ++b) {
            for (char16_t c = u'A'; c <= u'Z'; ++c) {
                const QString id = QString(QChar(a)) + QChar(b) + QChar(c);
                if (!taken.contains(id))
                    return id;
            }
        }
    }
    return {};
}

// A missing table and a read error both give nullopt, whereas an empty table gives an empty list;
// the window reports only the former.
std::optional<QList<PfBigType>> readPfBigTypes()
{
    QList<PfBigType> types;
    try {
        if (!TranDb.hasTable(PfBigTypesTable))
            return std::nullopt;
        dao::Recordset rs = TranDb.openTable(PfBigTypesTable);
        for (; !rs.eof(); rs.moveNext())
            types.append({rs.fieldText(0), rs.fieldText(1).trimmed()});
    } catch (const dao::DaoError &) {
        return std::nullopt;
    }
    // Sorted as the list sorts its texts: the description, then (far to its right) the code. The
    // code stays paired with its row, so a "{" in a description cannot garble it.
    const auto sortText = [](const PfBigType &t) {
        return t.description + QString(60, u' ') + u'{' + t.code;
    };
    // The sort is stable, so types that compare equal keep the order of the table.
    std::stable_sort(types.begin(), types.end(), [&](const PfBigType &a, const PfBigType &b) {
        return Common::compareListText(sortText(a), sortText(b)) < 0;
    });
    // Shortened only after sorting, so the order rests on the full descriptions. The "{" stands at
    // position 60 or later and cannot fall within the 50: "Growth" is padded and trimmed back to
    // "Growth", and a text of 55 letters loses its last five.
    for (PfBigType &t : types)
        t.description = sortText(t).left(50).trimmed();
    return types;
}

// The entries are first brought into the form to be stored, then the twin question is put, then
// the row is filled and updated. name is set in every outcome, also after a refusal or an error,
// since the window copies it back.
ProSaveOutcome ProAddUpdate(bool addMode, const RecordEntries &e, const QString &typeCode)
{
    ProSaveOutcome out;
    const QString account = isSet(e.account) ? e.account : QStringLiteral(" ");
    out.name = e.name;
    // With a blank name, account "77-1" gives the name "77-1"; with an empty account and ID "B2"
    // the name becomes "B2".
    if (!isSet(out.name))
        out.name = e.account.isEmpty() ? e.id : e.account;
    const QString code = isSet(typeCode) ? typeCode : QStringLiteral(" ");
    try {
        // Asked before addNew(), so a "no" leaves no pending row to cancel. A typed ID or a change
        // skips the question.
        if (!isSet(e.id) && addMode && !confirmNoTwin(account, out.name, code)) {
            out.declined = true;
            return out;
        }
        if (addMode) {
            // The ID is settled before addNew(), while no row is pending that a failing query
            // would have to undo.
            const QString id = isSet(e.id) ? e.id : AssignID();
            NameInfoTbl.addNew();
            NameInfoTbl.setField(0, id);
        } else {
            NameInfoTbl.edit();
        }
        QList<QString> values = recordFields(e, out.name, account);
        values.append(QStringLiteral(" ")); // PfType
        // With the blank appended the list has fifteen values, and field 15 takes values.at(14).
        for (int field = 1; field <= 15; ++field)
            NameInfoTbl.setField(field, values.at(field - 1));
        // Field numbers start at 0, so field 16 exists only in a table of at least 17 fields.
        if (NameInfoTbl.fieldCount() > 16)
            NameInfoTbl.setField(16, code);
    } catch (const dao::DaoError &error) {
        cancelPending();
        out.message = failureText(error);
        return out;
    }
    try {
        NameInfoTbl.update();
        out.stored = true;
        return out;
    } catch (const dao::DaoError &error) {
        // For a refused empty text the row stays pending, so the retry below has to replace the
        // name alone.
        if (error.number() != dao::Err::ZeroLength) {
            cancelPending();
            out.message = failureText(error);
            return out;
        }
    }
    try {
        // out.name changes along with the field, so the window shows the name that was really
        // written.
        out.name = e.account.isEmpty() ? e.id : e.account;
        NameInfoTbl.setField(2, out.name);
        NameInfoTbl.update();
        out.stored = true;
    } catch (const dao::DaoError &error) {
        cancelPending();
        out.message = failureText(error);
    }
    return out;
}

} // namespace Portfolios
