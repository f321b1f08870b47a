#pragma once
// An application whose active image window places its scale bar or not, registered while it lives.

#include "automation/core/ApplicationFace.h"
#include "automation/core/ModelImageViewerFace.h"

class CApplicationWithActiveWindow : public CMirellApplicationFace, public CModelImageViewerFace {
public:
    CApplicationWithActiveWindow() : m_previous(CMirellApplicationFace::Get()) { Set(this); }
    ~CApplicationWithActiveWindow() { Set(m_previous); }
    CApplicationWithActiveWindow(const CApplicationWithActiveWindow&) = delete;
    CApplicationWithActiveWindow& operator=(const CApplicationWithActiveWindow&) = delete;
    CMirellExperiment* GetActiveExperiment() override { return nullptr; }
    void UpdateGUI() override {}
    CModelImageViewerFace* GetActiveImageViewer() const override {
        return const_cast<CApplicationWithActiveWindow*>(this);
    }
    bool IsFRETWizardROIMode() const override { return fretWizard; }
    bool AreBleachRegionsEvaluatedOn(const CNDMultiDimImage& image) const override {
        return &image == evaluatedImage;
    }
    CNDAImage* GetImage() override { return nullptr; }
    CModel* GetDocument() override { return nullptr; }
    bool IsScaleBarMode() const override { return scaleBar; }
    // The window's scale bar exists.
    bool EnsureScaleBar() override { return true; }

    bool scaleBar = false;
    bool fretWizard = false;
    // The one image over which the evaluated bleach regions show; null for none.
    const CNDMultiDimImage* evaluatedImage = nullptr;

private:
    CMirellApplicationFace* m_previous;
};
