// A sum of amounts as the tests compare it.
#pragma once

#include "platform/currency.h"

#include <QString>

// The sum's exact decimal text ("-1234.5678"), "out of range" past the range of amounts.
inline QString sumText(CurrencySum sum)
{
    const std::optional<Currency> amount = sum.value();
    return amount ? amount->toDecimalString() : QStringLiteral("out of range");
}
