/*
 * Runs the FRAP acquisition and, once it is over, tags the images so that the evaluation can find
 * them by measurement id and record id. OnEnter starts either the scanner's series scan or the
 * prepared job, as UsesSeriesScan decides from the record. OnLeave stops a scan that is being
 * abandoned, has the images tagged when going forward, and then puts lasers, regions and scan
 * modes back. Tagging comes in several forms, because the record's timing options decide whether
 * the result is one series or several images.
 */
#include "Applications/bleachwizards/App_WizSubValidator_FRAP.h"

#include "Applications/bleachwizards/FrapMeasurementTags.h"
#include "foundation/LErrorPtr.h"
#include "foundation/SystemUtilities.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolMultiDataTypes.h"
#include "imagetools/processing/NDILToolCPSeparation.h"
#include "jobs/scancore/ISAScanField.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"

#include <atomic>

namespace {

using E = SFrapParamIds;
namespace Tags = FrapMeasurementTags;
constexpr const wchar_t* kNotStartedKey = L"__FRAP_Error_ScanNotStarted";
constexpr const wchar_t* kSeriesName = L"FRAP Series";
constexpr int32_t kNewTarget = 2;

} // namespace

// In fast mode only the post-bleach extension calls for a job. Otherwise one series is enough when
// the intervals are equal and no format change is planned; for example, equal intervals with a
// format change run as a job. TagAcquisition has to branch on the same flags.
bool CApp_WizSubValidator_FRAP_ScanBleach::UsesSeriesScan() const {
    if (m_record.useFastAsCan)
        return !m_record.postBleachExtended;
    return m_record.allIntervalsEqual && !m_record.formatChangeJob;
}

// Refuses to enter without a scanner, which is why OnEnter uses it unchecked.
bool CApp_WizSubValidator_FRAP_ScanBleach::CanEnter() {
    // The FRAP job is built when the bleach step is left, after this question.
    if (m_scanner && (!UsesSeriesScan() || m_scanner->CanStartSeriesScan()))
        return true;
    ShowWarning(kNotStartedKey);
    return false;
}

// An exception from the scanner counts as a scan that did not start: the warning is shown and
// entering fails. The step waits for a scan only after a confirmed start, as otherwise no scan end
// would release it.
bool CApp_WizSubValidator_FRAP_ScanBleach::OnEnter() {
    m_started = false;
    try {
        m_scanner->EnableTimingError(false);
        m_started = UsesSeriesScan() ? m_scanner->StartSeriesScan() : m_scanner->StartJob(m_record.jobHandle);
    } catch (const CLErrorPtr&) {
        m_started = false;
    }
    if (m_started)
        SetWaitingForScan();
    else
        ShowWarning(kNotStartedKey);
    return m_started;
}

// The waiting state is cleared first, so it is gone even without a scanner. A scanner error ends
// the restoring early but does not keep the user on the step.
bool CApp_WizSubValidator_FRAP_ScanBleach::OnLeave(bool forward) {
    ClearWaitingForScan();
    m_started = false;
    if (!m_scanner)
        return true;
    try {
        if (!forward && m_scanner->IsScanRunning())
            m_scanner->StopScanning(0);
        m_scanner->SetZoomInValue(0);
        if (m_record.useRoiZoomIn) {
            m_scanner->SetScanRoiHoldMark(true);
            m_scanner->ZoomOutOfRoi();
            m_scanner->SetScanRoiHoldMark(false);
        }
        // Going back abandons the measurement, so its images stay untagged here.
        if (forward)
            TagAcquisition();
        // The lasers as the bleach page set them, the scan regions kept meanwhile.
        m_scanner->SetScanRoiHoldMark(true);
        m_record.bleachRoiSwitch->Execute(nullptr);
        m_scanner->SetScanRoiHoldMark(false);
        // Only these two options have the drawn regions put back from the record's saved copies.
        if (m_record.useRoiZoomIn || m_record.changeFormatOnBleaching)
            RestoreDrawnRegions();
        m_scanner->EnableRoiScan(false);
        m_scanner->SetFastMode(false);
        if (!m_scanner->IsFlyModeAvailable())
            m_scanner->SetScanDirection(1);
    } catch (const CLErrorPtr&) {
    }
    return true;
}

void CApp_WizSubValidator_FRAP_ScanBleach::TagAcquisition() {
    // This id serves the images of a job, which are looked up by it. A single series gets a new id
    // in TagActiveSeries instead.
    const CString id = Read<CString>(E::eCurrentMeasurementID);
    const auto find = [&](DWORD record) { return m_scanner->FindExperimentImage(Tags::kKind, id, record); };
    if (m_record.useFastAsCan) {
        if (!m_record.postBleachExtended) {
            if (CNDMultiDimImage* image = m_scanner->GetActiveImage())
                SeparateBleachChannels(image, L"Series");
            TagActiveSeries(kSeriesName);
            return;
        }
        const DWORD records[] = {Tags::eSingle, Tags::ePostBleach2, Tags::ePostBleach3};
        // The index also picks the series name, so the order of records must match seriesNames: 0
        // is eSingle, 1 is ePostBleach2 and 2 is ePostBleach3. The third is skipped when it was
        // planned with no frames.
        for (size_t series = 0; series < std::size(records); ++series) {
            const DWORD record = records[series];
            if (record == Tags::ePostBleach3 && m_record.frames[eFrapPostBleach3] == 0)
                break;
            CNDMultiDimImage* image = find(record);
            if (image == nullptr)
                break;
            // May point image at a replacement, so the tagging has to come after it; tags set
            // earlier would go to the image that was replaced.
            SeparateBleachChannels(image, m_record.seriesNames[series]);
            TagImage(image, CString(), record, id, true);
        }
        return;
    }
    if (m_record.allIntervalsEqual) {
        if (!m_record.formatChangeJob)
            TagActiveSeries(kSeriesName);
        return;
    }
    // The loop counts through the record ids from ePreBleach to ePostBleach3 and stops at the
    // first one that has no image.
    if (!m_record.firstThreeEqual) {
        // Separate series: each sub-series image takes its own count.
        for (DWORD record = Tags::ePreBleach; record <= Tags::ePostBleach3; ++record) {
            CNDMultiDimImage* image = find(record);
            if (image == nullptr)
                break;
            Tags::Tag(image, id, record, m_record.frames);
        }
        return;
    }
    // Combined series: the third post-bleach series is looked for on its own.
    for (DWORD record : {Tags::eSingle, Tags::ePostBleach2}) {
        CNDMultiDimImage* image = find(record);
        if (image == nullptr)
            break;
        TagImage(image, CString(), record, id, false);
    }
    if (CNDMultiDimImage* image = find(Tags::ePostBleach3))
        TagImage(image, CString(), Tags::ePostBleach3, id, false);
}

