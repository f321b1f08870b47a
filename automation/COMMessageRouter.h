#pragma once
// While client sinks are advised, turns bus messages into the application's events: frame and panel
// events at once, scan values as nodes of the "Scanner" branch of the server-node tree, and small
// changes as generic messages that the decoupler batches with the node changes.

#include "automation/GenericMessageDecoupler.h"
#include "automation/VirtualAOTFList.h"
#include "automation/VirtualHWNode.h"
#include "devices/framework/ServerNode.h"
#include "foundation/LSubscriber.h"

#include <memory>

class CAotfModelsFace;
class CModelApplication;

class CCOMMessageRouter : public CLSubscriber {
public:
    // Adds the Scanner branch, and the AOTFs' branch when there are AOTF models (null: none), below the
    // server-node root. Made on the GUI thread for the first advised sink.
    CCOMMessageRouter(CModelApplication& application, CAotfModelsFace* aotfs);
    // Takes the branches out of the tree again.
    ~CCOMMessageRouter() override;

    // Counts the advised sinks that share this router; true while some remain.
    void AddSink() { ++m_nAdvised; }
    bool RemoveSink() { return --m_nAdvised > 0; }

    void OnMessage(CLSubscriptive* message) override;

private:
    CModelApplication& m_application;
    LONG m_nAdvised = 1;
    CVirtualHWNode m_scannerWatcher;
    CServerNodeRef m_frameNumber;
    CServerNodeRef m_scanState;
    CServerNodeRef m_currentCoord;
    CServerNodeRef m_currentScanImageID;
    std::unique_ptr<CVirtualAOTFList> m_pAotfs;
    std::unique_ptr<CGenericMessageDecoupler> m_pDecoupler;
};
