#pragma once
// ROI editing in a pane of the main image window through the ROI interactor and its translator; with
// the ROI wizard on, or Shift held, a double click fits a new ROI of the window's shape to the region
// of the image under it instead.

#include "automation/core/Interactor.h"
#include "roi/interaction/ROIInteractor.h"

#include <cstdint>

class CMIVInteractionModel;
class CNDMultiDimImage;
class CROIInteractionTranslator;

class CMIVROIInteractor2 : public CInteractor {
public:
    CMIVROIInteractor2() : CInteractor(L"ROI") {}

    CROIInteractor& GetROIInteractor() { return m_rois; }
    // The ROI interactor takes a reference of its own.
    void SetTranslator(CROIInteractionTranslator* translator) { m_rois.SetTranslator(translator); }
    CROIInteractionTranslator* GetTranslator() { return m_rois.GetTranslator(); }
    // Not owned: the window's model, for its modes.
    void SetModel(CMIVInteractionModel* model) { m_model = model; }
    void SetWizard(bool wizard) { m_wizard = wizard; }
    // The image the pane shows, not owned; null for none.
    void SetImage(CNDMultiDimImage* image) { m_image = image; }
    void SetROIMode(int32_t mode) { m_roiMode = mode; }

    bool OnLButtonDown(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    bool OnLButtonDblClk(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    bool OnLButtonUp(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    // Ends a drag first. On a ROI it shows the ROI menu and sends the window the command chosen as
    // WM_COMMAND; elsewhere it answers false, so that the window shows its own menu.
    bool OnRButtonDown(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    bool OnSetCursor(QWidget* window, const RECT& rect, UINT hitTest, UINT message, POINT point) override;
    bool OnMouseMove(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    // Only Delete reaches the ROIs, and not while the XYZ calibration runs; every key is used up.
    bool OnKeyDown(QWidget* window, const RECT& rect, UINT key, UINT repeat, UINT flags) override;
    bool OnCopy() override;
    bool OnPaste() override;
    bool OnOpen(const CString& path) override;
    bool OnSave(const CString& path) override;
    bool CanCopy() override;
    bool CanPaste() override;
    // The container has a ROI list.
    bool CanOpen() override;
    // The container holds a ROI.
    bool CanSave() override;
    bool GroupSelectedROIs();
    bool SaveSelectedROIs(const CString& path);

    // Fits a new ROI of the mode's shape to the region of the image under the point of the pane
    // rectangle; beeps and answers false without an image.
    bool FitROIToRegion(const RECT& rect, POINT point);

private:
    // The event's window goes into the translator's context.
    void TakeWindow(QWidget* window);
    bool Fits(UINT flags) const;

    CROIInteractor m_rois;
    bool m_wizard = false;
    CNDMultiDimImage* m_image = nullptr;
    int32_t m_roiMode = 0;
    CMIVInteractionModel* m_model = nullptr;
};
