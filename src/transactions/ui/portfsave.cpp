// The single-portfolio transaction window's writes: the record save of a grid row (with the
// linked record of a Fee or Tax), the type change of a stored Deposit or Withdrawal, and the
// deletes of one record and of a block of rows.
#include "transactions/ui/portf.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/typedinput.h"
#include "common/ui/gridlayout.h"
#include "db/state.h"
#include "platform/messages.h"
#include "transactions/recordsave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

void refuse(const QString &text)
{
    Messages::show(text, Messages::OkOnly, Messages::Exclamation);
}

int errorNumber(const std::exception &e)
{
    const auto *dao = dynamic_cast<const dao::DaoError *>(&e);
    return dao ? dao->number() : 0;
}

QString errorText(const std::exception &e)
{
    const auto *dao = dynamic_cast<const dao::DaoError *>(&e);
    return dao ? dao->text() : QString::fromUtf8(e.what());
}

} // namespace

void Portf::AddNewRec()
{
    // A save that stores nothing (refused or failed) leaves the record open: its typed cells are
    // still to be saved, so every way out of it asks "Accept this Record?" again.
    const bool open = RecChanged;
    RecChanged = false;
    m_saveOutcome = SaveOutcome::Refused;
    const int r = Grid1->Row();
    saveRow(r);
    Text1->hide();
    CmdOK->setEnabled(false);
    HighLt(QStringLiteral("off"), Grid1->Row(), Grid1->Row());
    if (m_saveOutcome != SaveOutcome::Stored)
        RecChanged = open;
}

void Portf::saveRow(int r)
{
    const int cols = Grid1->Cols();
    const QString dateText = Grid1->TextMatrix(r, 1);
    const std::optional<int> day = Common::parseRegionalDate(dateText.trimmed());
    if (dateText.trimmed().isEmpty() || !day) {
        refuse(QStringLiteral("Valid date entry is required."));
        Grid1_Click();
        return;
    }
    CurTranType = Grid1->TextMatrix(r, 0).left(1);
    Transactions::EntryRecord record;
    record.pfId = CurPfID.leftJustified(3, u' ', true);
    record.day = *day;
    record.type = CurTranType;
    record.amount = Transactions::cellAmount(Grid1->TextMatrix(r, 2));
    record.tax = Transactions::cellAmount(Grid1->TextMatrix(r, cols - 2));
    record.memo = Transactions::storedMemo(Grid1->TextMatrix(r, cols - 1));

    const auto failed = [&](const std::exception &e, const QString &type) {
        m_saveOutcome = SaveOutcome::Failed;
        refuse(Transactions::saveErrorText(errorNumber(e), CurPfID,
                                           Common::formatDay(*day, DateFmt), type,
                                           Grid1->TextMatrix(r, 2), Grid1->TextMatrix(r, cols - 2),
                                           Grid1->TextMatrix(r, cols - 1)));
    };

    int storedDay = *day;
    try {
        if (r >= 2) {
            PfWorkRs.setBookmark(RowBkmk(r));
            storedDay = PfWorkRs.field(1).toDay();
        }
        if (CurTranType == u"B" && (r < 2 || storedDay != *day) &&
            Transactions::balanceOnDate(TranDb, record.pfId, *day)) {
            HighLt(QStringLiteral("off"), r, r);
            Grid1->setRow(r);
            Grid1->setCol(1);
            Text1->setText(dateText);
            Common::PlaceCellEditor(this, Grid1, Text1);
            refuse(Transactions::multipleBalanceText());
            CmdOK->setEnabled(false);
            return;
        }
    } catch (const std::exception &e) {
        failed(e, CurTranType);
        return;
    }
    if (CurTranType != u"B" && Common::ParseAmount(Grid1->TextMatrix(r, 2)).isZero()) {
        refuse(QStringLiteral("Non-zero entry is required."));
        Grid1_Click();
        return;
    }

    if (r == 1) {
        // The record and its linked record are stored together or not at all; a type change
        // deletes the record it replaces in the same transaction.
        std::vector<Transactions::EntryRecord> records{record};
        if (ChkFee->isChecked() && (CurTranType == u"F" || CurTranType == u"T"))
            records.push_back(Transactions::linkedRecord(record));
        const dao::Bookmark replaced = m_replacing;
        int failedAt = -1;
        try {
            Transactions::addRecords(TranDb, records,
                                     replaced.isValid() ? std::function<void()>([this, replaced] {
                                         PfWorkRs.setBookmark(replaced);
                                         PfWorkRs.deleteRecord();
                                     })
                                                        : std::function<void()>(),
                                     &failedAt);
        } catch (const std::exception &e) {
            failed(e, records[size_t(std::max(failedAt, 0))].type);
            return;
        }
        DataChanged = true;
        m_saveOutcome = SaveOutcome::Stored;
        GridLoad();
        return;
    }

    try {
        PfWorkRs.setBookmark(RowBkmk(r));
        PfWorkRs.edit();
        Transactions::writeRecord(PfWorkRs, record);
    } catch (const std::exception &e) {
        failed(e, CurTranType);
        return;
    }
    m_saveOutcome = SaveOutcome::Stored;
    if (storedDay != *day)
        GridLoad();
}

