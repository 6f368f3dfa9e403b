// Portfolio records without widgets: the record save and delete, typing rules, modes, OK rules.
#include "portfolios/portfoliorecord.h"
#include "app/modes.h"

#include "db/module1.h"
#include "db/state.h"

#include <QList>

namespace Portfolios {

namespace {

// Blanks alone count as not set, so the OK and Save rules treat "  " like an empty box.
bool isSet(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// Blanks at either end do not count but letter case does: "A1 " equals "A1", while "a1" and "A1"
// differ.
bool differ(const QString &a, const QString &b)
{
    return a.trimmed() != b.trimmed();
}

// "Error No. 3022  text": the number without leading blank, then two blanks and the text.
QString errorPart(const dao::DaoError &error)
{
    return QStringLiteral("Error No. %1  %2").arg(error.number()).arg(error.text());
}

// Whether id names a portfolio; the look-up leaves NameInfoTbl on its row.
bool known(const QString &id)
{
    // The look-up reports through the global PfNotFound, which is read at once, before another
    // look-up can set it anew.
    MODULE1::SeekNameInfo(id.trimmed());
    return !PfNotFound;
}

} // namespace

// Only the verdict is given here. For Keep the caller must still turn the character into upper
// case, as typedId() and the window's key handling do.
IdKey idKeyVerdict(QChar c, bool keepBlanks)
{
    if (c == u'\'')
        return IdKey::Refuse;
    // Only the plain space is dropped; any other white space is kept.
    if (c == u' ' && !keepBlanks)
        return IdKey::Drop;
    return IdKey::Keep;
}

// Refuse and Drop both leave the character out here, so no message arises: "a'b 1" becomes "AB1",
// or "AB 1" when blanks are kept.
QString typedId(const QString &text, bool keepBlanks)
{
    QString out;
    for (const QChar c : text) {
        if (idKeyVerdict(c, keepBlanks) == IdKey::Keep)
            out.append(c.toUpper());
    }
    return out;
}

bool saveAllowed(const QString &id, const QString &name)
{
    return isSet(id) && isSet(name);
}

// Only spaces at the end go; leading ones stay, so "  Ann  " is stored as "  Ann". The single
// blank for an empty name keeps an empty text from being written.
QString storedName(const QString &name)
{
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1) == u' ')
        --end;
    return end == 0 ? QStringLiteral(" ") : name.left(end);
}

// The position in the list decides the field: index 0 goes to field 1 and index 13 to field 14.
// saveRecord() and ProAddUpdate() both write by that rule, so a value moved or inserted here lands
// in another column.
QList<QString> recordFields(const RecordEntries &e, const QString &name, const QString &account)
{
    return {QStringLiteral("P"),
            name,
            account,
            e.taxId,
            e.addr1,
            e.addr2,
            e.addr3,
            e.city,
            e.state,
            e.zip,
            e.country,
            e.phone,
            QStringLiteral("N"),
            e.memo};
}

// Works in three steps: fill the row, update it, and after a refused empty text update it once
// more. Each step has its own message prefix, which tells where a save failed. In change mode the
// caller must have left NameInfoTbl on the row to be changed.
SaveOutcome saveRecord(bool addMode, const RecordEntries &e)
{
    try {
        if (addMode) {
            NameInfoTbl.addNew();
            // The ID is written for a new row only; in change mode e.id is ignored and the row
            // keeps its ID.
            NameInfoTbl.setField(0, e.id);
        } else {
            NameInfoTbl.edit();
        }
        const QList<QString> values = recordFields(e, storedName(e.name), e.account);
        for (int field = 1; field <= 14; ++field)
            NameInfoTbl.setField(field, values.at(field - 1));
    } catch (const dao::DaoError &error) {
        NameInfoTbl.cancelUpdate();
        return {false, QStringLiteral("NameInfo 1-14 error. ") + errorPart(error)};
    }
    try {
        NameInfoTbl.update();
        return {true, {}};
    } catch (const dao::DaoError &error) {
        // Only a refused empty text goes on to the second try. The pending row is deliberately not
        // cancelled for it, because the retry needs the fields already filled in.
        if (error.number() != dao::Err::ZeroLength) {
            NameInfoTbl.cancelUpdate();
            return {false, QStringLiteral("NameInfo 15 Error No. %1  %2")
                               .arg(error.number())
                               .arg(error.text())};
        }
    }
    try {
        // The other fields are still in the pending row, so only field 15 is set before the update
        // is repeated.
        NameInfoTbl.setField(15, QStringLiteral("a"));
        NameInfoTbl.update();
        return {true, {}};
    } catch (const dao::DaoError &error) {
        NameInfoTbl.cancelUpdate();
        return {false, QStringLiteral("NameInfo Misc error. ") + errorPart(error)};
    }
}

// Works on whatever row NameInfoTbl stands on, so the look-up must have succeeded first. A failed
// write is cancelled and the error passed on to the caller.
void upperCaseCurrentId()
{
    const QString id = NameInfoTbl.fieldText(0);
    // An ID without lower-case letters returns before edit(), so nothing is written for it.
    if (id == id.toUpper())
        return;
    NameInfoTbl.edit();
    try {
        NameInfoTbl.setField(0, id.toUpper());
        NameInfoTbl.update();
    } catch (const dao::DaoError &) {
        NameInfoTbl.cancelUpdate();
        throw;
    }
}

