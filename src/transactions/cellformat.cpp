// The three-section number formats of the transaction grids.
#include "transactions/cellformat.h"

#include "engine/formats.h"

#include <cstdint>

namespace Transactions {

SectionFormat amountFormat()
{
    return {false, false, QString(), QStringLiteral("0.00")};
}

SectionFormat taxFormat()
{
    return {false, false, QString(), QStringLiteral(" ")};
}

SectionFormat netChangeFormat()
{
    return {false, false, QString(), QString()};
}

SectionFormat leadingZeroFormat()
{
    return {true, false, QString(), QStringLiteral("0.00")};
}

SectionFormat leadingZeroTaxFormat()
{
    return {true, false, QString(), QStringLiteral(" ")};
}

SectionFormat positiveOnlyFormat()
{
    // Negative and zero values look the same here: -5.00 and 0 both give one blank, while 0.001 is
    // above zero and still prints as a number.
    return {false, true, QStringLiteral(" "), QStringLiteral(" ")};
}

// Rounds the magnitude and puts the sign back afterwards, so ties move away from zero on both
// sides. With a Scale of 10000, perCent is 100: raw 12350 gives 123 cents, remainder 50 adds one,
// and the result is raw 12400; raw -12350 gives -12400.
CurrencySum roundedCents(CurrencySum value)
{
    using Raw = CurrencySum::Raw;
    const Raw raw = value.raw();
    const Raw mag = raw < 0 ? -raw : raw;
    constexpr Raw perCent = Currency::Scale / 100;
    const Raw cents = mag / perCent + (mag % perCent >= perCent / 2 ? 1 : 0);
    return CurrencySum::fromRaw((raw < 0 ? -cents : cents) * perCent);
}

Currency roundedCents(Currency value)
{
    // The ends of the range round inwards (.5807, -.5808): the result is an amount.
    return *roundedCents(CurrencySum(value)).value();
}

QString formatCell(Currency value, const SectionFormat &format)
{
    // Tested on the unrounded value, so 0.0040 in amountFormat prints ".00", whereas an exact zero
    // prints "0.00".
    if (value.isZero())
        return format.zeroText;
    if (value.raw() < 0 && format.negativeLiteral)
        return format.negativeText;
    return VNCOM::formatFixed(value, 2, true, format.leadingZero);
}

QString formatCell(CurrencySum value, const SectionFormat &format)
{
    if (const std::optional<Currency> amount = value.value())
        return formatCell(*amount, format);
    return QStringLiteral("N/A");
}

} // namespace Transactions
