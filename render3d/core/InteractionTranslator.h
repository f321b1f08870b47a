#pragma once
// The targets that interactors edit a view through: a reference-counted base that knows whether a drag
// is under way, and the one of the 3-D views, which hands out and takes the view's transformation.

#include "foundation/RefCount.h"
#include "render3d/core/Node3D.h"
#include "render3d/core/Transformation3D.h"

#include <cstdint>

class CInteractionTranslator : public CSelfDestruct {
public:
    // Set while a drag of the interactor is under way.
    virtual void SetInteractionActive(bool active) { m_interactionActive = active; }
    bool IsInteractionActive() const { return m_interactionActive; }

private:
    bool m_interactionActive = false;
};

class C3DInteractionTranslator : public CInteractionTranslator {
public:
    // The frame that a translator used on its own moves; not owned, none at first.
    void SetTargetFrame(C3DFrame* frame) { m_targetFrame = frame; }
    C3DFrame* GetTargetFrame() const { return m_targetFrame; }

    // The view's current transformation; the base has no view.
    virtual C3DTransformation* GetTransformation() { return nullptr; }
    // The target frame takes a copy; without one nothing happens.
    virtual void SetTransformation(const C3DTransformation& transformation) {
        if (m_targetFrame)
            m_targetFrame->SetTransformation(&transformation);
    }
    // What a drag does: 1 rotate about x and y, 2 about x, 3 about y, 4 pan, 5 zoom; other values
    // nothing.
    virtual int32_t GetNavigationMode() { return 1; }
    // The view shows the transformation it was given.
    virtual void Refresh() {}

private:
    C3DFrame* m_targetFrame = nullptr;
};
