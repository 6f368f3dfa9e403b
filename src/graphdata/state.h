// Shared state of the graph data: the value range every graph scales by, the open-graph count and
// the series module's switches.
#pragma once

#include "platform/currency.h"

// Top and bottom of the value axis of the graph being built; GrfHiVal -1 while no value is taken.
extern Currency GrfHiVal;
extern Currency GrfLoVal;
// The largest stack of flows on one date of a balance/deposit/withdrawal graph (never negative).
extern Currency MaxDW;
// Range of the graph being opened or drawn (day numbers).
extern int GrfBegDte;
extern int GrfEndDte;
// Graph windows open now; never below 0.
extern int NumRetGrf;
// Progress units a series run spreads over its portfolios.
extern int GaugeSpan;

namespace VNGraph {
// Series are stored annualized (on) or as total returns (off); lasts until switched again.
extern bool GrfAnnFlg;
// The benchmark-investment flag of the composite run under way.
extern bool GrfInvFlg;
} // namespace VNGraph

// Back to the start-up values (for tests).
void resetGraphDataState();
