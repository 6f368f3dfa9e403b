// Small helpers for tests of the database layer.
#pragma once

#include <functional>

namespace DaoHelpers {
// The error number a call throws as a dao::DaoError, 0 when it succeeds.
int errorOf(const std::function<void()> &call);
} // namespace DaoHelpers
