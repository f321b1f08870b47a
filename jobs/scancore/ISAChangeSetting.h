#pragma once
// Switches the instrument to one sequence of a sequential scan between two scans of a series.

#include "foundation/LPublisher.h"
#include "foundation/LSubscriptive.h"
#include "imagemodel/NDInterScanActions.h"
#include "platform/classlib/CString.h"

class CInstrumentSettingsMask;
class CSequenceConfiguration;

// The name of the instrument parameter setting now in force.
class TM_SCN_IPSNameChanged : public CLSubscriptive {
public:
    explicit TM_SCN_IPSNameChanged(const CString& name) : m_name(name) {}
    const CString& GetName() const { return m_name; }

private:
    CString m_name;
};

class CISAChangeSetting : public CNDInterScanActionBase, public CLPublisher {
public:
    // Both stay the caller's and must outlive the action and its clones, which share them.
    void SetChangeSetting(CSequenceConfiguration* configuration, const CInstrumentSettingsMask* mask);

    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    // Announces the configuration's name, then applies it under the mask; errors pass on. True, and
    // nothing done, while no configuration is set.
    bool Execute(void* context) override;

private:
    CSequenceConfiguration* m_configuration = nullptr;
    const CInstrumentSettingsMask* m_mask = nullptr;
};
