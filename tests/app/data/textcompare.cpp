// Compiled by the test funcmode_rejects_text, which expects the compiler to refuse the last
// function: FuncMode compares with the named modes only, never with a text.
#include "app/state.h"

bool comparesWithMode()
{
    return FuncMode == Mode::PfGainLoss;
}

bool comparesWithText()
{
    return FuncMode == u"PfGainLos";
}
