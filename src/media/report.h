// For failures that happen where there is no caller to hand them to.
#pragma once

#include "base/result.h"
#include "host/host.h"

namespace kesh {

// Shows an error in a box, unless it has no message or has been shown. Returns whether all went
// well.
inline bool media_report(const Status& status) {
    if (!status && !status.error().message.empty() && !status.error().told)
        host().dialogs.tell(status.error().message, status.error().warning ? "Warning" : "Error",
                            status.error().warning ? MessageIcon::warning : MessageIcon::error);
    return static_cast<bool>(status);
}

} // namespace kesh
