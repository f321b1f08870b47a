#pragma once
// The one interactor of the main image window: a click or a digit key chooses the current pane, every
// other event goes to the pane interactor, which picks what fits the pane.

#include "automation/core/Interactor.h"

#include <memory>

class CModel;
class CMIVInteractionModel;
class CMIVPaneInteractor;

class CMIVInteractor : public CInteractor {
public:
    CMIVInteractor();
    ~CMIVInteractor() override;

    // The window's current model before each event; null for a model that is no image window's.
    void SetModel(CModel* model);
    void SetModel(CMIVInteractionModel* model);
    CMIVPaneInteractor* GetPaneInteractor() const { return m_pane.get(); }

    // A click outside the current pane chooses the pane under it and is used up.
    bool OnLButtonDown(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    bool OnLButtonDblClk(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    // A drag on a pane that edits the zoom-in field, leaving its set empty while Z.In waits and no
    // region tool is chosen, says how the field is marked instead of doing nothing.
    bool OnLButtonUp(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    // Chooses the pane under the point, then passes the press on.
    bool OnRButtonDown(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    bool OnRButtonUp(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    bool OnMouseMove(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    // A turn of 0 is not passed on.
    bool OnMouseWheel(QWidget* window, const RECT& rect, UINT flags, DWORD delta, POINT point) override;
    // Digit n chooses pane n - 1 and 0 none; a digit of the pane already current passes on.
    bool OnKeyDown(QWidget* window, const RECT& rect, UINT key, UINT repeat, UINT flags) override;
    // What the window calls for its cursor: only over its client area (hit-test 1), with the cursor's
    // position in the window.
    bool HandleSetCursor(QWidget* window, const RECT& client, UINT hitTest, UINT message);

    const CString& GetName() const override;
    bool OnCopy() override;
    // Pasted regions of the histogram's set are yellow while the histogram is the quantification.
    bool OnPaste() override;
    // Only while the window shows a valid image.
    bool OnOpen(const CString& path) override;
    // Only while the window shows a valid image: the selected ROIs of the image pane's set, or all ROIs.
    bool SaveROIs(const CString& path, bool selectedOnly);
    // Not while the XYZ calibration, the scale bar or the zoom-in region is placed, nor without a
    // quantification.
    bool CanCopy() override;
    bool CanPaste() override;
    bool CanOpen() override;
    bool CanSave() override;

private:
    // True when the pane under the point was not the current one and has become it.
    bool ChoosePaneAt(POINT point);
    bool RegionsAreOperators() const;
    bool DragLeftTheZoomInFieldUnmarked(POINT released) const;

    CMIVInteractionModel* m_model = nullptr;
    std::unique_ptr<CMIVPaneInteractor> m_pane;
    POINT m_pressedAt{0, 0};
};
