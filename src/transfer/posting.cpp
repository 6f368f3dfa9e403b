// Posting of staged import rows into Portf, with the portfolio records of new IDs.
#include "transfer/staging.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/commondb.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/recordhelpers.h"
#include "db/schema.h"
#include "db/state.h"
#include "entry/state.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "transfer/state.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace ImportStaging {
namespace {
// Set once the duplicate question has been dealt with in the current posting.
bool dupAsked = false;
Posted posted;

// The staged rows in posting order (positions in ImpRows): by their portfolio's entry in
// ImpPfList, then by date and type letter (a Balance first on its date); rows of equal keys in the
// order they were staged.
std::vector<int> postingOrder;

// Type letters in the order the store's text collation gives them: trailing blanks and letter
// case do not count.
QStringView collated(const QString &type)
{
    qsizetype n = type.size();
    while (n > 0 && type[n - 1] == u' ')
        --n;
    return QStringView(type).left(n);
}

bool typeBefore(const QString &a, const QString &b)
{
    const QStringView x = collated(a);
    const QStringView y = collated(b);
    // A type is one letter: compared by its case-folded code unit without a string compare.
    if (x.size() <= 1 && y.size() <= 1) {
        const auto unit = [](QStringView t) {
            return t.isEmpty() ? 0 : t[0].toCaseFolded().unicode() + 1;
        };
        return unit(x) < unit(y);
    }
    return x.compare(y, Qt::CaseInsensitive) < 0;
}

void sortStagedRows()
{
    // Twelve bytes a row (the sort takes as much again for its buffer): the type is looked up
    // only between rows of one portfolio and date.
    struct Key
    {
        int pf;
        int day;
        int row;
    };
    std::vector<Key> keys;
    keys.reserve(ImpRows.size());
    for (StagedRow &row : ImpRows) {
        if (row.pf < 0)
            row.pf = ImpPfList.indexOf(row.id);
        keys.push_back({row.pf, row.day, int(keys.size())});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.pf != b.pf)
            return a.pf < b.pf;
        if (a.day != b.day)
            return a.day < b.day;
        return typeBefore(ImpRows[size_t(a.row)].type, ImpRows[size_t(b.row)].type);
    });
    postingOrder.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        postingOrder[i] = keys[i].row;
}

// The staged rows of CurPf (its ID without letter case or surrounding blanks) in posting order.
std::vector<int> stagedRows()
{
    const int pf = ImpPfList.indexOf(CurPf);
    std::vector<int> rows;
    if (pf >= 0) {
        const auto first = std::partition_point(postingOrder.begin(), postingOrder.end(),
                                                [pf](int i) { return ImpRows[size_t(i)].pf < pf; });
        const auto last = std::partition_point(first, postingOrder.end(),
                                               [pf](int i) { return ImpRows[size_t(i)].pf == pf; });
        rows.assign(first, last);
        return rows;
    }
    // An ID the work list does not hold: only rows that none of its entries names can be its.
    const QString id = CurPf.trimmed().toUpper();
    for (const int i : postingOrder) {
        const StagedRow &row = ImpRows[size_t(i)];
        if (row.pf < 0 && row.id.trimmed().toUpper() == id)
            rows.push_back(i);
    }
    return rows;
}

// Whether a staged type is exactly the letter `letter`.
bool isType(const QString &type, char16_t letter)
{
    return type.size() == 1 && type.front() == letter;
}

// The staged amount of Portf's field `field` (3 to 14).
Currency amount(const StagedRow &row, int field)
{
    return row.amounts[size_t(field - 3)];
}

// The sum of the four asset amounts; none when it leaves the range of amounts.
std::optional<Currency> assetSum(const StagedRow &row)
{
    CurrencySum sum;
    for (int field = 3; field <= 6; ++field)
        sum += amount(row, field);
    return sum.value();
}

