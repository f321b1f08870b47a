#pragma once
// The targets that interactors edit a view through: a reference-counted base that knows whether a drag
// is under way, and the one of the 3-D views, which hands out and takes the view's transformation.

#include "foundation/RefCount.h"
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
    // The view's current transformation; the base has no view.
    virtual C3DTransformation* GetTransformation() { return nullptr; }
    virtual void SetTransformation(const C3DTransformation& /*transformation*/) {}
    // What a drag does: 1 rotate about x and y, 2 about x, 3 about y, 4 pan, 5 zoom; other values
    // nothing.
    virtual int32_t GetNavigationMode() { return 1; }
    // The view shows the transformation it was given.
    virtual void Refresh() {}
};
