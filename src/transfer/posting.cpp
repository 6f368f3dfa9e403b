// Posting of staged import rows into Portf, with the portfolio records of new IDs.
#include "transfer/staging.h"

#include "app/state.h"
#include "common/assetsum.h"
#include "db/commondb.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/schema.h"
#include "db/state.h"
#include "entry/state.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "transfer/state.h"

#include <algorithm>

namespace ImportStaging {
namespace {
// Set once the duplicate question has been dealt with in the current posting.
bool dupAsked = false;

// The staged rows of CurPf by date, then type letter (a Balance first on its date).
dao::Recordset stagedRows()
{
    return ImpDb.openSnapshot(QStringLiteral("SELECT * FROM [Import] WHERE [PF ID] = ? "
                                             "ORDER BY [Tran Date], [Tran Type]"),
                              {CurPf.trimmed()});
}

// A staged amount as the allocation posting and the Balance replacement take it: a missing value
// counts as 0.
Currency nz(const dao::Recordset &rs, int field)
{
    return rs.isNull(field) ? Currency() : rs.fieldCurrency(field);
}

// Whether a staged text field holds exactly `text`; read in place where the row allows it.
bool textIs(const dao::Recordset &rs, int field, QLatin1StringView text)
{
    if (const auto utf8 = rs.fieldUtf8(field))
        return *utf8 == QByteArrayView(text.data(), text.size());
    return rs.fieldText(field) == text;
}

// Whether a staged memo holds more than blanks.
bool hasMemo(const dao::Recordset &rs)
{
    constexpr int Memo = 15;
    if (rs.isNull(Memo))
        return false;
    if (const auto utf8 = rs.fieldUtf8(Memo)) {
        const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        const bool ascii = std::all_of(utf8->begin(), utf8->end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii)
            return !std::all_of(utf8->begin(), utf8->end(), blank);
    }
    return !rs.fieldText(Memo).trimmed().isEmpty();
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
void alloc(dao::Recordset &staged)
{
    for (; !staged.eof(); staged.moveNext()) {
        const QString type = staged.fieldText(2);
        const int day = staged.fieldDay(1);
        const bool flow = type == QLatin1String("D") || type == QLatin1String("W");
        if (flow && Common::SumAssetFlds(3, staged).isZero()) {
            if (ChkDup(day, QStringLiteral("B"))) {
                PortfTbl.edit();
                for (int field = 7; field <= 14; ++field)
                    PortfTbl.setField(field, nz(staged, field));
                PortfTbl.update();
            }
        } else if (type == QLatin1String("B")) {
            if (ChkDup(day, type))
                PortfTbl.edit();
            else
                PortfTbl.addNew();
            for (int field = 0; field <= 2; ++field)
                PortfTbl.setField(field, staged.field(field));
            for (int field = 3; field <= 14; ++field)
                PortfTbl.setField(field, nz(staged, field));
            PortfTbl.setField(15, staged.field(15));
            PortfTbl.update();
        } else {
            PortfTbl.addNew();
            for (int field = 0; field <= 2; ++field)
                PortfTbl.setField(field, staged.field(field));
            for (int field = 3; field <= 6; ++field)
                PortfTbl.setField(field, nz(staged, field));
            PortfTbl.setField(15, staged.field(15));
            PortfTbl.update();
        }
        stepPostingGauge();
    }
}

void plainPosting(dao::Recordset &staged)
{
    for (; !staged.eof(); staged.moveNext()) {
        const bool balance = textIs(staged, 2, QLatin1StringView("B"));
        if (balance && ChkDup(staged.fieldDay(1), QStringLiteral("B"))) {
            // A Balance of a date that has one already replaces its four amounts only.
            PortfTbl.edit();
            for (int field = 3; field <= 6; ++field)
                PortfTbl.setField(field, nz(staged, field));
            PortfTbl.update();
            continue;
        }
        PortfTbl.addNew();
        for (int field = 0; field <= 6; ++field)
            PortfTbl.setField(field, staged.field(field));
        // Tax fields hold the unrealized tax of a Balance; other types post none.
        for (int field = 7; field <= 14; ++field)
            PortfTbl.setField(field, balance && field >= 11 ? staged.field(field)
                                                            : dao::Value(Currency()));
        if (hasMemo(staged))
            PortfTbl.setField(15, staged.field(15));
        PortfTbl.update();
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
    dao::Recordset staged = stagedRows();
    if (staged.eof())
        return;
    if (!dupAsked) {
        const bool dup = ChkDup(staged.fieldDay(1), staged.fieldText(2));
        OpCancelled = false;
        if (dup && Messages::show(QStringLiteral("Duplicate Record found - cancel import ?"),
                                  Messages::YesNo, Messages::Question) == Messages::Yes) {
            OpCancelled = true;
            return;
        }
    }
    dupAsked = true;
    if (allocationPosting())
        alloc(staged);
    else
        plainPosting(staged);
}

void PostPfs()
{
    dupAsked = false;
    OpCancelled = false;
    if (!ImpDb.isOpen() || !TranDb.isOpen()) {
        OpCancelled = true;
        return;
    }
    try {
        // One look-up per portfolio, through the ID, date and type of the staged rows.
        ImpDb.createIndex(QStringLiteral("Import"),
                          dao::IndexDef{QStringLiteral("ImportIndex"),
                                        {QStringLiteral("PF ID"), QStringLiteral("Tran Date"),
                                         QStringLiteral("Tran Type")},
                                        false,
                                        false});
    } catch (const dao::DaoError &) {
        // An index that exists already (a second posting of the same store) serves as well.
    }
    TranDb.beginTrans();
    try {
        if (ImpSingle) {
            CurPf = CurPfID;
            OnePf();
        } else {
            for (int i = 0; i < ImpPfList.count() && !OpCancelled; ++i) {
                CurPf = ImpPfList.at(i).id;
                OnePf();
            }
        }
    } catch (const dao::DaoError &error) {
        TranDb.rollback();
        Messages::show(EventGuard::errorText(error.number(), error.text()), Messages::OkOnly,
                       Messages::Exclamation);
        OpCancelled = true;
        return;
    }
    if (OpCancelled) {
        TranDb.rollback();
        return;
    }
    try {
        TranDb.commitTrans();
    } catch (const dao::DaoError &error) {
        if (TranDb.transactionDepth() > 0)
            TranDb.rollback();
        Messages::show(EventGuard::errorText(error.number(), error.text()), Messages::OkOnly,
                       Messages::Exclamation);
        OpCancelled = true;
        return;
    }
    DataChanged = true;
}

} // namespace ImportStaging
