// What the transaction grid's cell editor may type and what a committed cell becomes: the key
// filter mode and the two-decimal rule of a cell, the checks and texts of a committed amount, tax
// or date, the next cell to edit, the editor's tips and the caption of the linked-record box.
#pragma once

#include "platform/currency.h"

#include <QString>
#include <optional>

namespace Transactions {

// The largest and the smallest amount a typed record takes (Portf, PortfMult, Recurring
// Entries); a Balance read from another product's file and the imports take the money range.
inline constexpr Currency MaxEntryAmount = Currency::fromRaw(2147483647LL * Currency::Scale);
inline constexpr Currency MinEntryAmount = Currency::fromRaw(-MaxEntryAmount.raw());
inline const QString MaxAmountMessage = QStringLiteral("Maximum Amount entry is 2,147,483,647.00");

// Whether an amount lies beyond the limit (2,147,483,647.00 itself passes).
bool overEntryLimit(Currency amount);
// Whether a typed text is a number beyond the limit: within the money range or beyond it, in
// exponent form too. A text that is no number is not over the limit (it is refused otherwise).
bool overEntryLimit(const QString &text);

// The key filter mode of the editor over a cell: Memo free (0), date 2, tax and the amount of a
// Fee or Tax 6 (signed), every other cell 1 (positive).
int editorKeyMode(int col, int cols, bool feeOrTax);

// Removes the last character while the text holds more than two characters after decSep; a
// number in exponent form ("E+") is left alone. True when the text changed.
bool limitDecimals(QString &text, QChar decSep);

// The committed amount of a record of type letter `type`.
struct AmountCommit
{
    enum Outcome {
        Blank,   // nothing typed: the cell keeps its text and Save is off
        Written, // cellText goes into the cell
        Invalid, // "Invalid Entry"
        Refused, // zero on a record that is not a Balance: "Positive Amount Required"
    };
    Outcome outcome = Blank;
    bool tooLarge = false; // MaxAmountMessage comes first
    bool editorEmptied = false;
    bool stops = false; // a Written outcome that leaves the editor on the cell
    QString editorText; // the editor's text after the commit
    QString cellText;
    Currency value; // EntryAmt
};
AmountCommit commitAmount(const QString &text, QChar type);

// A text that reads as one number (regional separators), whether or not it fits the money range.
bool isNumberText(const QString &text);
// "#,##0.00;;\ " of a tax text (a text reading 0 gives the blank); nothing for a text that is no
// number of the money range.
std::optional<QString> taxCellText(const QString &text);

// The column after col that the editor moves to on a record of this kind: the net-change column
// passed over, the tax column only on a Balance.
int nextEditColumn(int col, int cols, bool balance);
// The column before col that Shift+Tab moves the editor back to: the net-change column passed
// over, the tax column only on a Balance; the date column is the first.
int previousEditColumn(int col, int cols, bool balance);

// Whether leaving the editor any way but Enter (Tab, an arrow, a click elsewhere, closing the
// window) commits its text: a changed text does; an unchanged one does not, nor one left blank
// (the cell's text erased), which the cell keeps: only Enter empties a cell.
bool commitsOnLeaving(const QString &cellText, const QString &editorText);
// Whether the editor was left blank over a cell that holds a text (Delete or Backspace erased
// it): Tab gives the text back instead of emptying the cell.
bool erasedCell(const QString &cellText, const QString &editorText);

// The editor's tool tip over a cell.
QString editorTip(bool dateWithText, bool amount);
// The ending of the tool tip over an amount cell.
inline const QString NegativeTip = QStringLiteral(" Negative Amount values not allowed.");

// The caption and text colour of the linked-record box for the entry row's type name and amount
// text; nothing for a type other than Fee or Tax.
struct FeeCaption
{
    QString caption;
    unsigned color = 0; // 0xRRGGBB
};
std::optional<FeeCaption> feeCaption(const QString &typeName, const QString &amountText);

} // namespace Transactions
