// Shared state of the import and export subsystem.
#include "transfer/state.h"

#include "transfer/staging.h"
#include "transfer/undo.h"

#include <algorithm>

// Defines the variables an import and an undo share, and the work list's lookup. The list keeps
// its entries in a vector for their order, and an index from normalized ID to position. append
// writes both and clear empties both, so a position holds until the next clear. resetTransferState
// closes the store and abandons the undo before it clears the variables.
QString ImpLastPfID;
ImpWorkList ImpPfList;
dao::Database ImpDb;
QString ImpDbPath;
dao::Recordset ImpTbl;
std::deque<StagedRow> ImpRows;

std::array<dao::Value, 16> StagedRow::portfValues() const
{
    // Fields 3 to 14 take amounts[0] to amounts[11], so Cash, amounts[3], lands in field 6.
    std::array<dao::Value, 16> values{id, dao::Value::fromDay(day), type};
    for (size_t field = 3; field <= 14; ++field)
        values[field] = amounts[field - 3];
    values[15] = memo;
    return values;
}
bool ImpSingle = false;
QString JQLayout;
QString ImpFileName;
std::vector<UndoEntry> DelRecs;
std::vector<UndoEntry> NoDelRecs;

namespace {
QString workListKey(const QString &id)
{
    return id.trimmed().toUpper();
}
} // namespace

size_t ImpWorkList::IdHash::operator()(QStringView id) const noexcept
{
    size_t h = 14695981039346656037ULL;
    for (const QChar c : id) {
        h ^= c.unicode();
        h *= 1099511628211ULL;
    }
    return h;
}

void ImpWorkList::clear()
{
    m_entries.clear();
    m_index.clear();
}

bool ImpWorkList::contains(const QString &id) const
{
    return indexOf(id) >= 0;
}

int ImpWorkList::indexOf(const QString &id) const
{
    const QStringView trimmed = QStringView(id).trimmed();
    // A character outside ASCII fails this test as well, because only toUpper settles its case. "
    // ab1" goes through workListKey and is looked up as "AB1".
    const bool upper = std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) {
        return c.unicode() < 0x80 && (c.unicode() < u'a' || c.unicode() > u'z');
    });
    const auto it = upper ? m_index.find(trimmed) : m_index.find(workListKey(id));
    return it == m_index.end() ? -1 : it->second;
}

const ImpPf *ImpWorkList::find(const QString &id) const
{
    const int at = indexOf(id);
    return at < 0 ? nullptr : &m_entries[size_t(at)];
}

void ImpWorkList::append(const ImpPf &entry)
{
    // The size before push_back is the new entry's position, so the index is written first.
    m_index.emplace(workListKey(entry.id), int(m_entries.size()));
    m_entries.push_back(entry);
}

void resetTransferState()
{
    ImportStaging::CloseImpDB();
    ImportUndo::abandonUndo();
    ImpLastPfID.clear();
    ImpPfList.clear();
    ImpRows.clear();
    ImpSingle = false;
    JQLayout.clear();
    ImpFileName.clear();
    DelRecs.clear();
    NoDelRecs.clear();
}
