#pragma once
// Progress of saving or loading an experiment file: told of every element and the share of bytes done.

#include "store/base/VeskString.h"
#include "store/client/VessamoClientExport.h"

namespace KetraVessamo {

class VESSAMO_CLIENT_API CVeskLoadSaveCallback {
public:
    CVeskLoadSaveCallback() = default;
    CVeskLoadSaveCallback(const CVeskLoadSaveCallback&) = default;
    CVeskLoadSaveCallback& operator=(const CVeskLoadSaveCallback&) = default;
    virtual ~CVeskLoadSaveCallback() = default;

    virtual void OnUpdate(const CVeskString& elementName, int blocksStarted, int blocksTotal,
                          double percentDone);
};

} // namespace KetraVessamo
