// Progress gauge steps of the long runs.
#include "db/commondb.h"
#include "db/mainformhost.h"
#include "db/state.h"

namespace Common {

void StepGauge()
{
    StepGaugeCtl(ActiveWindow ? ActiveWindow->activeGauge1() : nullptr);
}

void StepGaugeCtl(ProgressGauge *gauge)
{
    if (!gauge)
        return;
    const double value = gauge->value();
    // A step that would pass the maximum is skipped, not shortened.
    if (GaugeStep > gauge->max() - value)
        return;
    gauge->setValue(value + GaugeStep);
}

} // namespace Common
