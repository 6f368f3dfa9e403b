// A small window with the controls of a portfolio picker, wired as the picker windows wire them:
// choosing a line fills the boxes, Enter in the ID box checks the typed ID, Enter in the account
// box the typed account number.
#pragma once

#include "app/state.h"
#include "common/ui/picker.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

// Builds one or two portfolio pickers and keeps pointers to their controls in form, the structure
// that the Common and MODULE1 routines work on. Control flows through Qt signals: a changed combo
// index leads to SetPfControls or SetPfControls2, and Enter in a box of the first picker leads to
// ChkCboID or ChkAcctNum. The combo handlers look at InSetup at the moment of the signal, so a
// test that fills a list quietly must set it beforehand. The combos start out empty.
class PickerWindow : public QWidget
{
public:
    // withSecond adds the second picker CboID2 with its options 4-6 and boxes.
    explicit PickerWindow(bool withSecond = false)
    {
        setWindowTitle(QStringLiteral("Portfolio"));
        auto *grid = new QGridLayout(this);
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The control pointers come in by reference because the lambda writes them into form. A
        // picker takes three grid rows from row and three options from base: row 3 with base 4
        // gives grid rows 3-5 and options 4-6.
        const auto addPicker = [&](int row, int base, const QString &comboName, QComboBox *&combo,
                                   QLineEdit *&id, QLineEdit *&acct, const QString &idName,
                                   const QString &acctName) {
            auto *options = new QHBoxLayout;
            // All the radio buttons have the window as parent, so without a group of its own a
            // choice in one picker would clear the choice in the other.
            auto *group = new QButtonGroup(this);
            const QStringList captions{QStringLiteral("&ID"), QStringLiteral("&Name"),
                                       QStringLiteral("&Account Number")};
            for (int k = 0; k < 3; ++k) {
                auto *opt = new QRadioButton(captions.at(k), this);
                opt->setObjectName(QStringLiteral("OptPf"));
                group->addButton(opt, base + k);
                options->addWidget(opt);
                form.OptPf[base + k] = opt;
            }
            options->addStretch();
            grid->addLayout(options, row, 0, 1, 4);
            combo = new QComboBox(this);
            combo->setObjectName(comboName);
            combo->setFont(fixed);
            grid->addWidget(combo, row + 1, 0, 1, 4);
            id = new QLineEdit(this);
            id->setObjectName(idName);
            id->setMaxLength(3);
            acct = new QLineEdit(this);
            acct->setObjectName(acctName);
            acct->setMaxLength(15);
            grid->addWidget(new QLabel(QStringLiteral("ID"), this), row + 2, 0);
            grid->addWidget(id, row + 2, 1);
            grid->addWidget(new QLabel(QStringLiteral("Account Number"), this), row + 2, 2);
            grid->addWidget(acct, row + 2, 3);
        };
        addPicker(0, 0, QStringLiteral("CboID"), form.CboID, form.TxtID, form.TxtAcct,
                  QStringLiteral("TxtID"), QStringLiteral("TxtAcct"));
        // Qt also emits this when the first line goes into an empty combo (index -1 to 0), but not
        // when the current line is chosen again.
        QObject::connect(form.CboID, &QComboBox::currentIndexChanged, this, [this] {
            if (InSetup)
                return;
            ++handled;
            Common::SetPfControls(form);
        });
        // Trimming serves only the test for blanks; the check gets the box itself with its text as
        // typed.
        QObject::connect(form.TxtID, &QLineEdit::returnPressed, this, [this] {
            if (!form.TxtID->text().trimmed().isEmpty())
                MODULE1::ChkCboID(form, form.CboID, form.TxtID);
        });
        QObject::connect(form.TxtAcct, &QLineEdit::returnPressed, this, [this] {
            if (!form.TxtAcct->text().trimmed().isEmpty())
                MODULE1::ChkAcctNum(form, form.CboID, form.TxtID, form.TxtAcct);
        });
        // Options 4-6 exist only after this branch, so setOrder(4) needs a window made with
        // withSecond true.
        if (withSecond) {
            addPicker(3, 4, QStringLiteral("CboID2"), form.CboID2, form.TxtID2, form.TxtAcct2,
                      QStringLiteral("TxtID2"), QStringLiteral("TxtAcct2"));
            QObject::connect(form.CboID2, &QComboBox::currentIndexChanged, this, [this] {
                if (!InSetup)
                    Common::SetPfControls2(form);
            });
        }
    }

    // Sets the order option of a picker (0-2, or 4-6 for the second).
    void setOrder(int element) { form.OptPf[element]->setChecked(true); }
    QStringList lines(const QComboBox *combo) const
    {
        QStringList texts;
        for (int k = 0; k < combo->count(); ++k)
            texts.append(combo->itemText(k));
        return texts;
    }

    // The window owns the controls as their parent; these pointers are good only while it lives.
    Common::PickerForm form;
    int handled = 0; // selections of CboID its handler acted on (InSetup clear)
};
