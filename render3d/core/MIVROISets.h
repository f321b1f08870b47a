#pragma once
// The ROI sets of one image window's context, numbered 0 to 20; each set makes its ROI container on
// first use. Set 7 holds the window's line ROI, 17 the reference ROIs of levelling, 18 the rotation
// indicator, 20 the scale bar.

#include "roi/core/ROIContainer.h"

#include <memory>
#include <vector>

class CMIVROISet {
public:
    explicit CMIVROISet(int32_t number) : m_number(number) {}
    int32_t GetNumber() const { return m_number; }
    CROIContainer* GetContainer() {
        if (!m_container)
            m_container = std::make_unique<CROIContainer>();
        return m_container.get();
    }
    // 0 while the set has no container.
    uint32_t GetChecksum() const { return m_container ? m_container->GetChecksum() : 0; }

private:
    int32_t m_number;
    std::unique_ptr<CROIContainer> m_container;
};

class CMIVROISets {
public:
    static constexpr int32_t kLevelingSet = 17;
    static constexpr int32_t kSetCount = 21;

    CMIVROISet& CreateSet(int32_t number) {
        return *m_sets.emplace_back(std::make_unique<CMIVROISet>(number));
    }
    // Null for a number no set has.
    CMIVROISet* GetSet(int32_t number) {
        for (const std::unique_ptr<CMIVROISet>& set : m_sets)
            if (set->GetNumber() == number)
                return set.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<CMIVROISet>> m_sets;
};
