#include "automation/windows/ModelImages.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/ExperimentModelsCreator.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/documents/ModelImage.h"
#include "automation/windows/ModelViews.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"

IMPLEMENT_DYNAMIC(CModelImages, CModel)

CModelImage* CModelImages::GetImageModel(int32_t index) const {
    return dynamic_cast<CModelImage*>(GetChild(index));
}

void CModelImages::SetCollection(CNDImageCollection* collection) {
    RemoveAllChildren();
    for (int32_t i = 0; collection && i < collection->GetCount(); ++i)
        AddImage(collection->GetAt(i));
}

bool CModelImages::AddImage(CNDAImage* image) {
    if (!image)
        return false;
    (new CModelImage(image))->SetParent(this);
    return true;
}

CNDAImage* CModelImages::FindImageByName(const CString& name) {
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (CModelImage* model = GetImageModel(i);
            model && model->GetImage() && model->GetImage()->GetName() == name)
            return model->GetImage();
    return nullptr;
}

bool CModelImages::RemoveImage(CNDAImage* image) {
    CModel* model = FindImageModel(image);
    if (!model || !RemoveChild(model))
        return false;
    model->Release();
    return true;
}

CModel* CModelImages::FindImageModel(const CNDAImage* image) {
    for (int32_t i = 0; image && i < GetChildCount(); ++i)
        if (CModelImage* model = GetImageModel(i); model && model->GetImage() == image)
            return model;
    return nullptr;
}

CModel* CModelImages::FindByExperimentInformation(const CString& name, const CString& text, DWORD id) {
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        CModelImage* model = GetImageModel(i);
        const CNDImageDescription* description =
            model && model->GetImage() ? model->GetImage()->GetDescription() : nullptr;
        CString foundName, foundText;
        DWORD foundId = 0;
        if (description && description->GetExperimentInformation(foundName, foundText, foundId) &&
            foundName == name && foundText == text && foundId == id)
            return model;
    }
    return nullptr;
}

CModel* CModelImages::GetActiveImageModel() {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    auto* viewer = application ? dynamic_cast<CModelImageViewerFace*>(application->GetActiveView()) : nullptr;
    return viewer ? FindImageModel(viewer->GetImage()) : nullptr;
}

void RegisterExperimentModels() {
    SetExperimentModelsCreator([](CModel& experiment) {
        return SExperimentModels{new CModelViews(experiment), new CModelImages};
    });
}
