#pragma once
// The image models of an experiment, Images for clients: one image model per top-level image, as
// children.

#include "automation/core/ModelImagesFace.h"
#include "automation/windows/ModelView.h"

class CModelImage;

class CModelImages : public CModelWith<Images>, public CModelImagesFace {
    DECLARE_DYNAMIC(CModelImages)
public:
    void SetCollection(CNDImageCollection* collection) override;
    bool AddImage(CNDAImage* image) override;
    CNDAImage* FindImageByName(const CString& name) override;
    bool RemoveImage(CNDAImage* image) override;
    CModel* FindImageModel(const CNDAImage* image) override;
    // Null for an empty text.
    CModel* FindByExperimentInformation(const CString& name, const CString& text, DWORD id) override;
    // Adds every matching image in child order; false for an empty text or when none matched.
    bool CollectByExperimentInformation(const CString& name, const CString& text, DWORD id,
                                        CNDImageCollection& collection);
    // The first of base_00, base_01, ... that no image is named.
    CString GetUniqueImageName(const CString& base);

    // The image model whose image the application's active image window shows; null when there is none.
    CModel* GetActiveImageModel();

    // Images
    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(LONG index, VARIANT* item) override;
    HRESULT get__NewEnum(IUnknown** enumerator) override;

private:
    CModelImage* GetImageModel(int32_t index) const;
    bool HasExperimentInformation(int32_t index, const CString& name, const CString& text, DWORD id) const;
};

// Gives every new experiment its window collection and image models.
void RegisterExperimentModels();
