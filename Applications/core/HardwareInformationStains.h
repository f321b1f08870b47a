#pragma once
// The catalogue of known stains: named objects, owned by the catalogue, in the order they were added.
// As the stain database it answers the emission spectrum of a stain of that name: one of its own
// entries, else a stain device of the hardware tree.

#include "Applications/core/HardwareInformation.h"
#include "devices/framework/Device.h"

#include <memory>
#include <vector>

class CHardwareInformationStains : public CHardwareInformation {
public:
    void Add(std::unique_ptr<CBase> stain) { m_stains.push_back(std::move(stain)); }
    int32_t GetCount() const { return int32_t(m_stains.size()); }
    CBase* GetAt(int32_t index) const {
        return index >= 0 && index < GetCount() ? m_stains[size_t(index)].get() : nullptr;
    }
    // The index of the first stain of that name; -1 for none.
    int32_t FindStainByName(const CString& name) const {
        for (size_t i = 0; i < m_stains.size(); ++i) {
            if (m_stains[i]->GetName() == name)
                return int32_t(i);
        }
        return -1;
    }
    // The first stain of that name (names compare case-sensitively), the catalogue's entries before the
    // tree's stains in tree order; an entry that is no stain device has no spectrum and appends nothing.
    bool GetStainSpectrum(std::vector<SStainSpectrumPoint>& points, const CString& name) const override;

private:
    std::vector<std::unique_ptr<CBase>> m_stains;
};