void Portf::changeRecordType(int r, const QString &newName)
{
    const QString oldName = Grid1->TextMatrix(r, 0);
    setRowCell(r, 0, newName);
    for (int c = 0; c < Grid1->Cols(); ++c)
        Grid1->setTextMatrix(1, c, Grid1->TextMatrix(r, c));
    Grid1->setRow(1);
    m_replacing = RowBkmk(r);
    AddNewRec();
    m_replacing = dao::Bookmark();
    if (m_saveOutcome == SaveOutcome::Stored)
        return;
    // The stored record stays as it was.
    if (m_saveOutcome == SaveOutcome::Failed) {
        // The work recordset may have seen the delete that was rolled back.
        GridLoad();
    } else {
        for (int c = 0; c < Grid1->Cols(); ++c)
            Grid1->setTextMatrix(1, c, QString());
        setRowCell(r, 0, oldName);
    }
    OptType_DblClick(GetTypInd());
}

// ---------------------------------------------------------------------------------------------
// Deletes

void Portf::CmdDelete_Click()
{
    const int r = Grid1->Row();
    // The delete reloads the grid, which would drop an open record of another row: it is settled
    // first, before the delete (the reload's own question would come after it), as a move to
    // another row settles it. OK saves it and the delete ends there (the save may reload the
    // grid); Cancel on the entry row keeps it and the delete ends; Cancel on a stored row shows
    // its record again and the delete goes on.
    if (recordLeftAsks() && EditRow != r) {
        if (acceptRecordLeft() != LeftRecord::Goes)
            return;
        Grid1->setRow(r);
    }
    HighLt(QStringLiteral("ON"), r, r);
    CmdDelete->setEnabled(DeleteRec());
    CboID->setEnabled(true);
}

bool Portf::DeleteRec()
{
    const int r = Grid1->Row();
    if (r <= 1)
        return false;
    if (Messages::show(QStringLiteral("Delete this record?"), Messages::YesNo) == Messages::No) {
        HighLt(QStringLiteral("OFF"), r, r);
        return true;
    }
    try {
        PfWorkRs.setBookmark(RowBkmk(r));
        PfWorkRs.deleteRecord();
    } catch (const std::exception &e) {
        refuse(errorText(e));
        HighLt(QStringLiteral("OFF"), r, r);
        return true;
    }
    // The open record, when it was this row's, went with it.
    if (EditRow == r)
        RecChanged = false;
    GridLoad();
    return false;
}

void Portf::DeleteBlock()
{
    if (m_selectionNever || BlockTop < 2 || BlockEnd < 2 || BlockTop == BlockEnd)
        return;
    // The open record of a row outside the block is settled first, as Delete settles it: the
    // reload after the delete would drop it.
    if (recordLeftAsks() &&
        (EditRow < std::min(BlockTop, BlockEnd) || EditRow > std::max(BlockTop, BlockEnd))) {
        const int top = BlockTop;
        const int end = BlockEnd;
        if (acceptRecordLeft() != LeftRecord::Goes) {
            BlockArmed = false;
            return;
        }
        BlockTop = top;
        BlockEnd = end;
    }
    Grid1->setCol(1);
    HighLt(QStringLiteral("ON"), BlockTop, BlockEnd);
    if (Messages::show(QStringLiteral("Delete highlighted block of records?"), Messages::YesNo,
                       Messages::Question, Messages::DefaultSecond) != Messages::Yes) {
        // An open record in the block stays open.
        BlockArmed = false;
        Grid1->setRow(BlockTop);
        Grid1->setCol(1);
        HighLt(QStringLiteral("OFF"), BlockTop, BlockEnd);
        return;
    }
    try {
        dao::Transaction transaction(TranDb);
        const int step = BlockEnd >= BlockTop ? 1 : -1;
        for (int row = BlockTop;; row += step) {
            PfWorkRs.setBookmark(RowBkmk(row));
            PfWorkRs.deleteRecord();
            if (row == BlockEnd)
                break;
        }
        transaction.commit();
    } catch (const std::exception &e) {
        refuse(errorText(e));
    }
    Text1->clear();
    BlockArmed = false;
    // The open record was in the block: deleted with it, or shown as stored by the reload after
    // a refused delete (whose message the user has seen).
    RecChanged = false;
    GridLoad();
    InSetup = false;
}

// ---------------------------------------------------------------------------------------------
// The Balance read from another product's data file

void Portf::addImportedBalance(int day, Currency balance)
{
    RecChanged = false;
    const QString pfId = CurPfID.leftJustified(3, u' ', true);
    try {
        if (Transactions::balanceOnDate(TranDb, pfId, day)) {
            const int r = Grid1->Row();
            HighLt(QStringLiteral("off"), r, r);
            Grid1->setCol(1);
            Common::PlaceCellEditor(this, Grid1, Text1);
            refuse(Transactions::multipleBalanceText());
            CmdOK->setEnabled(false);
            return;
        }
        Transactions::EntryRecord record;
        record.pfId = pfId;
        record.day = day;
        record.type = QStringLiteral("B");
        record.amount = balance;
        record.memo = QStringLiteral("Imported Balance");
        Transactions::addRecords(TranDb, {record});
    } catch (const std::exception &e) {
        refuse(errorNumber(e) == dao::Err::DiskFull
                   ? QStringLiteral("Insufficient disk space to add new record.")
                   : QStringLiteral("Error encountered in recording new balance record. ID = ") +
                         CurPfID + QStringLiteral(", Date = ") + Common::formatDay(day, DateFmt) +
                         QStringLiteral(", Amount = ") + Common::valueText(balance.toDouble()));
        return;
    }
    DataChanged = true;
    GridLoad();
}
