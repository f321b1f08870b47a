#pragma once
// What the workspace knows of an image window's quantification model: that it is one, so that it gets
// a quantification window, and the image window it quantifies. The model lives above the workspace.

class CModel;

class CQuantificationViewerFace {
public:
    // The image window's model; null when it has none.
    virtual CModel* GetQuantifiedViewer() const { return nullptr; }

protected:
    ~CQuantificationViewerFace() = default;
};
