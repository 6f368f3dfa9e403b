// Small helpers for tests of the database layer.
#include "support/daohelpers.h"

#include "platform/dao/dao.h"

namespace DaoHelpers {

int errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const dao::DaoError &e) {
        return e.number();
    }
    return 0;
}

} // namespace DaoHelpers
