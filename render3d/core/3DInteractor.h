#pragma once
// The interactor of the 3-D views, named "3D": a left-button drag turns, pans or zooms the view
// transformation as the target's navigation mode says, the wheel zooms. It works on its target, a 3-D
// interaction translator, which hands out the view's transformation and takes every new one; the
// interactor holds one reference to it.

#include "automation/core/Interactor.h"
#include "render3d/core/InteractionTranslator.h"
#include "render3d/core/Transformation3D.h"

#include <cstdint>

class C3DInteractor : public CInteractor {
public:
    C3DInteractor() : CInteractor(L"3D") {}
    ~C3DInteractor() override { SetTarget(nullptr); }

    // Any translator is kept, but only a 3-D one is worked on.
    CInteractionTranslator* GetTarget() const { return m_target; }
    // Takes a reference to a valid target, then releases the previous one.
    void SetTarget(CInteractionTranslator* target);

    // Starts a drag while the target is a 3-D translator and the view takes the mouse.
    bool OnLButtonDown(QWidget* view, const RECT& rect, UINT flags, POINT point) override;
    bool OnMouseMove(QWidget* view, const RECT& rect, UINT flags, POINT point) override;
    bool OnLButtonUp(QWidget* view, const RECT& rect, UINT flags, POINT point) override;
    // Zooms by -0.01 per notch of 120; always handled.
    bool OnMouseWheel(QWidget* view, const RECT& rect, UINT flags, DWORD delta, POINT point) override;

private:
    enum DragMode : int32_t { kIdle = 0, kRotateXY = 1, kRotateX = 2, kRotateY = 3, kPan = 4, kZoom = 5 };

    C3DInteractionTranslator* Target3D() const;
    void ApplyMotion(UINT flags, POINT point);
    // The target takes the current transformation and the view shows it.
    void Hand(C3DInteractionTranslator& target, QWidget* view);

    int32_t m_dragMode = kIdle;
    POINT m_press{0, 0};
    // 0 none; with Shift +40 while horizontal motion is locked in, -40 vertical: the axis chosen last
    // keeps a margin of 80 pixels.
    int32_t m_axisLock = 0;
    POINT m_last{-1, -1};
    float m_panLimits[3] = {15.0f, 15.0f, 15.0f};
    C3DTransformation m_current;
    C3DTransformation m_start;
    CInteractionTranslator* m_target = nullptr;
};