// Replaces a multi-channel image in the scanner by the first result of the channel separation. On
// success the caller's pointer is moved to the new image and must be used from then on; on
// failure, or with one channel or fewer, it returns false and the pointer is unchanged.
bool CApp_WizSubValidator_FRAP_ScanBleach::SeparateBleachChannels(CNDMultiDimImage*& image,
                                                                  const CString& name) {
    if (image == nullptr)
        return false;
    const CImageAnalyser analyser(image);
    std::pair<uint32_t, uint32_t> channels{};
    if (!analyser.IsImageValid() || !analyser.GetDimensionRange(NDKind::Channel, channels) ||
        channels.second <= 1)
        return false;
    CImageToolChannelSelection first;
    first.SetChannelFlag(1, true);
    CITDimensionList selection;
    selection.Add(first);
    CNDImageCollection source;
    source.Add(image);
    // The tool is given a pointer to this flag, so it is declared before the tool and outlives it.
    // It stays 0, so the run is not aborted.
    const std::atomic<uint32_t> neverAborted{0};
    CNDILToolCPSeparation separation;
    separation.SetSource(&source);
    separation.SetSelection(&selection);
    separation.SetAbortHandler(&neverAborted);
    if (!separation.Run(kNewTarget))
        return false;
    // The first result is taken over; the collection destroys the others.
    OwnedImage results = separation.TakeTarget();
    CNDImageCollection* collection = results ? results->AsImageCollection() : nullptr;
    if (collection == nullptr || collection->GetCount() == 0)
        return false;
    OwnedImage taken(collection->GetAt(0));
    // Has to happen before the collection is destroyed, or the image now owned by taken would be
    // destroyed with it.
    collection->RemoveAt(0);
    results.reset();
    if (!taken)
        return false;
    CNDMultiDimImage* held = m_scanner->ReplaceImage(*image, std::move(taken), name);
    if (held == nullptr)
        return false;
    image = held;
    return true;
}

// Gives the viewer clones, so the record keeps its own regions, and then refills the record from
// the scanner. The old saved regions may be deleted only after the loop that clones them.
void CApp_WizSubValidator_FRAP_ScanBleach::RestoreDrawnRegions() {
    m_scanner->ClearBleachRegions();
    for (const CROI* region : *m_record.savedRois)
        if (std::unique_ptr<CROI> copy = region->Clone())
            m_scanner->AddBleachRegion(std::move(copy));
    m_record.savedRois->DeleteAll();
    m_scanner->CopyBleachRegions(*m_record.savedRois);
}

// Returns the new name, or an empty string when nothing was renamed or the tagging failed; after a
// failure nothing further is written. Leaving noBleachChannels empty writes no such tag, which the
// evaluation reads like 0.
CString CApp_WizSubValidator_FRAP_ScanBleach::TagImage(CNDMultiDimImage* image, const CString& name,
                                                       DWORD recordId, const CString& measurementId,
                                                       std::optional<bool> noBleachChannels) {
    if (image == nullptr || !Tags::Tag(image, measurementId, recordId, m_record.frames))
        return CString();
    if (noBleachChannels)
        Tags::SetCount(image, Tags::kNoBleachChannels, *noBleachChannels ? 1 : 0);
    CString renamed;
    if (!name.IsEmpty()) {
        const CString current = image->GetName();
        // Only names beginning with Series are replaced: Series012 becomes FRAP Series, while Cell
        // 3 stays. The renaming acts on the active image, so a name may be passed only when image
        // is the active one.
        renamed = m_scanner->RenameActiveImage(current.Left(6) == L"Series" ? name : current);
    }
    image->WriteHardwareSettings();
    return renamed;
}

// Starts a new measurement id and publishes it before tagging, so the parameter and the image's
// tag agree. Without an active image or an id, nothing is written.
CString CApp_WizSubValidator_FRAP_ScanBleach::TagActiveSeries(const CString& name) {
    CNDMultiDimImage* image = m_scanner->GetActiveImage();
    CString measurementId;
    if (image == nullptr || !CreateUniqueID(measurementId))
        return CString();
    Write(E::eCurrentMeasurementID, measurementId);
    return TagImage(image, name, Tags::eSingle, measurementId,
                    m_record.useFastAsCan ? std::optional<bool>(true) : std::nullopt);
}
