// Typed IDs and account numbers checked against a portfolio picker.
#include "app/state.h"
#include "common/notify.h"
#include "common/ui/picker.h"
#include "db/state.h"

#include <QComboBox>
#include <QLineEdit>

namespace MODULE1 {

bool ChkCboID(const Common::PickerForm &form, QComboBox *picker, QLineEdit *idBox)
{
    PfNotFound = true;
    const QString typed = idBox ? idBox->text().trimmed() : QString();
    const int base = Common::optionBase(picker);
    const Common::PfListOrder order = Common::pickerOrder(form, base);
    const auto idOf = [order](const QString &line) {
        return Common::pickerLineID(line, order).trimmed();
    };

    bool found = false;
    if (picker && idOf(picker->currentText()) == typed) {
        found = true;
    } else if (picker) {
        const int remembered = picker->currentIndex();
        // The window's handlers return at once while the selection moves.
        InSetup = true;
        for (int k = 0; k < picker->count() && !found; ++k) {
            if (idOf(picker->itemText(k)) == typed) {
                picker->setCurrentIndex(k);
                found = true;
            }
        }
        if (!found) {
            Common::showMessage(QStringLiteral("Portfolio ID/Account Number not included."),
                                Common::MsgIcon::Information);
            InSetup = true;
            picker->setCurrentIndex(remembered);
        }
    }
    if (found)
        PfNotFound = false;
    if (base == 4)
        Common::SetPfControls2(form);
    else
        Common::SetPfControls(form);
    InSetup = false;
    return found;
}

void ChkAcctNum(const Common::PickerForm &form, QComboBox *picker, QLineEdit *idBox,
                QLineEdit *acctBox)
{
    const QString typed = acctBox ? acctBox->text() : QString();
    if (typed.trimmed().isEmpty()) {
        Common::SetPfControls(form);
        return;
    }
    PfNotFound = true;
    const auto notFound = [&form, &typed] {
        Common::showMessage(QStringLiteral("Account Number ") + typed.trimmed() +
                                QStringLiteral(" not found."),
                            Common::MsgIcon::Exclamation);
        Common::SetPfControls(form);
    };

    // The account as typed is a bound value: every character, an apostrophe too, is itself.
    BalRs = TranDb.openSnapshot(QStringLiteral("SELECT * FROM NameInfo WHERE Account = ?"),
                                {dao::Value(typed)});
    if (BalRs.bof() && BalRs.eof()) {
        notFound();
        OpCancelled = true;
        return;
    }
    BalRs.moveLast();
    QString id;
    if (BalRs.recordCount() == 1) {
        id = BalRs.field(QStringLiteral("NmeID")).toString();
    } else {
        // The query ignores letter case; among several the one typed letter for letter counts.
        OpCancelled = false;
        for (BalRs.moveFirst(); !BalRs.eof() && id.isNull(); BalRs.moveNext())
            if (BalRs.field(QStringLiteral("Account")).toString() == typed)
                id = BalRs.field(QStringLiteral("NmeID")).toString();
        if (id.isNull()) {
            notFound();
            return;
        }
    }
    if (idBox)
        idBox->setText(id.trimmed());
    // The portfolio counts as chosen only when its line could be selected (a graph picker
    // leaves out portfolios that cannot be graphed).
    if (ChkCboID(form, picker, idBox)) {
        CurPfID = id.leftJustified(3, QLatin1Char(' '), true);
        PfNotFound = false;
    } else {
        PfNotFound = true;
    }
}

} // namespace MODULE1
