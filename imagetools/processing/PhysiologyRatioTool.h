#pragma once
// The working physiology ratio map, registered under the declared tool's class name.

#include "imagetools/processing/core/ChannelCombinationTools.h"

class CPhysiologyRatioTool : public CNDILToolCPPhysiology {
    DECLARE_DYNCREATE(CPhysiologyRatioTool)

public:
    // False when the tool cannot execute, an abort is asked for, there are not two channel images or
    // no colour target can be made; a target collection set before is drawn into again.
    bool Run(int32_t targetMode) override;
    bool Run() { return Run(kTargetCollection); }
};
