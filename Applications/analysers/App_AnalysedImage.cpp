/*
 * Looks up the image shown in the active viewer and ties an image to a handle, so that the rest of
 * the application can pass it around as a small description instead of a pointer.
 */
#include "Applications/analysers/App_AnalysedImage.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/imagecore/ImageManager.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"

namespace AnalysedImage {

CNDMultiDimImage* Active() {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    CModelImageViewerFace* viewer = application ? application->GetActiveImageViewer() : nullptr;
    CNDAImage* image = viewer ? viewer->GetImage() : nullptr;
    CNDMultiDimImage* shown = image ? image->AsMultiDimImage() : nullptr;
    return CImageAnalyser(shown).IsImageValid() ? shown : nullptr;
}

SImageDescription Publish(CNDMultiDimImage* image, LONG handle, int32_t frameEndCount) {
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        images->SetImage(handle, image);
    // The binding above has run by now, so a null image is handed to the manager too.
    if (!image)
        return {};
    // Checksum 100 and frame count 3 give 103; the sum is unsigned, so it wraps.
    return SImageDescription{image->GetName(), int32_t(handle),
                             int32_t(image->GetCheckSum(4) + uint32_t(frameEndCount))};
}

} // namespace AnalysedImage
