#pragma once
// What the workspace knows of the window model of an annotation page: that it is one, and how it
// becomes the application's active window. The model lives above the workspace.

class CAnnotationViewerFace {
public:
    virtual void ActivateView() = 0;

protected:
    ~CAnnotationViewerFace() = default;
};
