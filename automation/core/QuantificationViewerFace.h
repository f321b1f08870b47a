#pragma once
// What the workspace knows of an image window's quantification model: that it is one, so that it gets
// a quantification window. The model lives above the workspace.

class CQuantificationViewerFace {
protected:
    ~CQuantificationViewerFace() = default;
};
