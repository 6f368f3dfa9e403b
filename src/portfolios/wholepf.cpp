// Whole-portfolio operations: duplicate, rename and merge, each in one transaction.
#include "portfolios/wholepf.h"

#include "common/regional.h"
#include "common/state.h"
#include "db/module2.h"
#include "db/recordhelpers.h"
#include "db/state.h"
#include "platform/dao/dao.h"

#include <vector>

namespace {

// Portf fields 3 to 14: the four amounts, their adjustments and their taxes.
constexpr int FirstAmount = 3;
constexpr int AmountCount = 12;

QString padded(const QString &id)
{
    return id.leftJustified(3, u' ');
}

bool hasNameRow(const QString &id)
{
    dao::Recordset rs = TranDb.openSnapshot(
        QStringLiteral("SELECT [NmeID] FROM [NameInfo] WHERE [NmeID] = ?"), {id.trimmed()});
    return !rs.eof();
}

// One Balance record of a merge source.
struct BalRow
{
    int date = 0;
    QString type;
    qint64 amount[AmountCount] = {};
    unsigned nullMask = 0; // bit i: amount i is Null
    dao::Value memo;
};

// Amount i of two Balances of one date added, wide (a Null amount is 0).
CurrencySum summedAmount(const BalRow &a, const BalRow &b, int i)
{
    return CurrencySum(Currency::fromRaw(a.amount[i])) + Currency::fromRaw(b.amount[i]);
}

// The Balances both portfolios have on one date, as pairs in date order.
std::vector<std::pair<const BalRow *, const BalRow *>>
sameDateBalances(const std::vector<BalRow> &b1, const std::vector<BalRow> &b2)
{
    std::vector<std::pair<const BalRow *, const BalRow *>> pairs;
    size_t i = 0, j = 0;
    while (i < b1.size() && j < b2.size()) {
        if (b1[i].date > b2[j].date)
            ++j;
        else if (b1[i].date < b2[j].date)
            ++i;
        else
            pairs.emplace_back(&b1[i++], &b2[j++]);
    }
    return pairs;
}

// What to tell the user when a Balance of the merge, two Balances of one date summed, would pass
// the range of amounts: the portfolios, the date and the sum. Nothing when every sum is an amount.
std::optional<QString> sumRefusal(const QString &id1, const QString &id2,
                                  const std::vector<BalRow> &b1, const std::vector<BalRow> &b2)
{
    for (const auto &[a, b] : sameDateBalances(b1, b2)) {
        for (int i = 0; i < AmountCount; ++i) {
            const CurrencySum sum = summedAmount(*a, *b, i);
            if (sum.inRange())
                continue;
            const bool below = sum.raw() < 0;
            return QStringLiteral("The Balances of portfolios %1 and %2 on %3 add up to %4, %5 "
                                  "than %6, the %7 amount Varnolt can hold.  Nothing was merged.")
                .arg(id1.trimmed(), id2.trimmed(), Common::formatDay(a->date, DateFmt),
                     sum.toDecimalString(), below ? QStringLiteral("less") : QStringLiteral("more"),
                     (below ? Currency::min() : Currency::max()).toDecimalString(),
                     below ? QStringLiteral("smallest") : QStringLiteral("largest"));
        }
    }
    return std::nullopt;
}

std::vector<BalRow> balancesOf(const QString &id)
{
    dao::Recordset rs = TranDb.openSnapshot(
        QStringLiteral("SELECT * FROM [Portf] WHERE [PF ID] = ? AND [Tran Type] = 'B' "
                       "ORDER BY [Tran Date], [Tran Type]"),
        {id.trimmed()});
    std::vector<BalRow> rows;
    for (; !rs.eof(); rs.moveNext()) {
        BalRow row;
        row.date = rs.fieldDay(1);
        row.type = rs.fieldText(2);
        for (int i = 0; i < AmountCount; ++i) {
            if (rs.isNull(FirstAmount + i))
                row.nullMask |= 1u << i;
            else
                row.amount[i] = rs.fieldCurrency(FirstAmount + i).raw();
        }
        row.memo = rs.field(15);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Appends the merge's records to Portf, all under the new ID padded to three characters.
class MergeWriter
{
public:
    explicit MergeWriter(const QString &newId)
        : m_id(padded(newId)),
          m_sql(QStringLiteral("INSERT INTO [Portf] (") +
                MODULE1::FieldList(QStringLiteral("Portf"), 0, 15) +
                QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
    {
    }

    // MergeTypeRec: the record's date and amounts under the given type, without a memo.
    // MergeRec (withMemo): the record whole.
    void append(const BalRow &row, const QString &type, bool withMemo = false)
    {
        dao::Params params{m_id, dao::Value::fromDay(row.date), type};
        for (int i = 0; i < AmountCount; ++i) {
            if (row.nullMask & (1u << i))
                params.append(dao::Value());
            else
                params.append(dao::Value(Currency::fromRaw(row.amount[i])));
        }
        params.append(withMemo ? row.memo : dao::Value());
        TranDb.execute(m_sql, params);
        wrote();
    }

    // The records of a combined Balance: the date and type of the first, the amounts summed
    // (summedBalances() has checked that each sum is an amount).
    void appendSum(const BalRow &a, const BalRow &b)
    {
        BalRow sum;
        sum.date = a.date;
        for (int i = 0; i < AmountCount; ++i)
            sum.amount[i] = summedAmount(a, b, i).value()->raw();
        append(sum, a.type);
    }

    // Every record of id that is neither a Balance nor of type "A", but its Deposits and
    // Withdrawals of the first Balance date, copied whole in date, then type order.
    void copyFlows(const QString &id, int firstBalance)
    {
        TranDb.execute(QStringLiteral("INSERT INTO [Portf] (") +
                           MODULE1::FieldList(QStringLiteral("Portf"), 0, 15) +
                           QStringLiteral(") SELECT ?, ") +
                           MODULE1::FieldList(QStringLiteral("Portf"), 1, 15) +
                           QStringLiteral(" FROM [Portf] WHERE [PF ID] = ? AND [Tran Type] <> 'B' "
                                          "AND [Tran Type] <> 'A' AND NOT ([Tran Type] IN ('D', "
                                          "'W') AND [Tran Date] = ?) "
                                          "ORDER BY [Tran Date], [Tran Type]"),
                       {m_id, id.trimmed(), dao::Value::fromDay(firstBalance)});
        wrote();
    }

private:
    void wrote() { MODULE1::probeRecordWrite(++m_written); }

    QString m_id;
    QString m_sql;
    qint64 m_written = 0;
};

// Nothing when the merge was written, else why nothing was.
std::optional<QString> mergeRecords(const QString &id1, const QString &id2, const QString &newId)
{
    const std::vector<BalRow> b1 = balancesOf(id1);
    const std::vector<BalRow> b2 = balancesOf(id2);
    if (std::optional<QString> refusal = sumRefusal(id1, id2, b1, b2))
        return refusal;
    if (!hasNameRow(newId))
        MODULE2::AddNameRec(newId);
    const int d1 = b1.front().date;
    const int d2 = b2.front().date;
    MergeWriter t(newId);

    // The opening Balance of the earlier portfolio and, where the later one starts with its
    // Balance, the Deposit that brings its opening value in.
    if (d1 < d2) {
        t.append(b1.front(), QStringLiteral("B"));
        if (Portfolios::FirstRec(id2) == u"B")
            t.append(b2.front(), QStringLiteral("D"));
    } else if (d1 > d2) {
        t.append(b2.front(), QStringLiteral("B"));
        if (Portfolios::FirstRec(id1) == u"B")
            t.append(b1.front(), QStringLiteral("D"));
    }

    t.copyFlows(id1, d1);
    t.copyFlows(id2, d2);

    // The earlier portfolio's further Balances before the other's start.
    if (d1 != d2) {
        const std::vector<BalRow> &early = d1 < d2 ? b1 : b2;
        const int start = std::max(d1, d2);
        for (size_t k = 1; k < early.size() && early[k].date < start; ++k)
            t.append(early[k], early[k].type, true);
    }

    // The Balances of the dates both portfolios have, summed.
    for (const auto &[a, b] : sameDateBalances(b1, b2))
        t.appendSum(*a, *b);

    // After one history has ended: the other's later Balances, when the ended one was closed.
    const auto appendAfter = [&t](const std::vector<BalRow> &longer, const BalRow &ended) {
        qint64 last[AmountCount];
        for (int k = 0; k < AmountCount; ++k)
            last[k] = (ended.nullMask & (1u << k)) ? 0 : ended.amount[k];
        if (!Portfolios::closedBalance(last))
            return;
        for (const BalRow &row : longer) {
            if (row.date > ended.date)
                t.append(row, row.type);
        }
    };
    if (b1.back().date > b2.back().date)
        appendAfter(b1, b2.back());
    else if (b2.back().date > b1.back().date)
        appendAfter(b2, b1.back());
    return std::nullopt;
}

// Runs work in one transaction; a failure rolls everything back and comes back as its message.
template <class Work> std::optional<QString> inOneTransaction(Work &&work)
{
    try {
        dao::Transaction transaction(TranDb);
        work();
        transaction.commit();
    } catch (const dao::DaoError &error) {
        if (NameInfoTbl.isOpen() && NameInfoTbl.editMode() != dao::Recordset::EditMode::None)
            NameInfoTbl.cancelUpdate();
        return MODULE1::WriteFailureText(error);
    }
    return std::nullopt;
}

} // namespace

namespace Portfolios {

std::optional<QString> duplicatePortfolio(const QString &source, const QString &target)
{
    return inOneTransaction([&] {
        qint64 written = 0;
        if (!hasNameRow(target)) {
            TranDb.execute(QStringLiteral("INSERT INTO [NameInfo] (") +
                               MODULE1::FieldList(QStringLiteral("NameInfo"), 0, 14) +
                               QStringLiteral(") SELECT ?, ") +
                               MODULE1::FieldList(QStringLiteral("NameInfo"), 1, 14) +
                               QStringLiteral(" FROM [NameInfo] WHERE [NmeID] = ?"),
                           {padded(target), source.trimmed()});
            MODULE1::probeRecordWrite(++written);
        }
        TranDb.execute(QStringLiteral("INSERT INTO [Portf] (") +
                           MODULE1::FieldList(QStringLiteral("Portf"), 0, 15) +
                           QStringLiteral(") SELECT ?, ") +
                           MODULE1::FieldList(QStringLiteral("Portf"), 1, 15) +
                           QStringLiteral(" FROM [Portf] WHERE [PF ID] = ?"),
                       {padded(target), source.trimmed()});
        MODULE1::probeRecordWrite(++written);
    });
}

std::optional<QString> renamePortfolio(const QString &oldId, const QString &newId)
{
    return inOneTransaction([&] {
        TranDb.execute(QStringLiteral("UPDATE [NameInfo] SET [NmeID] = ? WHERE [NmeID] = ?"),
                       {newId, oldId});
        MODULE1::probeRecordWrite(1);
        TranDb.execute(QStringLiteral("UPDATE [Portf] SET [PF ID] = ? WHERE [PF ID] = ?"),
                       {newId, oldId});
        MODULE1::probeRecordWrite(2);
    });
}

QString FirstRec(const QString &pfId)
{
    dao::Recordset rs = TranDb.openSnapshot(
        QStringLiteral("SELECT [Tran Type] FROM [Portf] WHERE [PF ID] = ? AND [Tran Type] <> 'A' "
                       "ORDER BY [Tran Date], [Tran Type]"),
        {pfId.trimmed()});
    return rs.eof() ? QString() : rs.fieldText(0);
}

std::optional<QString> mergeRefusal(const QString &id1, const QString &id2)
{
    for (const QString &id : {id1, id2}) {
        dao::Recordset rs = TranDb.openSnapshot(
            QStringLiteral("SELECT [PF ID] FROM [Portf] WHERE [PF ID] = ? AND [Tran Type] = 'B'"),
            {id.trimmed()});
        if (rs.eof())
            return QStringLiteral("Portfolio ") + id.trimmed() +
                   QStringLiteral(" has no Balance records.");
    }
    return std::nullopt;
}

bool closedBalance(const qint64 (&amounts)[12])
{
    // Wide: twelve amounts at the range's end pass it.
    CurrencySum::Raw total = 0; // whole currency units
    for (const qint64 amount : amounts) {
        const CurrencySum::Raw sum = total * Currency::Scale + amount; // ten-thousandths
        CurrencySum::Raw whole = sum / Currency::Scale;
        CurrencySum::Raw rest = sum % Currency::Scale;
        if (rest < 0) {
            rest += 10000;
            --whole;
        }
        if (rest > 5000 || (rest == 5000 && (whole & 1)))
            ++whole;
        total = whole;
    }
    return total == 0;
}

} // namespace Portfolios

namespace VNCOM {

std::optional<QString> MergePf(const QString &id1, const QString &id2, const QString &newId)
{
    if (std::optional<QString> refusal = Portfolios::mergeRefusal(id1, id2))
        return refusal;
    std::optional<QString> refusal;
    if (std::optional<QString> failure =
            inOneTransaction([&] { refusal = mergeRecords(id1, id2, newId); }))
        return failure;
    return refusal;
}

} // namespace VNCOM
