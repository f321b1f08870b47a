#pragma once
// Picks, for the current pane of the main image window, the interactor that fits what the pane shows
// (a 3-D view, the section cross, or nothing) and hands it the event with the pane's inner rectangle.

#include "automation/core/Interactor.h"

#include <memory>

class C3DInteractor;
class CInteractionTranslatorCmd3D;
class CMIVInteractionModel;
class CMIVOrthoInteractor;
class CMIVPane;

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

    // The interactor for the current pane and the point; the shared do-nothing one when none fits.
    CInteractor& Choose();

private:
    // The current pane's inner rectangle, all zero without one.
    RECT PaneRect();
    CMIVPane* CurrentPane();
    template <class Call> bool Forward(const RECT& rect, Call&& call);

    CInteractor* m_chosen = nullptr;
    std::unique_ptr<C3DInteractor> m_3D;
    std::unique_ptr<CMIVOrthoInteractor> m_ortho;
    // The 3-D interactor's target; the interactor holds the reference.
    CInteractionTranslatorCmd3D* m_3DTranslator = nullptr;
    CMIVInteractionModel* m_model = nullptr;
};
