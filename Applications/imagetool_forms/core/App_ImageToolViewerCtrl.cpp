#include "Applications/imagetool_forms/core/App_ImageToolViewerCtrl.h"

#include "Applications/core/ImageDescription.h"
#include "automation/imagecore/ImageManager.h"
#include "foundation/LSubject.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"

#include <atomic>

CApp_ImageToolViewerCtrl::CApp_ImageToolViewerCtrl(int32_t imageHandle) : m_imageHandle(imageHandle) {}

CString CApp_ImageToolViewerCtrl::TemporaryName(bool withImage) {
    static std::atomic<uint32_t> shown{0};
    CString name;
    name.Format(L"Temp_%u", withImage ? ++shown : 0u);
    return name;
}

void CApp_ImageToolViewerCtrl::SetParameterIds(uint32_t imageId, uint32_t regionId) {
    m_imageId = imageId;
    m_regionId = regionId;
    AddObservedID(imageId);
    AddObservedID(regionId);
}

void CApp_ImageToolViewerCtrl::BeginRun(const CNDGenericRange* /*range*/) {
    if (!m_imageId)
        return;
    CLSubjectFullAccess access = GetFullAccess();
    if (CLSubject* subject = access.GetSubject())
        subject->SetValue(m_regionId, CLSubject());
}

void CApp_ImageToolViewerCtrl::ShowImage(CNDMultiDimImage* image) {
    if (!m_imageId)
        return;
    const bool valid = CImageAnalyser(image).IsImageValid();
    if (CApp_ImageManager* manager = CApp_ImageManager::GetInstance())
        manager->SetImage(m_imageHandle, valid ? image : nullptr);
    CLSubjectFullAccess access = GetFullAccess();
    if (CLSubject* subject = access.GetSubject()) {
        subject->SetValue(m_imageId, SImageDescription{TemporaryName(valid), valid ? m_imageHandle : 0, 0});
        subject->SetValue(m_regionId, CLSubject());
    }
}
