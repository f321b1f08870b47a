#pragma once
// What the root, the documents and the workspace need of an image window's model, which the window
// layer builds.

#include "platform/wintypes.h"

class C3DTransformation;
class CModel;
class CNDAImage;

class CModelImageViewerFace {
public:
    // The image the window shows, or null.
    virtual CNDAImage* GetImage() = 0;
    // The experiment the window belongs to.
    virtual CModel* GetDocument() = 0;
    // Makes the window the application's active one; a window without activation does nothing.
    virtual void ActivateView() {}
    // The window's interaction: 0 its usual tools, 1 picking the line of a y-line selection. A window
    // without interactions of its own ignores it.
    virtual void SetInteractionMode(LONG /*mode*/) {}
    // The pane after the current one becomes current, the last wrapping to the first, and the window
    // redraws; a window without panes does nothing.
    virtual void SelectNextPane() {}
    // The window's scale bar is being placed.
    virtual bool IsScaleBarMode() const { return false; }
    // Makes sure the window's scale bar exists; false when it has none and can make none.
    virtual bool EnsureScaleBar() { return false; }
    // The view of the window's 3-D rendering takes a copy, without a refresh; a window without one
    // ignores it.
    virtual void Set3DTransformation(const C3DTransformation& /*transformation*/) {}

protected:
    ~CModelImageViewerFace() = default;
};
