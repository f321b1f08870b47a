#pragma once
// Relays the end of an FCS run (TM_Fcs, published on the run's thread) to the FCS application's settings
// on the GUI thread: the completion parameter becomes 2, so that the application's observers see the end
// of the run like any other settings change.

#include "foundation/LObserver.h"
#include "foundation/LSubscriber.h"

class CApp_FcsCtrl : public CLSubscriber, public CLObserver {
public:
    static constexpr int kRunFinished = 2;

    explicit CApp_FcsCtrl(uint32_t parameterId);
    ~CApp_FcsCtrl() override;

    void SetParameterID(uint32_t id);
    uint32_t GetParameterID() const { return m_parameterId; }

    void OnMessage(CLSubscriptive* message) override;
    // The relay only writes the parameter.
    void OnUpdate(const std::vector<uint32_t>& /*changedIds*/) override {}

private:
    uint32_t m_parameterId;
};
