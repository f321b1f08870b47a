#pragma once
// Where an image-tool run shows what it makes: the image it produces goes under the application's
// temporary-image handle, and its description, with a name new for each image, into the application's
// image parameter, so that the result preview shows it; the region parameter is cleared with each
// new image. The release and the run's start reach the observers with the next update cycle, at the
// latest with the image shown: a run that ends with a new image changes the views once.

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
    // Written and told to the observers at once.
    void ShowImage(CNDMultiDimImage* image) override;
    // The image is let go at once: "Temp_0", no reference.
    void Clear() override;

    void OnUpdate(const std::vector<uint32_t>&) override {}

    // "Temp_<n>", n counting the images shown in this program run (0 for none).
    static CString TemporaryName(bool withImage);

private:
    // The image's description and an empty region, without an update cycle; false when nothing was
    // written.
    bool Write(CNDMultiDimImage* image);
    CLSubject* Subject();

    uint32_t m_imageId = 0;
    uint32_t m_regionId = 0;
    int32_t m_imageHandle;
};
