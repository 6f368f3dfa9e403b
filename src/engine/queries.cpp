// Balance and transaction queries of one portfolio, and its beginning and ending value of a period.
#include "engine/rorrun.h"

#include "app/state.h"
#include "common/assetsum.h"
#include "db/module1.h"
#include "db/state.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/messages.h"

#include <algorithm>
#include <utility>

namespace {

void setBalTot(CurrencySum assets, CurrencySum taxes)
{
    BalTot = assets;
    BalTotAT = assets - taxes;
}

// A Balance's value as the run keeps it: rounded to cents; past the range of amounts as it is
// (the range rule, VNROI::rowInRange, reads it there).
CurrencySum keptBalance(CurrencySum value)
{
    if (const std::optional<Currency> v = value.value())
        return v->roundedToCents();
    return value;
}

// The query of the run's records `where` (a WHERE and ORDER BY clause): only the columns of Portf
// the run reads (PortfField: ID, date, type, asset amounts, tax amounts). Leaving the adjustments
// and the memo out saves about a quarter of the database's work per row.
QString runRecordsQuery(const char *where)
{
    return QLatin1StringView("SELECT ") + QLatin1StringView(PortfField::RunColumns) +
           QLatin1StringView(" FROM Portf ") + QLatin1StringView(where);
}

// The record's type as TranRecords keeps it: its first character in upper case, a blank when
// empty. A type that starts with an ASCII letter, as nearly all do, is read from the stored bytes
// without building a QString.
QChar tranTypeOf(const dao::Recordset &rs, std::optional<QByteArrayView> bytes)
{
    if (bytes) {
        if (bytes->isEmpty())
            return u' ';
        // In ASCII only a - z have an upper case.
        if (const char c = bytes->front(); uchar(c) < 0x80)
            return QLatin1Char(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    }
    const QString type = rs.fieldText(PortfField::TranType);
    return type.isEmpty() ? QChar(u' ') : type.at(0).toUpper();
}

// Whether the record is a Balance, its type compared as the database compares texts (samePfId:
// "b" and "B " too). An ASCII type is compared on its stored bytes (`bytes`: rs's fieldUtf8 of
// the type).
bool isBalanceRecord(const dao::Recordset &rs, std::optional<QByteArrayView> bytes)
{
    if (bytes) {
        QByteArrayView type = *bytes;
        while (!type.isEmpty() && type.back() == ' ')
            type.chop(1);
        if (std::all_of(type.begin(), type.end(), [](char c) { return uchar(c) < 0x80; }))
            return type.size() == 1 && (type.front() == 'B' || type.front() == 'b');
    }
    return samePfId(rs.fieldText(PortfField::TranType), QStringLiteral("B"));
}

// The record `rs` stands on as the period routines read it, and whether it is a Balance. `f`
// holds its date, type and eight amounts as stored (Recordset::storedFields), or is null: where
// they are what the program stores (a day number or Null, whole amounts or Null) they are taken
// as they are; anything else is read through the field reads, which convert.
TranRow tranRowOf(const dao::Recordset &rs, const dao::Recordset::StoredField *f, bool &balance)
{
    using Field = dao::Recordset::StoredField;
    static_assert(PortfField::TranType == PortfField::TranDate + 1 &&
                  PortfField::FirstAsset == PortfField::TranDate + 2 &&
                  PortfField::RunFirstTax == PortfField::FirstAsset + 4);
    // The date a day number or Null, every amount ten-thousandths or Null.
    const bool whole = f && (f[0].kind & ~Field::Day) == 0 &&
                       ((f[2].kind | f[3].kind | f[4].kind | f[5].kind | f[6].kind | f[7].kind |
                         f[8].kind | f[9].kind) &
                        ~Field::Amount) == 0;
    const std::optional<QByteArrayView> typeBytes =
        f ? (f[1].kind == Field::Text ? std::optional(QByteArrayView(f[1].text, f[1].bytes))
                                      : std::nullopt)
          : rs.fieldUtf8(PortfField::TranType);
    TranRow row;
    row.type = tranTypeOf(rs, typeBytes);
    balance = isBalanceRecord(rs, typeBytes);
    if (whole) {
        row.dated = f[0].kind == Field::Day;
        row.date = int(f[0].whole);
        row.assets = CurrencySum::fromRaw(CurrencySum::Raw(f[2].whole) + f[3].whole + f[4].whole +
                                          f[5].whole);
        row.taxes = CurrencySum::fromRaw(CurrencySum::Raw(f[6].whole) + f[7].whole + f[8].whole +
                                         f[9].whole);
        return row;
    }
    row.dated = !rs.isNull(PortfField::TranDate);
    row.date = rs.fieldDay(PortfField::TranDate);
    row.assets = Common::SumAssetFlds(PortfField::FirstAsset, rs);
    row.taxes = Common::SumAssetFlds(PortfField::RunFirstTax, rs);
    return row;
}

// Every record of a portfolio (by its three-character ID) in date and type order, TranRs's query,
// in one forward read: each record goes to the end of `rows` as it comes from the query, and the
// snapshot given back holds only the Balances, with `keepBalances` (else none). No snapshot of
// every record is made to be read once into `rows` and dropped. Each row's date, type and amounts
// are taken in one call as they are stored.
dao::Recordset readPortfolioRecords(const QString &paddedId, std::vector<TranRow> &rows,
                                    bool keepBalances = false)
{
    constexpr int fields = PortfField::RunColumnCount - PortfField::TranDate;
    return TranDb.openSnapshot(
        runRecordsQuery(PortfField::RunPortfolioWhere), {dao::Value(paddedId)},
        [&rows, keepBalances](const dao::Recordset &rs) {
            dao::Recordset::StoredField f[fields];
            const bool stored = rs.storedFields(PortfField::TranDate, fields, f);
            bool balance = false;
            rows.push_back(tranRowOf(rs, stored ? f : nullptr, balance));
            return keepBalances && balance;
        });
}

// LastBalances emptied; its rows' storage stays for the next portfolio's records.
void forgetLastBalances()
{
    LastBalances.paddedId.clear();
    LastBalances.path.clear();
    LastBalances.changes = 0;
    LastBalances.rows.clear();
}

} // namespace

bool samePfId(const QString &a, const QString &b)
{
    auto trimmedRight = [](const QString &s) {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == u' ')
            --n;
        return QStringView(s).left(n);
    };
    return trimmedRight(a).compare(trimmedRight(b), Qt::CaseInsensitive) == 0;
}

