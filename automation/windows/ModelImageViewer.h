#pragma once
// The model of one image window of an experiment: the image it shows.

#include "automation/core/ModelImageViewerFace.h"
#include "automation/windows/ModelView.h"

class CModelImageViewer : public CModelView, public CModelImageViewerFace {
    DECLARE_DYNAMIC(CModelImageViewer)
public:
    explicit CModelImageViewer(CModel* document) : CModelView(document) {}

    CNDAImage* GetImage() override { return m_pImage; }
    void SetImage(CNDAImage* image) { m_pImage = image; }
    CModel* GetDocument() override { return CModelView::GetDocument(); }

    // Closes the window unless the application is busy; the last window of its document closes the
    // document. The window's own reference goes last, so callers must hold one across the call.
    void CloseModel() override;

private:
    CNDAImage* m_pImage = nullptr;
};
