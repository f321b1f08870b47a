/*
 * Runs one change of the instrument setting as an inter-scan action, with two borrowed pointers
 * that clones share.
 */
#include "jobs/scancore/ISAChangeSetting.h"

#include "scanning/core/SequenceConfiguration.h"

void CISAChangeSetting::SetChangeSetting(CSequenceConfiguration* configuration,
                                         const CInstrumentSettingsMask* mask) {
    m_configuration = configuration;
    m_mask = mask;
}

std::unique_ptr<CNDInterScanActionBase> CISAChangeSetting::Clone() const {
    return std::make_unique<CISAChangeSetting>(*this);
}

bool CISAChangeSetting::Execute(void* /*context*/) {
    if (!m_configuration || !m_mask)
        return true;
    // The name goes out before the devices change, so subscribers have it even when Apply throws.
    PublishNew(new TM_SCN_IPSNameChanged(m_configuration->GetName()));
    m_configuration->Apply(*m_mask);
    return true;
}
