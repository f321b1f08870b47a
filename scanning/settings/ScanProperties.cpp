/*
 * Checks and announces changes of the scan properties and exchanges them with a versioned archive.
 * One Serialize serves both directions, so the order of its calls is the archive's layout. Loading
 * publishes no TM_SCN_UpdateProperties from here.
 */
#include "scanning/settings/ScanProperties.h"

#include "platform/classlib/Archive.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/settings/ScanSettingsMessages.h"

#include <utility>

IMPLEMENT_SERIAL(CScanProperties, CObject, 1)

namespace {

constexpr LONG kArchiveVersion = 1008;

bool IsValidAspectRatio(LONG ratio) {
    return ratio >= 1;
}
bool IsValidOversampling(float factor) {
    return factor > 0.0f;
}

// A bool is a 32-bit word; any word but 0 reads as true.
void Exchange(CArchive& archive, bool& value) {
    if (archive.IsStoring()) {
        archive << LONG(value ? 1 : 0);
        return;
    }
    LONG word = 0;
    archive >> word;
    value = word != 0;
}

// For a bool the overload above is chosen, as a plain function wins over an equally good template.
template <typename Number> void Exchange(CArchive& archive, Number& value) {
    if (archive.IsStoring())
        archive << value;
    else
        archive >> value;
}

} // namespace

void CScanProperties::SetCareAspect(bool care) {
    // The exchange stores the new value before the message goes out, so subscribers that read the
    // property see the new state.
    if (std::exchange(bCareAspect, care) != care)
        PublishUpdate();
}

bool CScanProperties::SetAspectRatio(LONG ratio) {
    if (!IsValidAspectRatio(ratio))
        return false;
    if (std::exchange(m_nAspectRatio, ratio) != ratio)
        PublishUpdate();
    return true;
}

void CScanProperties::SetChangeFormatZoomIn(bool change) {
    if (std::exchange(bChangeFormatZoomIn, change) != change)
        PublishUpdate();
}

bool CScanProperties::SetOversamplingStepSizer(float factor) {
    if (!IsValidOversampling(factor))
        return false;
    m_fOversamplingStepSizer = factor;
    return true;
}

void CScanProperties::PublishUpdate() {
    PublishNew(new TM_SCN_UpdateProperties);
}

void CScanProperties::Serialize(CArchive& archive) {
    // Storing writes this value and therefore passes all the version checks below; loading
    // overwrites it with the archive's version. A new field belongs at the end, behind a check for
    // the next version.
    LONG version = kArchiveVersion;
    Exchange(archive, version);
    Exchange(archive, nPanePercentage);
    Exchange(archive, bCareAspect);
    // Read into a local first, so that a ratio below 1 in the archive leaves the member as it was.
    LONG aspectRatio = m_nAspectRatio;
    Exchange(archive, aspectRatio);
    if (IsValidAspectRatio(aspectRatio))
        m_nAspectRatio = aspectRatio;
    Exchange(archive, bZoom0_7);
    // Written as 0 and dropped on reading; it holds a place in the layout, and without it the
    // later fields would shift.
    LONG reserved = 0;
    Exchange(archive, reserved);
    if (version >= 1001)
        Exchange(archive, bStayAtLastSection);
    if (version >= 1002)
        SerializeBurstBlock(archive);
    if (version >= 1003)
        Exchange(archive, bFastExecution);
    if (version >= 1004)
        Exchange(archive, bTimingError);
    if (version >= 1005)
        Exchange(archive, bLineAverageCont);
    if (version >= 1006) {
        float oversampling = m_fOversamplingStepSizer;
        Exchange(archive, oversampling);
        SetOversamplingStepSizer(oversampling);
    }
    if (version >= 1007)
        Exchange(archive, bChangeFormatZoomIn);
    if (version >= 1008)
        Exchange(archive, bAutoUVScanFieldRotation);
}

void CScanProperties::SerializeBurstBlock(CArchive& archive) {
    if (m_burst) {
        m_burst->Serialize(archive);
        return;
    }
    // The block lies in the middle of the archive, so a temporary configurator writes or consumes
    // it; skipping it would misplace the fields that follow.
    CBurstConfigurator withoutInterface;
    withoutInterface.Serialize(archive);
}