QString paddedPfId(const QString &id)
{
    return id.left(3).leftJustified(3, u' ');
}

// ---------------------------------------------------------------------------------------------
// The portfolio's records as the period routines walk them

void TranRecords::narrow(int fromDay, int toDay)
{
    std::erase_if(rows, [&](const TranRow &r) { return r.date < fromDay || r.date > toDay; });
    pos = 0;
    keptAs = 0;
}

void narrowTranRs(int fromDay, int toDay)
{
    // TranRs itself is not kept open (PFSQL): the rows read are what the period routines walk.
    TranRecs.narrow(fromDay, toDay);
}

int TranRecords::firstOnOrAfter(int day) const
{
    // Rows are in date order; a row without a date reads as day 0 and sorts first.
    // A day on or before the first row's, as each period's figures from the start ask for, needs
    // no search.
    if (rows.empty() || rows.front().date >= day)
        return 0;
    auto it = std::lower_bound(rows.begin(), rows.end(), day,
                               [](const TranRow &r, int d) { return r.date < d; });
    return int(it - rows.begin());
}

int TranRecords::lastOnOrBefore(int day) const
{
    auto it = std::upper_bound(rows.begin(), rows.end(), day,
                               [](int d, const TranRow &r) { return d < r.date; });
    return int(it - rows.begin()) - 1;
}