// Every report and the undo read a row as the sum of its four asset amounts: a staged row whose
// sum leaves the range refuses the whole posting before anything is written, with a message that
// names the row, its amounts and the limit. True when every row's sum is in range.
bool assetSumsInRange()
{
    for (const StagedRow &row : ImpRows) {
        if (assetSum(row))
            continue;
        QStringList amounts;
        CurrencySum sum;
        for (int field = 3; field <= 6; ++field) {
            sum += amount(row, field);
            if (!amount(row, field).isZero())
                amounts << amount(row, field).toDecimalString();
        }
        const bool below = sum.raw() < 0;
        Messages::show(QStringLiteral("The asset amounts of the %1 record of %2 on %3 (%4) add "
                                      "up to %5 than %6, the %7 amount Varnolt can hold.  "
                                      "Nothing was imported.")
                           .arg(MODULE1::TranTypeName(row.type), row.id.trimmed(),
                                Common::formatDay(row.day, DateFmt),
                                amounts.join(QStringLiteral(" + ")),
                                below ? QStringLiteral("less") : QStringLiteral("more"),
                                (below ? Currency::min() : Currency::max()).toDecimalString(),
                                below ? QStringLiteral("smallest") : QStringLiteral("largest")),
                       Messages::OkOnly, Messages::Exclamation);
        OpCancelled = true;
        return false;
    }
    return true;
}

// Whether a staged memo holds more than blanks.
bool hasMemo(const StagedRow &row)
{
    return !row.memo.isNull() && !row.memo.toString().trimmed().isEmpty();
}

// A Portf row of a staged row's ID, date, type and four asset amounts, its other fields Null.
std::array<dao::Value, 16> keyAndAssets(const StagedRow &row)
{
    std::array<dao::Value, 16> values{row.id, dao::Value::fromDay(row.day), row.type};
    for (int field = 3; field <= 6; ++field)
        values[size_t(field)] = amount(row, field);
    return values;
}

// Where a Balance of the portfolio in hand can stand: among its rows up to the last date it had
// before this posting, or on the last date this posting added one (its rows come date by date).
// A date past both needs no look-up in Portf.
class BalanceDates
{
public:
    BalanceDates()
    {
        const dao::Value last = TranDb
                                    .openSnapshot(QStringLiteral("SELECT max([Tran Date]) FROM "
                                                                 "Portf WHERE [PF ID] = ?"),
                                                  {CurPf.trimmed()})
                                    .field(0);
        m_lastBefore = last.isNull() ? std::numeric_limits<int>::min() : last.toInt();
    }
    // Whether CurPf has a Balance on `day`; when it has, PortfTbl stands on it (ChkDup).
    bool found(int day) const
    {
        return (day <= m_lastBefore || day == m_lastAdded) && ChkDup(day, QStringLiteral("B"));
    }
    void added(int day) { m_lastAdded = day; }

private:
    int m_lastBefore;
    int m_lastAdded = std::numeric_limits<int>::min();
};

// The duplicate question, with the record of the file that the database holds already.
QString duplicateText(const StagedRow &row)
{
    return QStringLiteral("Duplicate Record found - cancel import ?\n\nThe database already "
                          "holds a %1 record of %2 on %3, as the file does.")
        .arg(MODULE1::TranTypeName(row.type), row.id.trimmed(),
             Common::formatDay(row.day, DateFmt));
}

void stepPostingGauge()
{
    ProgressGauge *gauge = ActiveWindow ? ActiveWindow->activeGauge1() : nullptr;
    if (!gauge && MainForm)
        gauge = MainForm->gauge1();
    Common::StepGaugeCtl(gauge);
}

bool allocationPosting()
{
    if (FuncMode == Mode::ImpJQTran && JQLayout == QLatin1String("PRO"))
        return true;
    return ProEdition && NameInfoTbl.fieldText(13) == QLatin1String("Y");
}

// The allocation posting: adjustment and tax values travel on zero-sum Deposits and Withdrawals
// onto the Balance of their date.
void alloc(const std::vector<int> &rows)
{
    BalanceDates balances;
    for (const int i : rows) {
        const StagedRow &staged = ImpRows[size_t(i)];
        const QString &type = staged.type;
        const bool flow = isType(type, u'D') || isType(type, u'W');
        if (flow && assetSum(staged) == Currency()) {
            if (balances.found(staged.day)) {
                PortfTbl.edit();
                for (int field = 7; field <= 14; ++field)
                    PortfTbl.setField(field, amount(staged, field));
                PortfTbl.update();
                ++posted.adjusted;
            } else {
                ++posted.unplaced;
            }
        } else if (isType(type, u'B')) {
            const std::array<dao::Value, 16> values = staged.portfValues();
            if (balances.found(staged.day)) {
                PortfTbl.edit();
                for (int field = 0; field <= 15; ++field)
                    PortfTbl.setField(field, values[size_t(field)]);
                PortfTbl.update();
                ++posted.replaced;
            } else {
                PortfTbl.addRow(values);
                balances.added(staged.day);
                ++posted.added;
            }
        } else {
            std::array<dao::Value, 16> values = keyAndAssets(staged);
            values[15] = staged.memo;
            PortfTbl.addRow(values);
            ++posted.added;
        }
        stepPostingGauge();
    }
}

