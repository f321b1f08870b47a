#pragma once
// What the element tree tells about changes: the ids whose revision rose, and the end of each request,
// after which the collected ids may go out.

#include "platform/wintypes.h"

namespace KetraVessamoServer {

class CVeskStatusChangeReceiver {
public:
    virtual ~CVeskStatusChangeReceiver() = default;
    // While an element is being built its changes are not reported; false when it was muted already.
    virtual bool MuteElement(ULONG id) = 0;
    virtual void UnmuteElement(ULONG id) = 0;
    virtual void ElementChanged(ULONG id) = 0;
    virtual void CommitChanges() = 0;
};

} // namespace KetraVessamoServer