// ---------------------------------------------------------------------------------------------
// Records kept for a run

KeptRecordsScope::KeptRecordsScope() : m_outermost(!KeptRecords.kept)
{
    KeptRecords.kept = true;
}

KeptRecordsScope::~KeptRecordsScope()
{
    if (!m_outermost)
        return;
    KeptRecords.kept = false;
    KeptRecords.pf.clear();
}

void loadPfRecords(int i)
{
    auto &kept = KeptRecords.pf;
    const bool keeping = KeptRecords.kept && i >= 0;
    if (keeping && i < int(kept.size()) && kept[size_t(i)] &&
        samePfId(kept[size_t(i)]->paddedId(), CurPfID)) {
        // Rows still in TranRecs from the last load of this portfolio are not copied again.
        const KeptPfRecords::Entry &entry = *kept[size_t(i)];
        if (TranRecs.keptAs != entry.number())
            entry.restore(TranRecs);
        TranRecs.pos = 0;
        PfNotFound = TranRecs.rows.empty();
        return;
    }
    VNCOM::PFSQL();
    if (!keeping)
        return;
    if (int(kept.size()) <= i)
        kept.resize(size_t(i) + 1);
    TranRecs.keptAs = ++KeptRecords.lastNumber;
    kept[size_t(i)].emplace(CurPfID, TranRecs);
}

KeptPfRecords::Entry::Entry(const QString &paddedId, const TranRecords &recs)
    : m_paddedId(paddedId), m_number(recs.keptAs)
{
    const auto narrow = [](const TranRow &r) { return r.assets.inRange() && r.taxes.inRange(); };
    if (!std::all_of(recs.rows.begin(), recs.rows.end(), narrow)) {
        m_wide = recs.rows;
        return;
    }
    m_narrow.reserve(recs.rows.size());
    for (const TranRow &r : recs.rows)
        m_narrow.push_back(
            {r.date, r.type, r.dated, qint64(r.assets.raw()), qint64(r.taxes.raw())});
}

void KeptPfRecords::Entry::restore(TranRecords &recs) const
{
    if (m_narrow.empty()) {
        recs.rows = m_wide;
    } else {
        recs.rows.resize(m_narrow.size());
        for (size_t k = 0; k < m_narrow.size(); ++k) {
            const Row &r = m_narrow[k];
            recs.rows[k] = {r.date, r.dated, r.type, CurrencySum::fromRaw(r.assets),
                            CurrencySum::fromRaw(r.taxes)};
        }
    }
    recs.keptAs = m_number;
    recs.pos = 0;
}

// ---------------------------------------------------------------------------------------------

