// The portfolio IDs of the generated benchmark databases.
#pragma once

#include <QString>

namespace BenchDb {

// Three-character IDs in the order of k: 000, 001, ... 00Z, 010, ...
inline QString pfId(int k)
{
    return QString::number(k, 36).toUpper().rightJustified(3, u'0');
}

} // namespace BenchDb
