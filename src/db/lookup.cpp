// Portfolio lookup by ID and the transaction range of one portfolio.
#include "app/state.h"
#include "db/module1.h"
#include "db/state.h"
#include "platform/messages.h"

#include <algorithm>

namespace MODULE1 {

void SeekNameInfo(const QString &id)
{
    PfNotFound = true;
    try {
        // The index compares without letter case and trailing blanks, so "A" finds "A  ".
        if (!NameInfoTbl.seek({id}))
            return;
        PfNotFound = false;
        const dao::Value name = NameInfoTbl.field(QStringLiteral("Name"));
        if (!name.toString().isEmpty())
            CurPfName = name.toString();
        CurAcct = NameInfoTbl.field(QStringLiteral("Account")).toString().leftJustified(15);
    } catch (const dao::DaoError &) {
        // Imports and portfolio changes look IDs up that may be missing and tell the user
        // themselves.
        if (FuncMode != Mode::ImpUserTranID && FuncMode != Mode::PFChgDel &&
            !FuncMode.isTransferImport())
            Messages::show(QStringLiteral("There is no Portfolio ID data"), Messages::OkOnly,
                           Messages::Exclamation);
    }
}

void OpenTranRange(const QString &id, int fromDay, int toDay, const QString &typeSel)
{
    // The type selections the program offers, each with the codes it keeps.
    static const QList<std::pair<QString, QStringList>> selections{
        {QStringLiteral("ALL"), {}},
        {QStringLiteral("DW"), {QStringLiteral("D"), QStringLiteral("W")}},
        {QStringLiteral("BDW"), {QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("W")}},
        {QStringLiteral("B"), {QStringLiteral("B")}},
        {QStringLiteral("D"), {QStringLiteral("D")}},
        {QStringLiteral("W"), {QStringLiteral("W")}},
        {QStringLiteral("F"), {QStringLiteral("F")}},
        {QStringLiteral("T"), {QStringLiteral("T")}},
    };
    const auto selection =
        std::find_if(selections.begin(), selections.end(),
                     [&typeSel](const auto &entry) { return entry.first == typeSel; });
    if (selection == selections.end())
        throw dao::DaoError(dao::Err::SyntaxError,
                            QStringLiteral("Unknown transaction type selection: %1").arg(typeSel));

    CurPfID = id.leftJustified(3, QLatin1Char(' '), true);
    // The type selection's codes are bound like the ID and the dates; the database sorts.
    QString sql = QStringLiteral("SELECT * FROM [Portf] WHERE [PF ID] = ? AND [Tran Date] >= ? "
                                 "AND [Tran Date] <= ?");
    dao::Params params{id, dao::Value::fromDay(fromDay), dao::Value::fromDay(toDay)};
    const QStringList &codes = selection->second;
    if (!codes.isEmpty()) {
        QStringList marks;
        for (const QString &code : codes) {
            marks.append(QStringLiteral("?"));
            params.append(code);
        }
        sql += QStringLiteral(" AND [Tran Type] IN (%1)").arg(marks.join(QStringLiteral(", ")));
    }
    sql += QStringLiteral(" ORDER BY [Tran Date], [Tran Type]");
    BalRs = TranDb.openSnapshot(sql, params);
}

} // namespace MODULE1
