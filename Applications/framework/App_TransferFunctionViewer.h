#pragma once
// The curve view of the grey-value tools as an observer of the application's subject: it watches the
// tool's main parameter (and optionally a third one and a list of curve colours), and the tools derive
// from it to turn their parameters into curves in OnUpdate.

#include "foundation/LObserver.h"
#include "shell/views/TransferFunctionViewer.h"

class CLSubject;

class CApp_TransferFunctionViewer : public CTransferFunctionViewer, public CLObserver {
public:
    explicit CApp_TransferFunctionViewer(QWidget* parent = nullptr);

    // Watches the curve id and each of the other two that is not 0.
    void SetParameterIds(uint32_t curveId, uint32_t colourListId = 0, uint32_t thirdId = 0);
    // Curve i takes the i-th colour of the list (0 when unreadable); only existing curves change, and
    // nothing without a list.
    void ApplyCurveColours();
    // Activates the observer and runs one update, as the window's creation does.
    void Start();

    uint32_t GetCurveParameterId() const { return m_curveId; }
    uint32_t GetThirdParameterId() const { return m_thirdId; }

protected:
    // The observed subject; null before the viewer is registered.
    CLSubject* Subject() const;
    // The curves are set: colours from the list, then a repaint.
    void FinishCurves();

private:
    uint32_t m_curveId = 0;
    uint32_t m_thirdId = 0;
    uint32_t m_colourListId = 0;
};