void plainPosting(const std::vector<int> &rows)
{
    BalanceDates balances;
    for (const int i : rows) {
        const StagedRow &staged = ImpRows[size_t(i)];
        const bool balance = isType(staged.type, u'B');
        if (balance && balances.found(staged.day)) {
            // A Balance of a date that has one already replaces its four amounts only.
            PortfTbl.edit();
            for (int field = 3; field <= 6; ++field)
                PortfTbl.setField(field, amount(staged, field));
            PortfTbl.update();
            ++posted.amountsReplaced;
            continue;
        }
        std::array<dao::Value, 16> values = keyAndAssets(staged);
        // Tax fields hold the unrealized tax of a Balance; other types post none.
        for (int field = 7; field <= 14; ++field)
            values[size_t(field)] = balance && field >= 11 ? amount(staged, field) : Currency();
        if (hasMemo(staged))
            values[15] = staged.memo;
        PortfTbl.addRow(values);
        ++posted.added;
        if (balance)
            balances.added(staged.day);
    }
}
} // namespace

bool ChkDup(int day, const QString &type)
{
    return PortfTbl.seek({CurPf.trimmed(), dao::Value::fromDay(day), type});
}

void AddNameInfo()
{
    QString name = CurPf;
    QString alloc = QStringLiteral("N");
    if (FuncMode == Mode::ImpJQTran) {
        if (const ImpPf *entry = ImpPfList.find(CurPf)) {
            if (!entry->name.trimmed().isEmpty())
                name = entry->name;
            if (JQLayout == QLatin1String("PRO") && !entry->alloc.isEmpty())
                alloc = entry->alloc;
        }
    }
    NameInfoTbl.addNew();
    try {
        NameInfoTbl.setField(0, CurPf);
        NameInfoTbl.setField(1, QStringLiteral("P"));
        // Name holds 30 characters: a longer one is cut, so the ID always gets its record.
        NameInfoTbl.setField(2, name.left(30));
        for (int field = 3; field <= 15; ++field)
            NameInfoTbl.setField(field, QStringLiteral(" "));
        if (Schema::hasBigType())
            NameInfoTbl.setField(16, QStringLiteral(" "));
        NameInfoTbl.setField(13, alloc);
        NameInfoTbl.update();
    } catch (const dao::DaoError &) {
        NameInfoTbl.cancelUpdate();
        throw;
    }
}

void OnePf()
{
    MODULE1::SeekNameInfo(CurPf);
    if (PfNotFound) {
        AddNameInfo();
        MODULE1::SeekNameInfo(CurPf);
    }
    const std::vector<int> staged = stagedRows();
    if (staged.empty())
        return;
    if (!dupAsked) {
        const StagedRow &first = ImpRows[size_t(staged.front())];
        const bool dup = ChkDup(first.day, first.type);
        OpCancelled = false;
        if (dup && Messages::show(duplicateText(first), Messages::YesNo, Messages::Question) ==
                       Messages::Yes) {
            OpCancelled = true;
            return;
        }
    }
    dupAsked = true;
    if (allocationPosting())
        alloc(staged);
    else
        plainPosting(staged);
    if (const auto &probe = memoryProbe())
        probe("post");
}

const Posted &lastPosting()
{
    return posted;
}

void PostPfs()
{
    dupAsked = false;
    posted = Posted();
    OpCancelled = false;
    if (!ImpDb.isOpen() || !TranDb.isOpen()) {
        OpCancelled = true;
        return;
    }
    if (!assetSumsInRange())
        return;
    sortStagedRows();
    const auto dropOrder = qScopeGuard([] { std::vector<int>().swap(postingOrder); });
    try {
        // Whatever ends the posting before the commit, a database error or any other, rolls
        // it back.
        dao::Transaction transaction(TranDb);
        if (ImpSingle) {
            CurPf = CurPfID;
            OnePf();
        } else {
            for (int i = 0; i < ImpPfList.count() && !OpCancelled; ++i) {
                CurPf = ImpPfList.at(i).id;
                OnePf();
            }
        }
        if (OpCancelled)
            return;
        transaction.commit();
    } catch (const dao::DaoError &error) {
        Messages::show(EventGuard::errorText(error.number(), error.text()), Messages::OkOnly,
                       Messages::Exclamation);
        OpCancelled = true;
        return;
    }
    DataChanged = true;
}

} // namespace ImportStaging
