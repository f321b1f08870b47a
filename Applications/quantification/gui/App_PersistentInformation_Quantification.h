#pragma once
// What a quantification kind remembers for the run of the program: the values of its window's
// parameters and the ROIs drawn when the last window of the kind closed. A new window of the kind
// starts from them; its own ROIs stay and the saved ones are added to them.

#include "Applications/core/App_PersistentInformation.h"
#include "Applications/core/QuantSettings.h"
#include "foundation/LSubjectOwner.h"

#include <memory>
#include <vector>

class CROI;

class CApp_PersistentInformation_Quantification : public CApp_PersistentInformation, public CLSubjectOwner {
public:
    explicit CApp_PersistentInformation_Quantification(const CString& name);
    ~CApp_PersistentInformation_Quantification() override;

    // Takes the application's values and a copy of its ROI set's ROIs.
    void Save(CLSubject& application);
    // Nothing before the first save.
    void Restore(CLSubject& application);

    bool HasData() const { return m_hasData; }
    const SApp_QuantParamIDs& GetIds() const { return m_ids; }
    size_t GetSavedROICount() const { return m_rois.size(); }

private:
    void Transfer(CLSubject& application, bool restoring);

    SApp_QuantParamIDs m_ids;
    bool m_hasData = false;
    std::vector<std::unique_ptr<CROI>> m_rois;
};
