#pragma once
// Where an image-tool run shows what it makes: the image it produces goes under the application's
// temporary-image handle, and its description, with a name new for each image, into the application's
// image parameter, so that the result preview shows it; the region parameter is cleared with each
// new image.

#include "Applications/core/ImageToolControls.h"
#include "foundation/LObserver.h"
#include "platform/classlib/CString.h"

#include <cstdint>

class CApp_ImageToolViewerCtrl : public CIToolCtrl_ViewerCtrl, public CLObserver {
public:
    // The handle of the application image manager that the run's images go under.
    explicit CApp_ImageToolViewerCtrl(int32_t imageHandle);

    // Watches both; nothing is written while the image id is 0.
    void SetParameterIds(uint32_t imageId, uint32_t regionId);

    // The region written so far is cleared: the run's range has no coordinates to publish yet.
    void BeginRun(const CNDGenericRange* range) override;
    void ShowImage(CNDMultiDimImage* image) override;
    // The image is let go: "Temp_0", no reference.
    void Clear() override { ShowImage(nullptr); }

    void OnUpdate(const std::vector<uint32_t>&) override {}

    // "Temp_<n>", n counting the images shown in this program run (0 for none).
    static CString TemporaryName(bool withImage);

private:
    uint32_t m_imageId = 0;
    uint32_t m_regionId = 0;
    int32_t m_imageHandle;
};
