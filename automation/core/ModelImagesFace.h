#pragma once
// What an experiment and the root need of the image models' collection, which the window layer builds:
// one image model per image of the experiment, held as child models.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class CModel;
class CNDAImage;
class CNDImageCollection;

class CModelImagesFace {
public:
    // Drops the image models and makes one per image of the collection.
    virtual void SetCollection(CNDImageCollection* collection) = 0;
    // False for a null image.
    virtual bool AddImage(CNDAImage* image) = 0;
    // The image of the first image model whose image has exactly that name; null when none.
    virtual CNDAImage* FindImageByName(const CString& name) = 0;
    // Detaches and releases the image model of the image; false when there is none.
    virtual bool RemoveImage(CNDAImage* image) = 0;
    // The image model of the image, or null.
    virtual CModel* FindImageModel(const CNDAImage* image) = 0;
    // The first image model whose image carries exactly that experiment information; null when none.
    virtual CModel* FindByExperimentInformation(const CString& name, const CString& text, DWORD id) = 0;

protected:
    ~CModelImagesFace() = default;
};
