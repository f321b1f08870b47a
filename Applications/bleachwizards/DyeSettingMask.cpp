/*
 * Keeps a single settings mask and switches groups in it on request, so a reference from Get
 * changes with the next call and ends with this object.
 */
#include "Applications/bleachwizards/DyeSettingMask.h"

#include "jobs/core/InstrumentSettingsMask.h"

#include <array>

namespace {

constexpr int kLambdaConfig = 7000;
// The groups of the scan's geometry, detection and averaging that only a full dye setting applies.
constexpr std::array<int, 15> kFullDyeGroups{5000,  10000, 11000, 19000, 20000, 21000, 12000, 24000,
                                             13000, 22000, 27000, 15500, 16000, 18000, 8000};
constexpr int kGalvoZoom = 20000;

} // namespace

CDyeSettingMask::CDyeSettingMask() : m_mask(std::make_unique<CInstrumentSettingsMask>()) {
    m_mask->Initialize();
    m_mask->SetGroup(kLambdaConfig, false);
}

CDyeSettingMask::~CDyeSettingMask() = default;

const CInstrumentSettingsMask& CDyeSettingMask::Get(bool full, bool entered) {
    // m_full starts true, so a first full request leaves these groups as the constructor set them.
    if (full != m_full) {
        for (int group : kFullDyeGroups)
            m_mask->SetGroup(group, full);
        m_full = full;
    }
    // Has to follow the loop, which also writes group 20000: a reduced request turns it back on
    // until entered is true.
    m_mask->SetGroup(kGalvoZoom, !(entered && !full));
    return *m_mask;
}
