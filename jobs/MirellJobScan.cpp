#include "jobs/MirellJobScan.h"

#include "automation/core/MirellExperiment.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/JobMessages.h"
#include "jobs/ScanJobEngine.h"
#include "platform/gui_queue/GuiQueue.h"

#include <algorithm>
#include <memory>

namespace {

constexpr LONG kSeriesMode = 3;
constexpr LONG kSingleImagePosition = -2;
constexpr LONG kNamedImagePosition = -1;
constexpr UINT kGivenUpImagesMessage = WM_USER + 0x7E37;

CString PositionName(LONG position, LONG series) {
    CString name;
    name.Format(L"Pos%03d_S%03d", position, series);
    return name;
}

// The smallest series number whose names are free at every position.
LONG FreeSeriesNumber(CMirellExperiment& experiment, LONG positions) {
    for (LONG series = 1;; ++series) {
        bool free = true;
        for (LONG position = 1; position <= positions && free; ++position)
            free = experiment.IsImageNameFree(PositionName(position, series));
        if (free)
            return series;
    }
}

std::unique_ptr<CNDMultiDimImage> NamedImage(const CString& name) {
    auto image = std::make_unique<CNDMultiDimImage>();
    image->SetNameAndComment(name, L"");
    return image;
}

bool Holds(CNDImageCollection& images, const CNDMultiDimImage* image) {
    for (int32_t i = 0; i < images.GetCount(); ++i)
        if (images.GetAt(i) == image)
            return true;
    return false;
}

// A failed scan's images leave the experiment and give back the numbers their names took, the last taken
// first, so that the next scan is named as the first of them was. An image the user removed meanwhile has
// gone already.
void RemoveFailedImages(CMirellExperiment& experiment, const std::vector<CNDMultiDimImage*>& images) {
    for (auto image = images.rbegin(); image != images.rend(); ++image) {
        if (!Holds(*experiment.GetImageCollection(), *image))
            continue;
        const CString name = (*image)->GetName();
        if (experiment.RemoveImage(*image, true))
            experiment.GiveBackImageNumber(name);
    }
}

// The images that a scan gave up after its start leave the experiment on the GUI thread, where the windows
// showing them let them go, as at a removal by the user; the engine's thread only posts them there, for
// the experiment, which drops the post when it is closed first.
void RemoveGivenUpImages(CMirellExperiment* experiment, const std::vector<CNDMultiDimImage*>& images) {
    const auto remove = [experiment, images] {
        RemoveFailedImages(*experiment, images);
        experiment->UpdateParentGUI();
    };
    if (const std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main())
        queue->Post(kGivenUpImagesMessage, remove, experiment);
    else
        remove();
}

} // namespace

CScanJobEngine& CMirellJobScan::Engine() {
    return CScanJobEngine::Get();
}

bool CMirellJobScan::Run() {
    if (!GetExperiment())
        return true;
    PublishBeforeScan();
    DoScan(nullptr);
    PublishJobsFinished();
    return true;
}

void CMirellJobScan::WaitForScanEnd() {
    Engine().WaitForScanEnd();
}

void CMirellJobScan::Stop(bool keepData) {
    if (Engine().GetScanState() != 0)
        Engine().StopScan(keepData);
}

void CMirellJobScan::PublishJobsFinished() {
    PublishNew(new TM_JobsFinished(IsFinal()));
}

void CMirellJobScan::PublishPrepareReady() {
    PublishNew(new TM_JobPrepareReady);
}

void CMirellJobScan::PublishBeforeScan() {
    PublishNew(new TM_JobBeforesScan);
}

CString CMirellJobScan::GetNextImageName(LONG number) {
    return Engine().GetImageName(number);
}

