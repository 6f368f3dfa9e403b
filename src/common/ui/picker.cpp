// Portfolio pickers: filling the list and keeping the ID and account boxes in step with it.
#include "common/ui/picker.h"

#include "app/state.h"
#include "db/module1.h"
#include "db/state.h"
#include "entry/balances.h"
#include "platform/busy.h"
#include "report/vndummy.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace Common {

namespace {

bool isSecondPicker(const QComboBox *combo)
{
    return combo && combo->objectName() == u"CboID2";
}

void setBoxText(QLineEdit *box, const QString &text)
{
    if (box)
        box->setText(text);
}

// The line of the current NameInfo row, or nothing when the order builds no line.
std::optional<QString> lineOfRow(PfListOrder order)
{
    if (order == PfListOrder::Type && !ProEdition)
        return std::nullopt;
    const QString id = NameInfoTbl.field(QStringLiteral("NmeID")).toString();
    const QString name = NameInfoTbl.field(QStringLiteral("Name")).toString();
    const QString account = NameInfoTbl.field(QStringLiteral("Account")).toString();
    QString typeText;
    if (ProEdition) {
        const QString code = NameInfoTbl.field(QStringLiteral("PfType")).toString();
        if (!code.trimmed().isEmpty())
            typeText = VNDUMMY::PfTypeName(code).left(20);
    }
    return PickerLine(order, id, name, account, ProEdition, typeText);
}

// The box operation of a picker: SetPfControls2 for the second, SetPfControls for the first.
void fillBoxes(const PickerForm &form, const QComboBox *combo)
{
    if (isSecondPicker(combo))
        SetPfControls2(form);
    else
        SetPfControls(form);
}

} // namespace

int optionBase(const QComboBox *combo)
{
    return isSecondPicker(combo) ? 4 : 0;
}

PfListOrder pickerOrder(const PickerForm &form, int base)
{
    for (int k = 0; k < 3; ++k) {
        const QAbstractButton *opt = form.OptPf[base + k];
        if (opt && opt->isChecked())
            return PfListOrder(k);
    }
    return PfListOrder::Type;
}

void FillPfLists(const PickerForm &form, QComboBox *combo, const QString &excludeId,
                 const QString &preselectId)
{
    Q_UNUSED(excludeId);
    if (!combo)
        return;
    const PfListOrder order = pickerOrder(form, optionBase(combo));
    {
        // Emptying a list is no selection by the user: the window's handler does not run.
        const QSignalBlocker quiet(combo);
        combo->clear();
    }
    letEventsRun();
    try {
        if (NameInfoTbl.recordCount() == 0)
            return;
        NameInfoTbl.moveFirst();
    } catch (const dao::DaoError &) {
        return;
    }

    const bool graphMode = FuncMode == Mode::GrfPf;
    QStringList lines;
    for (; !NameInfoTbl.eof(); NameInfoTbl.moveNext()) {
        PfNotFound = false;
        try {
            if (graphMode && Entry::BalSkip(NameInfoTbl.field(0).toString()))
                PfNotFound = true;
        } catch (const dao::DaoError &) {
            PfNotFound = true; // a portfolio whose test fails cannot be graphed either
        }
        if (PfNotFound)
            continue;
        try {
            if (const std::optional<QString> line = lineOfRow(order))
                lines.append(*line);
        } catch (const dao::DaoError &) {
        }
    }
    // Appended in ID order, each line after the equal ones already there. Lines read in ID order
    // for the ID order come sorted already: one pass finds that out.
    const auto before = [](const QString &a, const QString &b) {
        return compareListText(a, b) < 0;
    };
    if (!std::is_sorted(lines.begin(), lines.end(), before))
        std::stable_sort(lines.begin(), lines.end(), before);
    {
        const QSignalBlocker quiet(combo);
        combo->addItems(lines);
        combo->setCurrentIndex(-1);
    }
    PfWorkRs.close();

    InSetup = true;
    if (combo->count() > 0) {
        combo->setCurrentIndex(0);
        try {
            SetPfCtlState(form, combo, preselectId);
        } catch (const dao::DaoError &) {
        }
    } else {
        SetPfControls(form);
    }
    InSetup = false;
}

void SetPfControls(const PickerForm &form)
{
    InSetup = true;
    const QString line = form.CboID ? form.CboID->currentText() : QString();
    const PfListOrder order = pickerOrder(form, 0);
    // The ID first: a window may empty its account box when its ID box changes.
    const QString id = pickerLineID(line, order);
    setBoxText(form.TxtID, id);
    setBoxText(form.TxtAcct, pickerLineAcct(line, order));
    MODULE1::SeekNameInfo(form.TxtID ? form.TxtID->text() : id);
    InSetup = false;
}

void SetPfControls2(const PickerForm &form)
{
    const PfListOrder order = pickerOrder(form, 4);
    // The second picker has the three orders only.
    if (form.CboID2 && order != PfListOrder::Type) {
        const QString line = form.CboID2->currentText();
        setBoxText(form.TxtID2, pickerLineID(line, order));
        setBoxText(form.TxtAcct2, pickerLineAcct(line, order));
    }
    InSetup = false;
}

void SetPfCtlState(const PickerForm &form, QComboBox *combo, const QString &preselectId)
{
    if (!combo)
        return;
    const QString wanted =
        (preselectId == QString(3, QChar(0)) ? QString() : preselectId).trimmed();
    const PfListOrder order = pickerOrder(form, optionBase(combo));
    QLineEdit *idBox = isSecondPicker(combo) ? form.TxtID2 : form.TxtID;
    const int count = combo->count();

    combo->setCurrentIndex(0);
    if (wanted.isEmpty()) {
        InSetup = false;
        fillBoxes(form, combo);
        return;
    }
    InSetup = true;
    for (int k = 0; k < count; ++k) {
        const QString id = pickerLineID(combo->itemText(k), order);
        if (k == 0)
            setBoxText(idBox, id);
        if (id.trimmed() == wanted) {
            combo->setCurrentIndex(k);
            InSetup = false;
            fillBoxes(form, combo);
            return;
        }
    }
    // No line matched: the search ended on the last line; choosing the first again is a choice
    // the window's own handler sees. Re-choosing the chosen line raises no event, so then the
    // boxes are filled here.
    combo->setCurrentIndex(count - 1);
    InSetup = false;
    if (combo->currentIndex() != 0)
        combo->setCurrentIndex(0);
    else
        fillBoxes(form, combo);
}

} // namespace Common
