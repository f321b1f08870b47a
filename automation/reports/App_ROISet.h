#pragma once
// A named group of regions that applications, wizards and automation clients hand around as one
// resource. Its subject holds one parameter per region ("ROI_1", "ROI_2", ...) whose value names the
// region in the ROI manager and carries its shape checksum, so that observers notice when a region
// is added, removed or reshaped.

#include "Applications/core/ResourceManager.h"
#include "foundation/LSubject.h"
#include "foundation/LValidObject.h"

#include <memory>
#include <vector>

class CROI;
class CROIContainer;

class CApp_ROISet : public CLValidObject<0> {
public:
    using SROIDescription = TCApp_ResourceManager<CROI>::SResourceDescription;

    // The number is the creator's own code, kept as it is.
    CApp_ROISet(const CString& name, int32_t number);
    CApp_ROISet(const CApp_ROISet&) = delete;
    CApp_ROISet& operator=(const CApp_ROISet&) = delete;
    // Unregisters every id the set ever published.
    ~CApp_ROISet() override;

    CString GetName() const { return m_name; }
    int32_t GetNumber() const { return m_number; }
    CROIContainer& GetROIContainer() { return *m_container; }
    const CLSubject& GetSubject() const { return m_subject; }

    // Fills the subject with the regions' parameters and takes them over into the set's own subject,
    // whose change counter advances only when a region was added, removed or reshaped.
    bool PublishROIs(CLSubject& subject);
    // Publishes and returns the own subject's change counter: the stamp word of a set's description.
    uint32_t GetChangeStamp();

private:
    // Position i keeps its id for the set's lifetime; ids are registered the first time a position
    // is published.
    std::vector<int32_t> m_resourceIds;
    std::unique_ptr<CROIContainer> m_container;
    CString m_name;
    int32_t m_number;
    CLSubject m_subject;
};

// The program-wide index of the ROI sets that applications hand around by id; a set deleted by its
// owner is dropped when looked up.
class CApp_ROISetManager : public TCApp_ResourceManager<CApp_ROISet> {
protected:
    bool IsValidResource(const CApp_ROISet* set) const override { return CApp_ROISet::IsValid(set); }
};

// Exists from first use on, for the life of the process.
CApp_ROISetManager& GetROISetManager();
// Fills the subject with the regions of the set published under the id; false when there is none.
bool GetROISetById(int32_t id, CLSubject& subject);
