#pragma once
// The named ROI sets of one experiment, and the bus message that the collection changed, which the
// automatic ROI-set name lists of the image-tool dialogs follow. The layers below see only the
// message; the collection's code lives with the reports (automation/reports).

#include "foundation/LSubscriptive.h"
#include "foundation/LValidObject.h"
#include "platform/classlib/CString.h"

#include <map>
#include <vector>

class CApp_ROISet;

class CApp_ROISets : public CLValidObject<0> {
public:
    // Says only that the collection of some experiment changed.
    class TM_ROISetsChanged : public CLSubscriptive {};

    CApp_ROISets() = default;
    CApp_ROISets(const CApp_ROISets&) = delete;
    CApp_ROISets& operator=(const CApp_ROISets&) = delete;
    // Deletes every set that is still valid.
    ~CApp_ROISets() override;

    // Under a unique form of the name; publishes the change.
    CApp_ROISet* AddROISet(const CString& name, int32_t number);
    // Null when there is none; a set deleted elsewhere is dropped here (and the change published).
    CApp_ROISet* GetROISet(const CString& name);
    // Deletes the set and publishes the change; a name that no set has does nothing.
    void RemoveROISet(const CString& name);
    // In the order the sets were added.
    std::vector<CString> GetNames() const { return m_names; }
    // The name itself when free, else the first free of name_00, name_01, ...
    CString MakeUniqueName(const CString& name) const;

private:
    // Raw, because a set may be deleted by another owner; the validity mark tells.
    std::map<CString, CApp_ROISet*> m_sets;
    std::vector<CString> m_names;
};
