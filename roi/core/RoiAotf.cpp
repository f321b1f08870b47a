/*
 * Fills a region's three laser-line attachments from the settings of the installed instrument.
 * Both constructors end in InitAttachments, which collects the lines into three local maps, lets
 * values the region already holds replace them on request, and then stores the maps in the region.
 * The instrument is a single pointer shared by the whole process; while none is installed, the
 * maps start and stay empty.
 */
#include "roi/core/RoiAotf.h"

#include "roi/core/ROIAttachmentLaserLines.h"

#include <atomic>

namespace {

constexpr int32_t kSwitchedWavelength = 405;

// Not owned: Set only swaps the pointer, so an installed instrument has to stay alive until it is
// replaced or removed with null. The atomic covers the pointer, not the object behind it.
std::atomic<CRoiAotfInstrument*> s_instrument{nullptr};

// The region's values replace the instrument's for the lines both hold; lines only the region had go.
void KeepExisting(const CROI& region, CROIAttachmentLaserLines& lines, CROIAttachmentLaserLines&& existing) {
    // The type of the empty map passed in selects the kind of attachment. A region without that
    // kind keeps the instrument's values.
    if (!region.GetAttachment(existing))
        return;
    for (auto& [wavelength, value] : lines)
        if (const auto found = existing.find(wavelength); found != existing.end())
            value = found->second;
}

} // namespace

CRoiAotfInstrument* CRoiAotfInstrument::Get() {
    return s_instrument;
}

void CRoiAotfInstrument::Set(CRoiAotfInstrument* instrument) {
    s_instrument = instrument;
}

CRoiAotf::CRoiAotf() {
    InitAttachments(this, false);
}

CRoiAotf::CRoiAotf(const CROI& source, bool keepExisting) {
    // The copy comes first because it brings along the attachments whose values keepExisting
    // reads.
    source.CopyTo(*this);
    InitAttachments(this, keepExisting);
}

bool CRoiAotf::InitAttachments(CROI* region, bool keepExisting) {
    if (!region)
        return false;
    CROIAttachmentAOTF aotfLines;
    CROIAttachmentChaserAOTF chaserLines;
    CROIAttachmentWelvar welvarLines;
    if (const CRoiAotfInstrument* instrument = CRoiAotfInstrument::Get()) {
        for (const CRoiAotfInstrument::SAotf& aotf : instrument->GetAotfs()) {
            // Equal limits leave no intensity to set. In such an AOTF a 405 nm line is stored as 1
            // or 0 from the on/off flag, while a 488 nm line still gets its intensity.
            const bool switchOnly = aotf.intensityDevMax == aotf.intensityDevMin;
            for (const CRoiAotfInstrument::SLine& line : aotf.lines) {
                if (aotf.chaser)
                    chaserLines[line.wavelength] = line.intensity;
                else if (line.wavelength == kSwitchedWavelength && switchOnly)
                    aotfLines[line.wavelength] = instrument->IsSwitchedLineOn() ? 1 : 0;
                else
                    aotfLines[line.wavelength] = line.intensity;
            }
        }
        if (instrument->IsWelvarActive())
            for (const auto& [wavelength, value] : instrument->GetWelvarLines())
                welvarLines[wavelength] = value;
    }
    // Has to run before the maps are stored, since SetAttachment replaces the very values that are
    // read here.
    if (keepExisting) {
        KeepExisting(*region, aotfLines, CROIAttachmentAOTF());
        KeepExisting(*region, chaserLines, CROIAttachmentChaserAOTF());
        KeepExisting(*region, welvarLines, CROIAttachmentWelvar());
    }
    region->SetAttachment(aotfLines, true);
    region->SetAttachment(chaserLines, true);
    region->SetAttachment(welvarLines, true);
    return true;
}
