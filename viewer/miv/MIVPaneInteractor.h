#pragma once
// Picks, for the current pane of the main image window, the interactor that fits what the pane shows
// (a 3-D view, ROI editing over the mask or over an image with a ROI set, the section cross, or nothing)
// and hands it the event with the pane's inner rectangle.

#include "automation/core/Interactor.h"

#include <memory>

class C3DInteractor;
class CInteractionTranslatorCmd3D;
class CMIVInteractionModel;
class CMIVOrthoInteractor;
class CMIVPane;
class CMIVROIInteractor2;
class CNDMultiDimImage;

class CMIVPaneInteractor : public CInteractor {
public:
    CMIVPaneInteractor();
    ~CMIVPaneInteractor() override;

    void SetModel(CMIVInteractionModel* model) { m_model = model; }

    bool OnLButtonDown(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    bool OnLButtonDblClk(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    bool OnLButtonUp(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    bool OnRButtonDown(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    bool OnRButtonUp(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    bool OnSetCursor(QWidget* window, const RECT& rect, UINT hitTest, UINT message, POINT point) override;
    bool OnMouseMove(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    bool OnMouseWheel(QWidget* window, const RECT& rect, UINT flags, DWORD delta, POINT point) override;
    bool OnKeyDown(QWidget* window, const RECT& rect, UINT key, UINT repeat, UINT flags) override;

    // The interactor chosen last answers; the base's answer before any was chosen.
    const CString& GetName() const override;
    bool OnCopy() override;
    bool OnPaste() override;
    bool OnOpen(const CString& path) override;
    bool OnSave(const CString& path) override;
    bool CanCopy() override;
    bool CanPaste() override;
    bool CanOpen() override;
    bool CanSave() override;

    // The interactor for the current pane; the shared do-nothing one when none fits.
    CInteractor& Choose();
    // The ROI interactor of the image pane chosen last, or null.
    CMIVROIInteractor2* GetImagePaneROIInteractor() const { return m_imageROI.get(); }

private:
    // The current pane's inner rectangle, all zero without one.
    RECT PaneRect();
    CMIVPane* CurrentPane();
    template <class Call> bool Forward(const RECT& rect, Call&& call);
    // The ROI interactor over the mask's set, made on first use; null while the pane's ROI context
    // cannot be made.
    CMIVROIInteractor2* MaskInteractor(std::unique_ptr<CMIVROIInteractor2>& interactor, int32_t set,
                                       const CMIVPane& pane);
    // Made anew for every event, so that it carries nothing from one to the next.
    CMIVROIInteractor2* ImagePaneInteractor(const CMIVPane& pane);

    CInteractor* m_chosen = nullptr;
    std::unique_ptr<CMIVROIInteractor2> m_imageROI;
    std::unique_ptr<C3DInteractor> m_3D;
    std::unique_ptr<CMIVROIInteractor2> m_cytoMaskROI;
    std::unique_ptr<CMIVROIInteractor2> m_maskROI;
    std::unique_ptr<CMIVOrthoInteractor> m_ortho;
    // The 3-D interactor's target; the interactor holds the reference.
    CInteractionTranslatorCmd3D* m_3DTranslator = nullptr;
    CMIVInteractionModel* m_model = nullptr;
    // Where the regions are measured in a gallery, whose planes each show the whole image plane: the
    // plane of the last press all through its drag, between drags the plane under the mouse.
    POINT m_planePoint{0, 0};
};
