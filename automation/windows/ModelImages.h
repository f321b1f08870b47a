#pragma once
// The image models of an experiment: one image model per image, as children.

#include "automation/core/Model.h"
#include "automation/core/ModelImagesFace.h"

class CModelImage;

class CModelImages : public CModel, public CModelImagesFace {
    DECLARE_DYNAMIC(CModelImages)
public:
    void SetCollection(CNDImageCollection* collection) override;
    bool AddImage(CNDAImage* image) override;
    CNDAImage* FindImageByName(const CString& name) override;
    bool RemoveImage(CNDAImage* image) override;
    CModel* FindImageModel(const CNDAImage* image) override;
    CModel* FindByExperimentInformation(const CString& name, const CString& text, DWORD id) override;

    // The image model whose image the application's image window shows; null when there is none.
    CModel* GetActiveImageModel();

private:
    CModelImage* GetImageModel(int32_t index) const;
};

// Gives every new experiment its window collection and image models.
void RegisterExperimentModels();
