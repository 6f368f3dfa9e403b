// Compiled by the test currency_rejects_narrow_sums, which expects the compiler to refuse each
// line of narrowSums(): outside the platform layer an amount has no +, -, +=, -= or unary minus,
// so every sum is taken wide.
#include "platform/currency.h"

CurrencySum wideSum(Currency a, Currency b)
{
    return CurrencySum(a) + b - a;
}

void narrowSums(Currency a, Currency b)
{
    (void)(a + b);
    (void)(a - b);
    a += b;
    a -= b;
    (void)(-a);
}
