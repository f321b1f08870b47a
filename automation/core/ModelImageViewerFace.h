#pragma once
// What the root, the documents and the workspace need of an image window's model, which the window
// layer builds.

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

protected:
    ~CModelImageViewerFace() = default;
};
