// Shared state of the graph data.
#include "graphdata/state.h"

#include "graphdata/store.h"

// The -1 means no value has been taken yet, which a plain 0 could not show.
Currency GrfHiVal = Currency::fromUnits(-1);
Currency GrfLoVal;
Currency MaxDW;
int GrfBegDte = 0;
int GrfEndDte = 0;
int NumRetGrf = 0;
int GaugeSpan = 0;

namespace VNGraph {
bool GrfAnnFlg = false;
bool GrfInvFlg = false;
} // namespace VNGraph

void resetGraphDataState()
{
    GrfHiVal = Currency::fromUnits(-1);
    GrfLoVal = Currency();
    MaxDW = Currency();
    GrfBegDte = 0;
    GrfEndDte = 0;
    NumRetGrf = 0;
    GaugeSpan = 0;
    VNGraph::GrfAnnFlg = false;
    VNGraph::GrfInvFlg = false;
    // Replaces the whole store, so handed arrays and lists go along with the flags and counters.
    GrfStore = GraphStore();
}
