// The four return-graph requests: each refuses at its limit of open graph windows, or opens a new
// graph window fed from the request state and the hand-over store (GrfStore).
#pragma once

#include "graphdata/handover.h"

#include <QString>

class Graph;

namespace GraphOpen {

// The engine's graph returns (before tax, after tax, unused) as the graph's two tax indexes.
GrfTaxPctRows taxRows(const std::vector<std::vector<std::array<double, 3>>> &rows);

// The report entry window's total-return graph ("GraphRet"); helpId is the entry window's
// current help id. Null when refused or when the window could not be drawn.
Graph *GraphRetOK(int helpId);
// The report entry window's rolling-period graph ("GraphRollRet"), from the rolling run's data.
Graph *GraphRollRetOK(int helpId);
// A report window's graph of its picked rows, and of its completed series; kind is the report's
// function code.
Graph *GraphRetGrfOK(const QString &kind, int helpId);
Graph *GraphRetHaveData(const QString &kind, int helpId);

} // namespace GraphOpen
