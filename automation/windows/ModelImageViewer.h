#pragma once
// The model of one image window of an experiment: the image it shows and its number among the
// experiment's windows.

#include "automation/core/Model.h"
#include "automation/core/ModelImageViewerFace.h"

class CModelImageViewer : public CModel, public CModelImageViewerFace {
    DECLARE_DYNAMIC(CModelImageViewer)
public:
    explicit CModelImageViewer(CModel* document) : m_pDocument(document) {}

    CNDAImage* GetImage() override { return m_pImage; }
    void SetImage(CNDAImage* image) { m_pImage = image; }
    CModel* GetDocument() override { return m_pDocument; }
    int32_t GetNumber() const { return m_number; }
    void SetNumber(int32_t number) { m_number = number; }

private:
    CModel* const m_pDocument;
    CNDAImage* m_pImage = nullptr;
    int32_t m_number = 0;
};