bool CMirellJobScan::DoScan(platform::ManualResetEvent* completion) {
    CScanJobEngine& engine = Engine();
    CMirellExperiment& experiment = *GetExperiment();
    engine.WaitForScanLock();

    std::vector<std::unique_ptr<CNDMultiDimImage>> images;
    const LONG positions = engine.GetStagePositionCount();
    const bool multiPosition = positions > 0 && engine.GetScanMode() == kSeriesMode;
    const auto freeName = [&](CString name) {
        while (!experiment.IsImageNameFree(name))
            name = GetNextImageName(experiment.NextImageCounter());
        return name;
    };
    if (multiPosition) {
        const LONG series = FreeSeriesNumber(experiment, positions);
        for (LONG position = 1; position <= positions; ++position)
            images.push_back(NamedImage(freeName(PositionName(position, series))));
    } else {
        images.push_back(NamedImage(freeName(GetNextImageName(experiment.GetImageCounter()))));
    }

    engine.WaitForScanReady();
    std::vector<CNDMultiDimImage*> targets;
    try {
        for (size_t i = 0; i < images.size(); ++i) {
            if (!engine.PrepareImage(images[i].get(), multiPosition ? LONG(i) : kSingleImagePosition))
                break;
            targets.push_back(images[i].get());
            experiment.AddImage(images[i].release(), 0);
        }
        if (targets.size() == images.size()) {
            PublishPrepareReady();
            // A scan given up before a frame of an image was acquired takes that image out again.
            engine.Scan(targets, completion, 0, 0,
                        [target = &experiment](const std::vector<CNDMultiDimImage*>& givenUp) {
                            RemoveGivenUpImages(target, givenUp);
                        });
            return true;
        }
    } catch (...) {
        // A scan that failed leaves no image of its own in the experiment, the images not added go with
        // the list; the next scan must not wait for a slot never given.
        RemoveFailedImages(experiment, targets);
        engine.SignalScanReady();
        throw;
    }
    engine.SignalScanReady();
    return false;
}

bool CMirellJobScan::PrepareNamedImage(CNDMultiDimImage* image) {
    CMirellExperiment& experiment = *GetExperiment();
    // The present name is text, never a format: only the number is formatted.
    const CString base = image->GetName();
    const auto numbered = [&base](LONG number) {
        CString suffix;
        suffix.Format(L"%02d", number);
        return base + suffix;
    };
    CString name = numbered(experiment.GetImageCounter());
    while (!experiment.IsImageNameFree(name))
        name = numbered(experiment.NextImageCounter());
    image->SetNameAndComment(name, L"");
    return Engine().PrepareImage(image, kNamedImagePosition);
}

bool CMirellJobScan::ScanIntoImage(CNDMultiDimImage* image, platform::ManualResetEvent* completion,
                                   LONG callMode, LONG callVariant) {
    CScanJobEngine& engine = Engine();
    engine.WaitForScanReady();
    try {
        CMirellExperiment& experiment = *GetExperiment();
        CNDImageCollection& collection = *experiment.GetImageCollection();
        bool found = false;
        {
            const std::lock_guard listChange(CMirellExperiment::ImageListLock());
            for (int32_t i = collection.GetCount() - 1; i >= 0 && !found; --i)
                if (collection.GetAt(i) == image) {
                    collection.RemoveAt(i);
                    collection.Add(image);
                    found = true;
                }
        }
        if (!found)
            experiment.AddImage(image, 0);
        // The image scanned into is the caller's, whatever becomes of the scan.
        engine.Scan({image}, completion, callMode, callVariant, {});
    } catch (...) {
        engine.SignalScanReady();
        throw;
    }
    return true;
}

bool CMirellJobScanInMode::Run() {
    Engine().SetScanMode(m_mode);
    return CMirellJobScan::Run();
}

bool CMirellJobScanSeries::ScanSeries() {
    Engine().SetScanMode(kSeriesMode);
    return DoScan(nullptr);
}

bool CMirellJobAutoGain::Run() {
    if (!GetExperiment())
        return true;
    CScanJobEngine& engine = Engine();
    LONG lines = engine.GetScanFormatLines();
    if (engine.HasAutoGainCapability()) {
        for (const LONG length : engine.GetDimensionLengths())
            lines = std::min(lines, length);
        lines = std::max(lines, kMinimumLines);
    }
    engine.SetAutoGainLines(lines);
    m_completion.Reset();
    // A scan that never started never sets the event.
    if (DoScan(&m_completion))
        m_completion.Wait();
    engine.SetScanMode(2);
    CMirellJobScan::Run();
    PublishJobsFinished();
    return true;
}
