/*
 * Keeps one child model per image of an experiment and finds images by walking those children, so
 * the child list is the state that all lookups share. SetCollection rebuilds the list, while
 * AddImage and RemoveImage change it one image at a time. The lookups by pointer, name and
 * experiment information return the first match in child order; only the collecting variant
 * gathers them all. Clients reach the same children through the count, item and enumerator calls.
 * RegisterExperimentModels stores the creator of these models and so has to run before the first
 * experiment that needs them.
 */
#include "automation/windows/ModelImages.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/ExperimentModelsCreator.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/documents/ModelImage.h"
#include "automation/windows/CollectionAccess.h"
#include "automation/windows/ImageSelector.h"
#include "automation/windows/ModelViews.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"

IMPLEMENT_DYNAMIC(CModelImages, CModel)

CModelImage* CModelImages::GetImageModel(int32_t index) const {
    // Null for a child that is not an image model, which is why the callers test the result.
    return dynamic_cast<CModelImage*>(GetChild(index));
}

// A null collection leaves the present children as they are; an empty one removes them all.
void CModelImages::SetCollection(CNDImageCollection* collection) {
    if (!collection)
        return;
    RemoveAllChildren();
    for (int32_t i = 0; i < collection->GetCount(); ++i)
        AddImage(collection->GetAt(i));
}

// The new model belongs to the child tree once its parent is set, and RemoveImage is the
// counterpart that releases it. Duplicates are not checked: an image added twice gets two models,
// and the lookups find the first.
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

CString CModelImages::GetUniqueImageName(const CString& base) {
    // Nothing is reserved: until an image of that name is added, a second call returns the same
    // name.
    return FirstFreeName(base, [this](const CString& name) { return FindImageByName(name) != nullptr; });
}

bool CModelImages::RemoveImage(CNDAImage* image) {
    CModel* model = FindImageModel(image);
    // The model leaves the child list before its reference is dropped, so that the list never
    // points to a destroyed model.
    if (!model || !RemoveChild(model))
        return false;
    model->Release();
    return true;
}

CModel* CModelImages::FindImageModel(const CNDAImage* image) {
    // The test of image keeps a null argument from matching a model that has no image.
    for (int32_t i = 0; image && i < GetChildCount(); ++i)
        if (CModelImage* model = GetImageModel(i); model && model->GetImage() == image)
            return model;
    return nullptr;
}

bool CModelImages::HasExperimentInformation(int32_t index, const CString& name, const CString& text,
                                            DWORD id) const {
    CModelImage* model = GetImageModel(index);
    auto* image = model ? dynamic_cast<CNDMultiDimImage*>(model->GetImage()) : nullptr;
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    CString foundName, foundText;
    DWORD foundId = 0;
    // All three values have to agree; a match in name and text with another id does not count.
    return description && description->GetExperimentInformation(foundName, foundText, foundId) &&
           foundName == name && foundText == text && foundId == id;
}

CModel* CModelImages::FindByExperimentInformation(const CString& name, const CString& text, DWORD id) {
    // With an empty text the loop does not start; otherwise images recorded with an empty text
    // would match.
    for (int32_t i = 0; !text.IsEmpty() && i < GetChildCount(); ++i)
        if (HasExperimentInformation(i, name, text, id))
            return GetChild(i);
    return nullptr;
}

bool CModelImages::CollectByExperimentInformation(const CString& name, const CString& text, DWORD id,
                                                  CNDImageCollection& collection) {
    bool added = false;
    // Add stands before the || so that it runs for each match; the other way round, the first
    // success would stop further images from being added.
    for (int32_t i = 0; !text.IsEmpty() && i < GetChildCount(); ++i)
        if (HasExperimentInformation(i, name, text, id))
            added = collection.Add(GetImageModel(i)->GetImage()) || added;
    return added;
}

CModel* CModelImages::GetActiveImageModel() {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    // The active view may be another kind of window, for which the cast gives null. An image shown
    // from another experiment has no model here, so that ends in null too.
    auto* viewer = application ? dynamic_cast<CModelImageViewerFace*>(application->GetActiveView()) : nullptr;
    return viewer ? FindImageModel(viewer->GetImage()) : nullptr;
}

HRESULT CModelImages::get_Count(LONG* count) {
    return GetCollectionCount(*this, count);
}

HRESULT CModelImages::get_Item(LONG index, VARIANT* item) {
    // Item and the enumerator use the same conversion, so clients get a child in the same form by
    // index and by enumeration.
    return GetCollectionItem(*this, index, item, AnyChildDispatch);
}

HRESULT CModelImages::get__NewEnum(IUnknown** enumerator) {
    return GetCollectionEnum(*this, enumerator, AnyChildDispatch);
}

void RegisterExperimentModels() {
    // The creator captures nothing and makes a fresh pair of models on each call, so experiments
    // do not share them.
    SetExperimentModelsCreator([](CModel& experiment) {
        return SExperimentModels{new CModelViews(experiment), new CModelImages};
    });
}
