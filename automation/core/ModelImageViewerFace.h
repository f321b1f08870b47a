#pragma once
// What the root and the documents need of an image window's model, which the window layer builds.

class CModel;
class CNDAImage;

class CModelImageViewerFace {
public:
    // The image the window shows, or null.
    virtual CNDAImage* GetImage() = 0;
    // The experiment the window belongs to.
    virtual CModel* GetDocument() = 0;

protected:
    ~CModelImageViewerFace() = default;
};
