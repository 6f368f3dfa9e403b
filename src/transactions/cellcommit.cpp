// Cell rules of the transaction grid's editor, without widgets.
#include "transactions/cellcommit.h"

#include "common/state.h"
#include "common/typedinput.h"
#include "transactions/cellformat.h"

namespace Transactions {

namespace {

// The text without blanks around it and without the group separators that group its digits; a
// separator anywhere else is left in, so that the text reads as no number.
QString bareNumber(const QString &text)
{
    return Common::ungroupedNumber(text).value_or(text.trimmed());
}

// A number in exponent form, read with the regional decimal separator.
std::optional<double> exponentNumber(const QString &bare)
{
    if (!bare.contains(u'E', Qt::CaseInsensitive))
        return std::nullopt;
    QString c = bare;
    c.replace(DecSep, u'.');
    bool ok = false;
    const double v = c.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

// The first match wins. With six columns, column 5 is unfiltered, 1 takes a date, 4 a signed
// amount, 3 a positive one, and 2 a signed amount only for a fee or tax.
int editorKeyMode(int col, int cols, bool feeOrTax)
{
    if (col == cols - 1)
        return Common::NoKeyFilter;
    if (col == 1)
        return Common::KeyDate;
    if (col == cols - 2 || (col == 2 && feeOrTax))
        return Common::KeySignedAmount;
    return Common::KeyPositiveAmount;
}

bool limitDecimals(QString &text, QChar decSep)
{
    // Chopping from the end would cut the digits of the exponent, so such a text is left alone.
    if (text.contains(QStringLiteral("E+")))
        return false;
    bool changed = false;
    // Cuts without rounding: "12.3456" loses two characters and becomes "12.34". The separator's
    // position is looked up once and stays right because only characters behind it are removed.
    for (qsizetype at = text.indexOf(decSep); at >= 0 && text.size() - at - 1 > 2;) {
        text.chop(1);
        changed = true;
    }
    return changed;
}

bool overEntryLimit(Currency amount)
{
    return amount > MaxEntryAmount || amount < MinEntryAmount;
}

bool overEntryLimit(const QString &text)
{
    const QString bare = bareNumber(text);
    if (Common::isDecimalText(bare)) {
        const std::optional<Currency> value = Common::decimalToCurrency(bare, DecSep);
        // A decimal text with no money value is beyond the money range and so counts as over the
        // limit; a text that is no number at all gives false.
        return !value || overEntryLimit(*value);
    }
    const std::optional<double> e = exponentNumber(bare);
    return e && qAbs(*e) > MaxEntryAmount.toDouble();
}

bool isNumberText(const QString &text)
{
    const QString bare = bareNumber(text);
    return Common::isDecimalText(bare) || exponentNumber(bare).has_value();
}

// Turns the editor's text into a value, a cell text and an outcome for the caller to act on;
// nothing is written to the grid here. Too large an amount takes one of two ways: beyond the money
// range it ends early with stops set, within it but over the entry limit it goes on as zero.
AmountCommit commitAmount(const QString &text, QChar type)
{
    AmountCommit r;
    r.editorText = text;
    if (text.trimmed().isEmpty())
        return r;
    const bool signKept = type == u'F' || type == u'T';
    QString bare = bareNumber(text);
    // Balance, Deposit and Withdrawal amounts are never negative: the sign goes from the text.
    if (!signKept && (bare.startsWith(u'-') || bare.startsWith(u'+')))
        bare.remove(0, 1);
    // The editor's text is replaced only when a sign was dropped; otherwise the user's own
    // grouping stays.
    if (!signKept && bare != bareNumber(text))
        r.editorText = bare;
    std::optional<Currency> value;
    if (Common::isDecimalText(bare)) {
        value = Common::decimalToCurrency(bare, DecSep);
        if (!value)
            r.tooLarge = true;
    } else if (const auto e = exponentNumber(bare)) {
        // An exponent form is taken only as far as it lies beyond the range; within it the text
        // is not an amount this window writes.
        if (qAbs(*e) > MaxEntryAmount.toDouble())
            r.tooLarge = true;
        else {
            r.outcome = AmountCommit::Invalid;
            return r;
        }
    } else {
        r.outcome = AmountCommit::Invalid;
        return r;
    }
    if (r.tooLarge && !value) {
        // Beyond the money range: the editor is emptied and stays on the cell.
        r.editorText.clear();
        r.editorEmptied = true;
        r.outcome = AmountCommit::Written;
        r.stops = true;
        return r;
    }
    // A value is present here, because each path without one has returned above.
    r.value = *value;
    if (overEntryLimit(r.value)) {
        r.tooLarge = true;
        r.editorText.clear();
        r.editorEmptied = true;
        r.value = Currency();
    }
    // Zero is a valid entry only for type B. An amount set to zero by the limit above is therefore
    // refused for the other types, with tooLarge still set.
    if (r.value.isZero() && type != u'B') {
        r.outcome = AmountCommit::Refused;
        return r;
    }
    r.outcome = AmountCommit::Written;
    r.cellText =
        r.editorText.isEmpty() ? QStringLiteral("0.00") : formatCell(r.value, leadingZeroFormat());
    return r;
}

// A blank text stands for zero. No value means that the text is no plain decimal, exponent forms
// included, or lies beyond the money range.
std::optional<QString> taxCellText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return formatCell(Currency(), leadingZeroTaxFormat());
    const QString bare = bareNumber(text);
    if (!Common::isDecimalText(bare))
        return std::nullopt;
    const std::optional<Currency> value = Common::decimalToCurrency(bare, DecSep);
    if (!value)
        return std::nullopt;
    return formatCell(*value, leadingZeroTaxFormat());
}

// The order of the two skips matters: with six columns and no balance, column 2 leads to 3, then
// 4, then 5. The last column stays where it is.
int nextEditColumn(int col, int cols, bool balance)
{
    int next = col;
    if (next < cols - 1)
        ++next;
    if (cols == 6 && next == 3)
        next = 4;
    if (next == cols - 2 && !balance)
        next = cols - 1;
    return next;
}

// The skips run in the opposite order to nextEditColumn: with six columns and no balance, column 5
// leads to 4, then 3, then 2. Column 1 is the lower end.
int previousEditColumn(int col, int cols, bool balance)
{
    int previous = col > 1 ? col - 1 : 1;
    if (previous == cols - 2 && !balance)
        --previous;
    if (cols == 6 && previous == 3)
        previous = 2;
    return previous;
}

bool commitsOnLeaving(const QString &cellText, const QString &editorText)
{
    return !editorText.trimmed().isEmpty() && editorText != cellText;
}

// The counterpart of commitsOnLeaving: that one needs text in the editor, this one a blank editor
// over a filled cell, so both are never true together.
bool erasedCell(const QString &cellText, const QString &editorText)
{
    return editorText.trimmed().isEmpty() && !cellText.isEmpty();
}

QString editorTip(bool dateWithText, bool amount)
{
    QString tip = dateWithText
                      ? QStringLiteral("Up and Down arrow keys may be used to adjust date.  Press "
                                       "Enter after editing date to save entry.")
                      : QStringLiteral("Press Enter after editing value to save cell change and "
                                       "then click Save to save record.");
    if (amount)
        tip += NegativeTip;
    return tip;
}

// The sign picks the opposite record: a negative fee or tax offers a deposit, a positive one a
// withdrawal, and zero names both. Other type names give no caption.
std::optional<FeeCaption> feeCaption(const QString &typeName, const QString &amountText)
{
    if (typeName != u"Fee" && typeName != u"Tax")
        return std::nullopt;
    const Currency value = Common::ParseAmount(amountText);
    const QString tail =
        QStringLiteral(" record in amount of ") + typeName + QStringLiteral(" record also");
    if (value < Currency())
        return FeeCaption{QStringLiteral("&Create Deposit") + tail, 0x0000FFu};
    if (value > Currency())
        return FeeCaption{QStringLiteral("&Create Withdrawal") + tail, 0xFF0000u};
    return FeeCaption{QStringLiteral("&Create Deposit/Withdrawal") + tail, 0u};
}

} // namespace Transactions
