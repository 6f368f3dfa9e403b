// The undo of an import: matching deletion of the source's records and the two result lists.
//
// An undo reads its source again and hands every Deposit, Withdrawal, Fee and Tax record to
// DelMatchTran. The deletions of one undo are one transaction on the transaction database, held
// by the undo's run:
//
//     const ImportUndo::UndoRun undoing(path);  // lists emptied, transaction begun
//     for each non-Balance record: ImportUndo::DelMatchTran(id, day, type, amount, memo);
//     if (ImportUndo::finishUndo()) {           // committed: the deletions stand
//         ImportUndo::UndoDelRecList(0, int(DelRecs.size()));
//         ImportUndo::UndoDelRecList(-1, int(NoDelRecs.size()));
//     }
//
// A run that is cancelled calls abandonUndo() instead, which leaves every row as it was, and does
// so before it says why. Whatever else ends the run (an exception on the way), the transaction
// ends with the run's scope, rolled back before anything reports the failure: nothing the user
// saves afterwards is ever committed inside an undo's transaction.
#pragma once

#include "platform/currency.h"
#include "platform/dao/dao.h"

#include <QString>

#include <optional>

namespace ImportUndo {

// An undo's run over a scope. Made, it names the source (ImpFileName), empties DelRecs and
// NoDelRecs and begins the undo's transaction on TranDb, its own; an undo still open from an
// earlier run is rolled back first. DelMatchTran, finishUndo and abandonUndo work on the run
// going on. When the scope ends with the transaction still open (a run that neither finished nor
// abandoned it, an exception among them), the run rolls it back.
class UndoRun
{
public:
    explicit UndoRun(const QString &source);
    ~UndoRun();
    UndoRun(const UndoRun &) = delete;
    UndoRun &operator=(const UndoRun &) = delete;

    // What the free functions below do for the run going on.
    void deleteMatching(const QString &id, int date, const QString &type, Currency amount,
                        const QString &memo);
    bool finish();
    void abandon();
    bool isOpen() const { return m_transaction.has_value(); }
    bool failureTold() const { return m_told; }

private:
    void widenCache();
    void restoreCache();
    void failed(const dao::DaoError &error);

    std::optional<dao::Transaction> m_transaction;
    // The page cache TranDb had before the undo widened it; set while it is widened.
    std::optional<int> m_ownCache;
    // The run that was going on when this one began.
    UndoRun *m_outer;
    // A step failed and the user was told.
    bool m_told = false;
};

// Deletes the first Portf row of the record's portfolio, day and type whose four asset amounts
// add up to `amount` exactly and whose memo matches (the same text; an empty or blank memo
// matches a row without one), and lists it in DelRecs with that sum. When rows of that portfolio,
// day and type exist but none matches, the record goes to NoDelRecs with its own amount; without
// any such row it goes nowhere. A failing step rolls the whole undo back, shows the engine's
// message (ending EventGuard::NotSaved) and sets OpCancelled; later calls of the same undo do
// nothing, and so does a call without an undo going on.
// The amount is compared as the import stored it, in ten-thousandths: no double on the way, which
// would lose the last digits from 900,719,925,474.0993 up.
void DelMatchTran(const QString &id, int date, const QString &type, Currency amount,
                  const QString &memo);
// Commits the undo's deletions; false (nothing deleted, lists emptied, OpCancelled set, the
// reason shown) when a step failed or the commit did. When a step of the command failed before
// (dao::StepFailed, told where it failed), the undo ends at once, lists emptied, and the
// StepFailed goes on.
bool finishUndo();
// Rolls the undo's deletions back (a cancelled run) and empties both lists.
void abandonUndo();
// True while an undo's transaction is open.
bool undoOpen();
// True when a step of the undo going on failed and was told (DelMatchTran, finishUndo): the
// message said the deletions were not saved, so the run says nothing more about its end.
bool failureTold();

// The page cache of TranDb while an undo's transaction is open, in KiB (the connection's own
// size comes back when the undo ends, committed, failed or abandoned).
inline constexpr int UndoCacheKiB = 64 * 1024;

// Writes one list as a paged 80-column report into the per-user folder and tells the user:
// NoDel 0 the rows deleted (DelRecs) into "{DelTran}.Txt", -1 the records not deleted (NoDelRecs)
// into "{NoDelTran}.Txt"; Recs entries of the list are written.
void UndoDelRecList(int NoDel, int Recs);
// The list files.
QString delListPath();
QString noDelListPath();

// Column-heading block of an undo list's page (the line writer's page start calls it through
// the heading dispatch while FuncMode is one of the undo codes).
void UndoNewPage();

// The page length of the lists when a printer can tell one (installed by the program with the
// print set-up); without it 60 lines.
void setPageLengthSource(int (*source)());

} // namespace ImportUndo