namespace VNCOM {

void BalSQL(const QString &id)
{
    CurPfName = QStringLiteral(" ");
    MODULE1::SeekNameInfo(id);
    if (PfNotFound)
        return;
    if (id.trimmed().isEmpty()) {
        PfNotFound = true;
        return;
    }
    PfNotFound = false;
    OpCancelled = false;
    forgetLastBalances();
    try {
        const QString paddedId = paddedPfId(id);
        if (samePfId(id, paddedId)) {
            // The Balances in date order, as "[Tran Type] = 'B' ORDER BY [Tran Date]" gives them
            // (the type compared as the database compares texts); every record kept for PFSQL.
            BalRs = readPortfolioRecords(paddedId, LastBalances.rows, true);
            LastBalances.paddedId = paddedId;
            LastBalances.path = TranDb.path();
            LastBalances.changes = TranDb.changeCount();
        } else {
            // An ID longer than three characters finds no records of a three-character one.
            BalRs = TranDb.openSnapshot(
                runRecordsQuery("WHERE [PF ID] = ? AND [Tran Type] = 'B' ORDER BY [Tran Date]"),
                {dao::Value(id)});
        }
    } catch (const dao::DaoError &) {
        // BalRs would still hold another portfolio's Balances.
        forgetLastBalances();
        PfNotFound = true;
        return;
    }
    if (BalRs.recordCount() == 0) {
        PfNotFound = true;
        // An empty table is no failure of this portfolio's request.
        try {
            if (TranDb.openSnapshot(QStringLiteral("SELECT [PF ID] FROM Portf LIMIT 1"))
                    .recordCount() == 0)
                return;
        } catch (const dao::DaoError &) {
        }
        if (NumSelPf <= 1)
            OpCancelled = true;
        return;
    }
    BalRs.moveLast();
    if (BalRs.recordCount() >= 2)
        return;
    PfNotFound = true;
    if (FuncMode == Mode::GrfPf || NumSelPf > 1)
        return;
    Messages::show(QStringLiteral(" Portfolio ") + id +
                       QStringLiteral(" has only one balance record"),
                   Messages::OkOnly, Messages::Exclamation);
    OpCancelled = true;
}

void PFSQL()
{
    PfNotFound = false;
    // The records go straight into TranRecs; TranRs keeps none of its own.
    TranRs.close();
    TranRecs.pos = 0;
    TranRecs.keptAs = 0;
    const QString paddedId = paddedPfId(CurPfID);
    if (LastBalances.paddedId == paddedId && LastBalances.path == TranDb.path() &&
        LastBalances.changes == TranDb.changeCount()) {
        std::swap(TranRecs.rows, LastBalances.rows);
    } else {
        TranRecs.rows.clear();
        try {
            readPortfolioRecords(paddedId, TranRecs.rows);
        } catch (const dao::DaoError &) {
            forgetLastBalances();
            TranRecs = {};
            PfNotFound = true;
            return;
        }
    }
    forgetLastBalances();
    if (TranRecs.rows.empty()) {
        PfNotFound = true;
        if (SelPfKey != u"AllPF" && FuncMode != Mode::GraphRet && FuncMode != Mode::GrfPf) {
            Messages::show(QStringLiteral("No data for ") + CurPfID, Messages::OkOnly,
                           Messages::Exclamation);
            OpCancelled = true;
        }
    }
}

void SumBalRs()
{
    BalTot = Currency();
    BalTotAT = Currency();
    if (!BalRs.isOpen() || BalRs.eof() || BalRs.bof())
        return;
    setBalTot(Common::SumAssetFlds(PortfField::FirstAsset, BalRs),
              Common::SumAssetFlds(PortfField::RunFirstTax, BalRs));
}

void SumTranRs()
{
    BalTot = Currency();
    BalTotAT = Currency();
    if (!TranRecs.onRow())
        return;
    const TranRow &r = TranRecs.current();
    setBalTot(r.assets, r.taxes);
}

void FirstBalDte(int i)
{
    BalSQL(SelPfIDs[i]);
    if (!BalRs.isOpen() || BalRs.recordCount() == 0)
        return;
    // A portfolio the look-up did not find leaves BalRs with another portfolio's Balances.
    BalRs.moveFirst();
    if (!samePfId(BalRs.field(PortfField::PfId).toString(), SelPfIDs[i]))
        return;
    PfFirstBal[i] = BalRs.field(PortfField::TranDate).toDay();
}

} // namespace VNCOM

