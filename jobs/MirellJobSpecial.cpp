/*
 * Drives the shared scan engine for three purposes: a scan that also fills a spectrum image, a run
 * through a prepared list of images, and single scans repeated until told to stop. Run sets the
 * scan mode before a scan starts and blocks its thread until that scan has ended, through the
 * job's own event or WaitForScanEnd. The list job is filled first through its Add methods; its Run
 * then matches images, frame times, actions and transfers by one running index. The stop flags are
 * atomic and read between scans, so another thread can end the loops.
 */
#include "jobs/MirellJobSpecial.h"

#include "automation/core/MirellExperiment.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LVariant.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDInterScanActions.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "jobs/ScanJobEngine.h"
#include "jobs/core/ScanModes.h"
#include "platform/com/OleVariant.h"

#include <algorithm>

namespace {

constexpr LONG kContinuousMode = 1;
constexpr LONG kSingleMode = 2;
constexpr LONG kSeriesMode = 3;
// What the engine is told of each image of the series: the last one ends it.
constexpr LONG kSeriesCallMode = 1;
constexpr LONG kLastImageVariant = 2;
constexpr LONG kFurtherImageVariant = 3;

} // namespace

CMirellJobEMSpectrumAnalyser::CMirellJobEMSpectrumAnalyser(LONG number)
    : CMirellJobScan(number, L"JOB_EM_Spectrum_Analyser") {}

// Defined here because the image type is complete in this place, which the unique_ptr member needs
// to delete it.
CMirellJobEMSpectrumAnalyser::~CMirellJobEMSpectrumAnalyser() = default;

// The old image goes first, so GetSpectrumImage gives null after a failed preparation, not the
// result of an earlier run. The new one reaches the member only once its description and data are
// in place.
bool CMirellJobEMSpectrumAnalyser::PrepareSpectrumImage() {
    const SScanModes mode(L"\u03bb", {NDKind::Lambda});
    m_spectrumImage.reset();
    const std::unique_ptr<CNDImageDescription> description = Engine().DescribeImage(mode);
    if (!description)
        return false;
    auto image = std::make_unique<CNDMultiDimImage>();
    try {
        if (!image->SetDescription(*description))
            return false;
        image->SetNameAndComment(L"EMSpectrumAnalyser", L"");
        if (!image->CreateData())
            return false;
    } catch (const CLErrorPtr&) {
        return false;
    }
    m_spectrumImage = std::move(image);
    return true;
}

bool CMirellJobEMSpectrumAnalyser::Run() {
    CScanJobEngine& engine = Engine();
    if (!engine.IsSpectrumAnalyzerAvailable() || !GetExperiment() || !PrepareSpectrumImage()) {
        PublishJobsFinished();
        return false;
    }
    engine.SetSpectrumTarget(true, m_spectrumImage.get());
    engine.SetScanMode(m_bContinuous ? kContinuousMode : kSingleMode);
    // Reset before the start: an event left set by an earlier run would end the wait at once, and
    // a reset after the start could wipe out the signal of a short scan.
    m_completion.Reset();
    // A scan that never started never sets the event.
    if (DoScan(&m_completion))
        m_completion.Wait();
    PublishJobsFinished();
    return true;
}

CMirellJobFastScanMultiSeries::CMirellJobFastScanMultiSeries(LONG number)
    : CMirellJobScan(number, L"JOB_FAST_SCAN_MULTI_SERIES") {}

CMirellJobFastScanMultiSeries::~CMirellJobFastScanMultiSeries() = default;

// The plain name must be set before PrepareNamedImage, which extends it to a free one. On failure
// the local pointer deletes the image; on success the returned address stays valid while
// m_prepared grows, as the vector moves the owners and not the images.
CNDMultiDimImage* CMirellJobFastScanMultiSeries::PrepareImage(const CString& name) {
    if (!GetExperiment())
        return nullptr;
    auto image = std::make_unique<CNDMultiDimImage>();
    image->SetNameAndComment(name, L"");
    if (!PrepareNamedImage(image.get()))
        return nullptr;
    m_prepared.push_back(std::move(image));
    return m_prepared.back().get();
}

bool CMirellJobFastScanMultiSeries::AddImage(CNDMultiDimImage* image) {
    if (!image)
        return false;
    m_images.push_back(image);
    return true;
}

// Times pair with images by index; an image beyond the last time gets no SetTimeBetweenFrames
// call.
bool CMirellJobFastScanMultiSeries::AddFrameTime(const SYSTEMTIME& time) {
    m_frameTimes.push_back(time);
    return true;
}

// Inserts before the first entry of a greater position: into 1, 3, 3 a new 2 goes before the first
// 3 and a new 3 goes to the end. RunActionsAt and HandOverTransfersAt rely on this order.
template <class Entry>
void CMirellJobFastScanMultiSeries::InsertByPosition(std::vector<Entry>& entries, Entry entry) {
    const auto later = std::find_if(entries.begin(), entries.end(),
                                    [&entry](const Entry& other) { return other.position > entry.position; });
    entries.insert(later, std::move(entry));
}

bool CMirellJobFastScanMultiSeries::AddAction(const CNDInterScanActionBase* action, LONG position) {
    // The run counts images from 0, so position 1 lies before the second image. Position 0 is
    // refused here, while AddTransfer accepts it for the first image.
    if (position < 1 || !action)
        return false;
    InsertByPosition(m_actions, SISAAction{position, action->Clone()});
    return true;
}

bool CMirellJobFastScanMultiSeries::AddTransfer(DWORD value, const CNDInterScanActionBase* action,
                                                LONG position) {
    if (value == 0 || !action || position < 0)
        return false;
    InsertByPosition(m_transfers, STransferISA{position, value, action->Clone()});
    return true;
}