// The NameInfo row is deleted by position and the Portf rows by id. The caller must therefore have
// NameInfoTbl on the row of the same id, as CmdDel_Click() ensures with a look-up just before.
std::optional<QString> deletePortfolio(const QString &id)
{
    try {
        // Both deletes lie between here and commit(); an error in either leaves the block before
        // anything is committed.
        dao::Transaction transaction(TranDb);
        NameInfoTbl.deleteRecord();
        TranDb.execute(QStringLiteral("DELETE FROM [Portf] WHERE [PF ID] = ?"), {id});
        transaction.commit();
        return std::nullopt;
    } catch (const dao::DaoError &error) {
        return error.text();
    }
}

// Reads through a snapshot of its own, so the position that known() gave NameInfoTbl stays as it
// is.
bool hasTransactions(const QString &id)
{
    dao::Recordset rs = TranDb.openSnapshot(
        QStringLiteral("SELECT [PF ID] FROM [Portf] WHERE [PF ID] = ? ORDER BY [Tran Date]"),
        {id.trimmed()});
    return !rs.eof();
}

QString helpTopic(int contextId)
{
    // The topic of each help context id of the portfolio windows.
    // clang-format off
    static const QList<std::pair<int, QString>> topics{
        {2000, QStringLiteral("Create_a_Portfolio")},     // topic of adding
        {2005, QStringLiteral("Delete_a_Portfolio")},     // topic once Delete had the focus
        {2010, QStringLiteral("Edit_Portfolio_ID_Data")}, // topic of changing
        {2200, QStringLiteral("Merge_Portfolios")},       // topic of the merge
        {2210, QStringLiteral("Change_a_Portfolio_ID")},  // topic of the rename
        {2300, QStringLiteral("Duplicate_a_Portfolio")},  // topic of the duplicate
    };
    // clang-format on
    for (const auto &[id, topic] : topics) {
        if (id == contextId)
            return topic;
    }
    return {};
}

// The reference points into a static list and stays valid after the call. The entries are filled
// by position: code, caption, help context, second picker, label.
const RoridMode &roridMode(const QString &funcMode)
{
    static const QList<RoridMode> modes{
        {Mode::PFChgDel.toString(), QStringLiteral("Portfolio ID"), 2010, false, {}},
        {Mode::ImpUserTranID.toString(),
         QStringLiteral("Portfolio ID for Data Import"),
         4030,
         false,
         {}},
        {Mode::PFMerge.toString(), QStringLiteral("Merge Portfolios"), 2200, true,
         QStringLiteral("New Portfolio ID")},
        {Mode::PFDup.toString(), QStringLiteral("Duplicate Portfolio"), 2300, false,
         QStringLiteral("Target Portfolio ID")},
        {Mode::PFReName.toString(), QStringLiteral("Assign New ID to Portfolio"), 2210, false,
         QStringLiteral("New Portfolio ID")},
    };
    for (const RoridMode &mode : modes) {
        if (mode.funcMode == funcMode)
            return mode;
    }
    // The fallback is the first entry, so the PFChgDel mode must stay at the head of the list.
    return modes.first();
}

// The look-up comes last, so NameInfoTbl is moved only when the mode is one of the three and the
// IDs fit together. A merge needs three different IDs, for example A1 and A2 into A3.
bool checkOK(const QString &funcMode, const QString &id, const QString &id2, const QString &newId)
{
    if (funcMode == Mode::PFDup || funcMode == Mode::PFReName) {
        if (!isSet(id) || !isSet(newId) || !differ(id, newId))
            return false;
    } else if (funcMode == Mode::PFMerge) {
        if (!isSet(id) || !isSet(id2) || !isSet(newId) || !differ(id, id2) || !differ(id, newId) ||
            !differ(id2, newId))
            return false;
    } else {
        return false;
    }
    return !known(newId);
}

// A free target passes. An existing one with transactions gives the message; without any it passes
// for a duplicate, but a rename is refused silently. message is written without a null check and
// is left untouched in every other outcome.
bool dupOK(const QString &funcMode, const QString &id, const QString &newId, QString *message)
{
    if (!isSet(id) || !isSet(newId) || !differ(id, newId))
        return false;
    if (known(newId)) {
        if (hasTransactions(newId)) {
            *message = QStringLiteral("Target Portfolio cannot contain transaction records.");
            return false;
        }
        if (funcMode == Mode::PFReName)
            return false;
    }
    return true;
}

// All three IDs must differ in pairs before the target is looked up. As in dupOK(), message must
// point to a string and is set only for a target with transactions.
bool mergeOK(const QString &id, const QString &id2, const QString &newId, QString *message)
{
    if (!isSet(id) || !isSet(id2) || !isSet(newId) || !differ(id, id2) || !differ(id, newId) ||
        !differ(id2, newId))
        return false;
    if (known(newId) && hasTransactions(newId)) {
        *message = QStringLiteral("New Portfolio cannot contain transaction records.");
        return false;
    }
    return true;
}

} // namespace Portfolios
