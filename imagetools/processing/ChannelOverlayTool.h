#pragma once
// The working channel overlay: every channel is coloured through its table and the coloured channels
// are added (each divided by the channel count) or ORed into a colour target, which normalising then
// brightens to full scale. A target made for the run over its whole extent takes the first channel
// as it comes instead of being cleared and added onto. Registered under the overlay's class name.

#include "imagetools/processing/core/ChannelCombinationTools.h"

class CChannelOverlayTool : public CNDILToolCPOverlay {
    DECLARE_DYNCREATE(CChannelOverlayTool)

public:
    // True when the combining stage was reached, also when an abort stopped it half way; false when
    // the tool cannot execute, an abort was requested before, no target image exists or the range
    // does not cover the first dimension whole. A range leaves the target outside it untouched.
    bool Run(int32_t targetMode) override;

private:
    // The target passed in, or a new colour image of the first source's layout, named like the image
    // given or, without one, after the tool's class.
    CNDMultiDimImage* PrepareTarget(const CNDMultiDimImage* namedLike);
};
