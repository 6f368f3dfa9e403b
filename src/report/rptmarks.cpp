// Marks of a rate-of-return report window, on the rows' keys and highlight flags.
#include "report/rptmarks.h"

#include "report/rptcommon.h"

namespace RptMarks {

namespace {

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The size test is needed because left(8) returns a shorter row whole, and a short blank row would
// otherwise count as indented.
bool indented(const QString &text)
{
    return blank(text.left(8)) && text.size() >= 8;
}

// Looks for the caption in the row at index hdgLines - 2, so 7 heading lines mean rows[5]. The
// result is a 1-based column; a missing caption gives -1 + 1 = 0, as does a heading too short or
// beyond the rows.
int balanceColumn(const Rows &r)
{
    const auto &rows = *r.rows;
    if (r.hdgLines < 2 || size_t(r.hdgLines) - 2 >= rows.size())
        return 0;
    return int(rows[size_t(r.hdgLines) - 2].text.indexOf(QLatin1String("Balance"))) + 1;
}

} // namespace

// Any row of a block may be passed: the search goes up to the block's first row, and PfIdxColor()
// then marks or unmarks from there.
Toggle GrfRowToggle(Rows &r, int row, int limit)
{
    auto &rows = *r.rows;
    if (row < 0 || row >= int(rows.size()))
        return Toggle::None;
    // The block's first row: its key is empty or the mark.
    int R = row;
    while (R > 0 && !rows[size_t(R)].key.startsWith(MarkKey) && !blank(rows[size_t(R)].key))
        --R;
    const RptGrid::Row &first = rows[size_t(R)];
    if (first.key.isEmpty() && blank(first.text))
        return Toggle::None;
    // Unmarking is decided before the limit is tested, so a mark can still be removed when the
    // limit is reached.
    if (!first.key.isEmpty() && first.key != QLatin1String("cmp")) {
        PfIdxColor(r, R, false);
        return Toggle::Unmarked;
    }
    if (first.text.contains(QLatin1String("Dispersion")) || blank(first.text.left(8)))
        return Toggle::None;
    if (markCount(r) >= limit)
        return Toggle::Limit;
    return PfIdxColor(r, R, true) ? Toggle::Marked : Toggle::None;
}

// R must be the block's first row and cannot be the last row, since the block's key may have to be
// read from the row below it.
bool PfIdxColor(Rows &r, int R, bool color)
{
    auto &rows = *r.rows;
    const int last = int(rows.size()) - 1;
    if (R < 0 || R >= last)
        return false;
    r.highlight.resize(rows.size());
    QString K = rows[size_t(R)].key;
    // A first row that is marked or has no key does not name its block; the next row does.
    if (K == MarkKey || K.isEmpty())
        K = rows[size_t(R) + 1].key;
    if (color) {
        rows[size_t(R)].key = MarkKey;
        r.highlight[size_t(R)] = true;
        int indentedRows = 0;
        for (int i = R + 1; i <= last; ++i) {
            const RptGrid::Row &row = rows[size_t(i)];
            if (row.key != K || blank(row.text))
                break;
            if (row.text.contains(QLatin1String("Dispersion")))
                break;
            // Dashed rows are not counted because the test stops before the increment. Nine
            // indented rows are highlighted; the tenth ends the loop unhighlighted.
            if (indented(row.text) && !row.text.contains(QLatin1String("-----")) &&
                ++indentedRows > 9)
                break;
            r.highlight[size_t(i)] = true;
        }
        return true;
    }
    rows[size_t(R)].key.clear();
    r.highlight[size_t(R)] = false;
    rows[size_t(R)].color = RptBlack;
    // Unmarking runs to the end of the block without the Dispersion or nine-row stops. Colours are
    // worked out afresh from the top, each row passing its colour on as the fallback for the next.
    const int balanceCol = balanceColumn(r);
    RptColor prev = RptBlack;
    for (int i = R + 1; i <= last; ++i) {
        RptGrid::Row &row = rows[size_t(i)];
        if (row.key != K || blank(row.text))
            break;
        row.color = Common::RptLineColor(row.text, balanceCol, prev);
        prev = row.color;
        r.highlight[size_t(i)] = false;
    }
    return true;
}

int markCount(const Rows &r)
{
    int n = 0;
    for (const RptGrid::Row &row : *r.rows)
        n += row.key == MarkKey ? 1 : 0;
    return n;
}

std::vector<QString> readMarks(const Rows &r, int firstBody, int most, bool *more)
{
    const auto &rows = *r.rows;
    std::vector<QString> ids;
    if (more)
        *more = false;
    // The id comes from the row after the mark, so the loop stops one short of the end and ignores
    // a mark on the last row.
    for (int i = std::max(firstBody, 0); i + 1 < int(rows.size()); ++i) {
        if (rows[size_t(i)].key != MarkKey)
            continue;
        // Tested only when a further mark is found, so *more stays false when there are exactly
        // `most` marks.
        if (int(ids.size()) >= most) {
            if (more)
                *more = true;
            break;
        }
        ids.push_back(rows[size_t(i) + 1].key.left(3));
    }
    return ids;
}

// Widens dt0 to dt1 over the periods of the given ids. A dt0 of 0 means no range yet, so the first
// match sets both ends: 100-200 followed by 50-150 gives 50-200. Entry 0 of goodIds is not
// searched, and ids without a match change nothing.
void GetDates(const std::vector<QString> &ids, const std::vector<QString> &goodIds,
              const std::vector<int> &begDte, const std::vector<int> &endDte, int &dt0, int &dt1)
{
    for (const QString &id : ids) {
        for (size_t j = 1; j < goodIds.size(); ++j) {
            if (goodIds[j].trimmed() != id.trimmed())
                continue;
            const int b = j < begDte.size() ? begDte[j] : 0;
            const int e = j < endDte.size() ? endDte[j] : 0;
            if (dt0 == 0) {
                dt0 = b;
                dt1 = e;
            } else {
                dt0 = std::min(dt0, b);
                dt1 = std::max(dt1, e);
            }
            break;
        }
    }
}

} // namespace RptMarks
