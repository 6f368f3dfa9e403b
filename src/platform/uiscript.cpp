// Scripted answers for the message and dialog services: the shared failure handler.
#include "platform/uiscript.h"

namespace UiScript {
namespace {
FailureHandler &handler()
{
    static FailureHandler instance;
    return instance;
}
} // namespace

void setFailureHandler(FailureHandler newHandler)
{
    handler() = std::move(newHandler);
}

bool reportToHandler(const QString &problem)
{
    if (!handler())
        return false;
    handler()(problem);
    return true;
}

} // namespace UiScript
