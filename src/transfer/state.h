// Shared state of the import and export subsystem: the staging store, the portfolios an import
// met, and the lists of an undo.
#pragma once

#include "platform/currency.h"
#include "platform/dao/dao.h"

#include <QString>
#include <array>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

// The ID of the previous staged record (or of the accumulated row); "" at the start of a pass.
// The import's own, apart from the pickers' LastPfID.
extern QString ImpLastPfID;

// One portfolio an import met: its ID as staged (three characters), and for transfer-format
// files the name and allocation flag of its first record or row.
struct ImpPf
{
    QString id;
    QString name;
    QString alloc;
};
// The portfolios met, each once, in the order of first appearance: the posting order.
class ImpWorkList
{
public:
    void clear();
    int count() const { return int(m_entries.size()); }
    const ImpPf &at(int i) const { return m_entries[size_t(i)]; }
    bool contains(const QString &id) const;
    // The position of an ID's entry (without letter case or surrounding blanks); -1 when none.
    int indexOf(const QString &id) const;
    // The entry of an ID (without letter case or surrounding blanks); null when none.
    const ImpPf *find(const QString &id) const;
    void append(const ImpPf &entry);

private:
    // IDs are a few characters and looked up once per staged record: a plain FNV-1a hash of
    // the characters costs a fraction of the string hash of QHash.
    // An ID already trimmed and in upper case is looked up as it stands, without a key made.
    struct IdHash
    {
        using is_transparent = void;
        size_t operator()(QStringView id) const noexcept;
    };
    std::vector<ImpPf> m_entries;
    // ID, upper case and trimmed, to its position.
    std::unordered_map<QString, int, IdHash, std::equal_to<>> m_index;
};
extern ImpWorkList ImpPfList;

// The staging store of a run: "{IMP}.MDB" in a private folder of its own inside the per-user
// folder, its table Import (Portf's sixteen fields) open as ImpTbl while a run stages.
extern dao::Database ImpDb;
extern QString ImpDbPath;
extern dao::Recordset ImpTbl;

// A row the store took, as the posting reads it: the position of its portfolio's entry in
// ImpPfList, then Portf's fields: ID, day, type, the twelve amounts of fields 3 to 14 and the memo
// (Null or a text). The posting takes the rows from here, not back from the store.
struct StagedRow
{
    int pf;
    QString id;
    int day;
    QString type;
    std::array<Currency, 12> amounts;
    dao::Value memo;

    // The record's amount and tax in Cash and Cash Tax, every other amount 0: the row of a
    // transaction record with one amount (what AddTempRec stages and a related database posts).
    void setCashAmounts(Currency amount, Currency tax)
    {
        amounts = {};
        amounts[3] = amount;
        amounts[11] = tax;
    }
    // Portf's sixteen field values in field order.
    std::array<dao::Value, 16> portfValues() const;
};
// The rows of the current store, in the order they were staged.
extern std::deque<StagedRow> ImpRows;

// Mode of the run, set by the import run before it posts. ImpSingle: the definition is for one
// portfolio (CurPfID). JQLayout: "DAZ" (7 columns) or "PRO" (9 columns) of a transfer file.
extern bool ImpSingle;
extern QString JQLayout;
// The data file (or related database) being imported or undone; named in the undo lists.
extern QString ImpFileName;

// One entry of an undo list: the record's portfolio, day, type letter and memo, and the amount
// (the deleted row's four asset amounts, or the record's own amount when nothing was deleted).
struct UndoEntry
{
    QString id;
    int day = 0;
    QString type;
    Currency amount;
    QString memo;
};
// The rows an undo deleted and the records it could not match; DelCnt and NoDelCnt are their
// sizes.
extern std::vector<UndoEntry> DelRecs;
extern std::vector<UndoEntry> NoDelRecs;

// Back to the start-up values (for tests); closes and removes a staging store still open.
void resetTransferState();
