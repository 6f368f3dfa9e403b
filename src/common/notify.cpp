// Message boxes of the helper module.
#include "common/notify.h"

#include "platform/messages.h"

namespace Common {

void showMessage(const QString &text, MsgIcon icon)
{
    Messages::show(text, Messages::OkOnly,
                   icon == MsgIcon::Information ? Messages::Information : Messages::Exclamation);
}

} // namespace Common
