#pragma once
// Drags the cross of the orthogonal sections: a slow long move only moves a cross drawn in XOR over the
// pane, every other move and the release set the section position from the point.

#include "automation/core/Interactor.h"

#include <cstdint>
#include <functional>

class CMIVInteractionModel;
class CMIVPane;

class CMIVOrthoInteractor : public CInteractor {
public:
    // Milliseconds of a monotonic clock.
    using TickSource = std::function<uint32_t()>;

    CMIVOrthoInteractor() : CInteractor(L"") {}

    void SetModel(CMIVInteractionModel* model) { m_model = model; }
    void SetPane(CMIVPane* pane) { m_pane = pane; }

    bool OnLButtonDown(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    bool OnMouseMove(QWidget* window, const RECT& rect, UINT flags, POINT point) override;
    bool OnLButtonUp(QWidget* window, const RECT& rect, UINT flags, POINT point) override;

    // The clock of every instance; null restores the steady clock. Returns the previous one.
    static TickSource SetTickSource(TickSource source);

    // A move at least this long and no faster only moves the drawn cross.
    static constexpr double kPreviewDistance = 200.0;
    static constexpr double kPreviewSpeed = 150.0;

private:
    static constexpr int32_t kNoCross = 100000;

    void DrawCross(const RECT& rect, POINT point);
    // Stores the section position of the point in the display state; false when the point lies outside
    // the pane's image.
    bool StorePosition(const RECT& rect, POINT point);

    bool m_dragging = false;
    uint32_t m_lastTick = 0;
    POINT m_lastCross{kNoCross, kNoCross};
    CMIVInteractionModel* m_model = nullptr;
    CMIVPane* m_pane = nullptr;
};