bool CMirellJobFastScanMultiSeries::Clear() {
    m_images.clear();
    m_prepared.clear();
    m_frameTimes.clear();
    m_actions.clear();
    m_transfers.clear();
    m_nextAction = 0;
    return false;
}

// Needs sorted entries and rising positions. With actions at 1, 1 and 4, position 0 runs nothing,
// position 1 runs two, and the index then rests at 2 until position 4.
void CMirellJobFastScanMultiSeries::RunActionsAt(LONG position) {
    for (; m_nextAction < m_actions.size() && m_actions[m_nextAction].position == position; ++m_nextAction) {
        // No series coordinate applies between these scans.
        m_actions[m_nextAction].action->Execute(nullptr);
        m_actions[m_nextAction].action.reset();
    }
}

// Erases what it hands over, so the front entry is the next one due; the action's copy passes to
// the engine.
void CMirellJobFastScanMultiSeries::HandOverTransfersAt(LONG position) {
    while (!m_transfers.empty() && m_transfers.front().position == position) {
        Engine().AddTransfer(m_transfers.front().value, std::move(m_transfers.front().action));
        m_transfers.erase(m_transfers.begin());
    }
}

bool CMirellJobFastScanMultiSeries::Run() {
    // A request left from an earlier run would end this one after its first image.
    m_bStop = false;
    if (!GetExperiment()) {
        PublishJobsFinished();
        return true;
    }
    CScanJobEngine& engine = Engine();
    size_t scanned = 0;
    bool stopped = false;
    while (scanned < m_images.size() && !stopped) {
        const LONG position = LONG(scanned);
        RunActionsAt(position);
        HandOverTransfersAt(position);
        engine.SetScanMode(kSeriesMode);
        if (scanned < m_frameTimes.size())
            engine.SetTimeBetweenFrames(m_frameTimes[scanned]);
        m_completion.Reset();
        const bool last = scanned + 1 == m_images.size();
        // The scan hands the image to the experiment, which holds it from then on.
        for (std::unique_ptr<CNDMultiDimImage>& prepared : m_prepared)
            if (prepared.get() == m_images[scanned])
                static_cast<void>(prepared.release());
        // Drops the slots emptied by the release above, which keeps the job from deleting an image
        // that the experiment holds.
        std::erase(m_prepared, nullptr);
        ScanIntoImage(m_images[scanned], &m_completion, kSeriesCallMode,
                      last ? kLastImageVariant : kFurtherImageVariant);
        m_completion.Wait();
        ++scanned;
        // Read after the wait, so a request made during a scan lets that image finish.
        stopped = m_bStop;
    }
    if (stopped)
        for (size_t i = scanned; i < m_images.size(); ++i)
            engine.ReleaseImage(m_images[i]);
    PublishJobsFinished();
    return true;
}

void CMirellJobUbiqScan::SetExperimentInformation(const CString& name, const CString& text, DWORD id) {
    m_infoName = name;
    m_infoText = text;
    m_infoId = id;
}

CString CMirellJobUbiqScan::GetNextImageName(LONG number) {
    CString name;
    // At least two digits: 7 gives FRET_SE_07, 123 gives FRET_SE_123.
    name.Format(L"FRET_SE_%.2d", number);
    return name;
}

bool CMirellJobUbiqScan::ScanOnce(LONG mode) {
    Engine().SetScanMode(mode);
    if (!DoScan(nullptr))
        return false;
    // Without an event DoScan does not tell when the scan ends, but it has already added the
    // target image, so the newest image can be annotated while it is still being scanned.
    AnnotateNewestImage();
    return true;
}

void CMirellJobUbiqScan::AnnotateNewestImage() {
    CNDImageCollection& collection = *GetExperiment()->GetImageCollection();
    if (collection.GetCount() == 0)
        return;
    const auto* image = dynamic_cast<CNDMultiDimImage*>(collection.GetAt(collection.GetCount() - 1));
    if (!image || !CImageAnalyser(image).IsImageValid())
        return;
    CNDImageDescription& description = *image->GetDescription();
    CString name;
    CString text;
    DWORD id = 0;
    // An image that already carries experiment information is neither changed nor counted again.
    if (description.GetExperimentInformation(name, text, id))
        return;
    description.SetExperimentInformation(m_infoName, m_infoText, m_infoId);
    ++m_imageCounter;
    const CLVariant counter(m_imageCounter);
    // Name 0 belongs to the counter, which starts at 0 for the first image of a run, so value i
    // goes under name i + 1 and the six values use names 1 to 6.
    description.SetExperimentParameter(m_valueNames[0], &counter, L"", 0);
    for (size_t i = 0; i < kValueCount; ++i) {
        const COleVariant value(m_values[i]);
        description.SetExperimentParameter(m_valueNames[i + 1], &value, L"", 0);
    }
}

bool CMirellJobUbiqScan::Run() {
    m_imageCounter = -1;
    m_bDone = false;
    CScanJobEngine& engine = Engine();
    engine.SetScanMode(kSingleMode);
    if (!GetExperiment() || !engine.CanScan(kSingleMode))
        return true;
    if (engine.GetScanState() == kContinuousMode)
        engine.StopScan(false);
    while (!m_bDone) {
        if (!ScanOnce(kSingleMode))
            m_bDone = true;
        WaitForScanEnd();
    }
    WaitForScanEnd();
    PublishJobsFinished();
    return true;
}

void CMirellJobUbiqScan::Stop(bool keepData) {
    // The flag comes first: otherwise the loop could wake from the stopped scan and start another
    // before it sees the flag.
    m_bDone = true;
    CMirellJobScan::Stop(keepData);
}
