#pragma once
// The interactor of the 3-D views, named "3D": it works on its target, a 3-D interaction translator,
// and holds one reference to it.

#include "automation/core/Interactor.h"
#include "render3d/core/InteractionTranslator.h"

class C3DInteractor : public CInteractor {
public:
    C3DInteractor() : CInteractor(L"3D") {}
    ~C3DInteractor() override { SetTarget(nullptr); }

    C3DInteractionTranslator* GetTarget() const { return m_target; }
    // Takes a reference to a valid target, then releases the previous one.
    void SetTarget(C3DInteractionTranslator* target) {
        if (CLValidObject<1>::IsValid(target))
            target->AddRef();
        C3DInteractionTranslator* previous = m_target;
        m_target = target;
        if (previous)
            previous->Release();
    }

private:
    C3DInteractionTranslator* m_target = nullptr;
};