namespace VNROI {

bool GetTranAmt(const dao::Recordset &rs)
{
    const CurrencySum assets = Common::SumAssetFlds(PortfField::FirstAsset, rs);
    TranAmt = nearestAmount(assets);
    if (rs.field(PortfField::TranType).toString() == u"B")
        BalTot = assets;
    return assets.inRange();
}

void getTranAmt(const TranRow &row)
{
    TranAmt = nearestAmount(row.assets);
    if (row.type == u'B')
        BalTot = row.assets;
}

Currency nearestAmount(CurrencySum sum)
{
    if (const std::optional<Currency> v = sum.value())
        return *v;
    return sum.raw() < 0 ? Currency::min() : Currency::max();
}

void GetBegBal(int i)
{
    BegVal[0][i] = Currency();
    BegVal[1][i] = Currency();
    if (CompFlg)
        BegBalDte[i] = 0;
    const auto &rows = TranRecs.rows;
    const int n = int(rows.size());
    // Records dated before both period dates are passed by the walk from the first record; it
    // starts at the first one that can matter.
    int k = TranRecs.firstOnOrAfter(std::min(PerBegDte, PerEndDte));
    if (k > 0)
        RecDte = rows[k - 1].date;
    for (; k < n; ++k) {
        TranRecs.pos = k;
        const TranRow &r = rows[k];
        RecDte = r.date;
        if (RecDte >= PerEndDte)
            return;
        if (RecDte < PerBegDte || r.type != u'B')
            continue;
        if (RecDte > PerBegDte) {
            // In a run with periods a later Balance opens the period only when the portfolio
            // itself starts with it.
            if (PerFreq != 0 && !(PfFirstBal[i] >= PerBegDte && PfFirstBal[i] == PfFirstTran[i]))
                return;
            PfInclStat[0][i] = 1;
        }
        VNCOM::SumTranRs();
        if (BalTot.isZero())
            continue;
        BegVal[0][i] = keptBalance(BalTot);
        BegVal[1][i] = BegVal[0][i];
        BegBalBkmk[i] = k;
        if (RecDte == WgtBegDte)
            PfInclStat[0][i] = 0;
        PerBegDte = RecDte;
        BegBalDte[i] = RecDte;
        return;
    }
    TranRecs.pos = n;
}

void GetEndBal(int i)
{
    const int k = findEndBalance(i);
    if (k < 0)
        return;
    const auto &rows = TranRecs.rows;
    if (RecDte < PerEndDte) {
        if (!BalTot.isZero()) {
            PfInclStat[1][i] = 2;
            return;
        }
        if (CompFlg) {
            if (RecDte < PfStopDte[i])
                return;
            PfInclStat[1][i] = 1;
            EndBalDte[i] = RecDte;
            // The withdrawal that emptied the member on that day.
            if (k + 1 < int(rows.size())) {
                TranRecs.pos = k + 1;
                const TranRow &next = rows[k + 1];
                if (next.type == u'W' && next.date == RecDte)
                    getTranAmt(next);
            }
        } else {
            GrfHaveData = false;
            if (PerFreq == 0)
                PerEndDte = RecDte;
        }
    }
    keepEndBalance(i);
}

void keepEndBalance(int i)
{
    EndVal[0][i] = keptBalance(BalTot);
    // The after-tax value counts only where the report shows it (the range rule).
    EndVal[1][i] = keptBalance(BalTotAT);
    EndBalDte[i] = RecDte;
    if (RecDte == PerEndDte)
        PfInclStat[1][i] = 0;
}

int findEndBalance(int i)
{
    EndVal[0][i] = Currency();
    EndVal[1][i] = Currency();
    EndBalDte[i] = 0;
    BalTot = Currency();
    TranTaxAmt = Currency();
    TranFeeAmt = Currency();
    const auto &rows = TranRecs.rows;
    if (rows.empty())
        return -1;
    // Records dated after both period dates are passed by the walk from the last record.
    int k = TranRecs.lastOnOrBefore(std::max(PerBegDte, PerEndDte));
    if (k < 0)
        RecDte = rows.front().date;
    for (; k >= 0; --k) {
        TranRecs.pos = k;
        const TranRow &r = rows[k];
        RecDte = r.date;
        if (RecDte <= PerBegDte)
            return -1;
        if (RecDte > PerEndDte || r.type != u'B')
            continue;
        VNCOM::SumTranRs();
        return k;
    }
    TranRecs.pos = -1;
    return -1;
}

} // namespace VNROI
