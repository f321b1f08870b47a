/*
 * Publishes a tool run's image in two places: the application's image manager, under one fixed
 * handle, and the observed subject, as a description naming that handle. ShowImage and Clear both
 * go through Write, which fills the manager first and the subject second; only ShowImage then asks
 * for an update at once. SetParameterIds has to come first, since Write and BeginRun do nothing
 * while the image id is 0.
 */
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
    // Only a call with an image advances the counter. Showing, clearing and showing again gives
    // Temp_1, Temp_0, Temp_2, so a new image differs in name even though its handle stays the
    // same.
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
    if (CLSubject* subject = m_imageId ? Subject() : nullptr)
        subject->SetValue(m_regionId, CLSubject());
}

void CApp_ImageToolViewerCtrl::Clear() {
    Write(nullptr);
}

void CApp_ImageToolViewerCtrl::ShowImage(CNDMultiDimImage* image) {
    if (Write(image))
        UpdateNow(false);
}

bool CApp_ImageToolViewerCtrl::Write(CNDMultiDimImage* image) {
    if (!m_imageId)
        return false;
    // An image that fails the check is treated like none: the manager gets null and the
    // description becomes Temp_0 with handle 0.
    const bool valid = image && CImageAnalyser(image).IsImageValid();
    // The manager lets the image go at once: the run may destroy it before the observers hear.
    if (CApp_ImageManager* manager = CApp_ImageManager::GetInstance())
        manager->SetImage(m_imageHandle, valid ? image : nullptr);
    CLSubject* subject = Subject();
    if (!subject)
        return false;
    subject->SetValue(m_imageId, SImageDescription{TemporaryName(valid), valid ? m_imageHandle : 0, 0});
    subject->SetValue(m_regionId, CLSubject());
    return true;
}

CLSubject* CApp_ImageToolViewerCtrl::Subject() {
    // A handle whose release runs no update cycle.
    return CLSubjectAccess(GetChangeManager(), this).GetSubject();
}
