#pragma once
// The tracker of a picture on an annotation page: dragged by a corner it keeps the picture's aspect
// ratio, by a side it lets the ratio change.

#include "foundation/gui/RectTracker.h"

class CAnnotationTracker : public CRectTracker {
public:
    using CRectTracker::CRectTracker;

    void AdjustRect(int handle, RECT& rect) override;

    bool m_keepAspect = false;
    // Width over height.
    double m_aspectRatio = 1.0;
};
