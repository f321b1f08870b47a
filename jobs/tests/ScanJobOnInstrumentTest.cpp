/*
 * Runs whole jobs against a simulated instrument and checks what they leave behind: pixels, image
 * names, annotations, messages and a settings file. The job list, experiment, message log and box
 * log come from JobsOnInstrumentTest. A job can return before its scan is over, so the tests that
 * read scanned images wait for the scan end first. The spectrum test uses a recording engine
 * instead and compares the calls it receives.
 */
#include "jobs/ModelJobs.h"

#include "automation/core/ApplicationFace.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LVariant.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/JobMessages.h"
#include "jobs/MirellJobScan.h"
#include "jobs/MirellJobSpecial.h"
#include "jobs/tests/JobTestSupport.h"
#include "jobs/tests/JobsOnInstrument.h"
#include "scanning/engine/ScanND.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

namespace {

class ScanJobOnInstrumentTest : public JobsOnInstrumentTest {};

// The simulator's frame: sample (x, y) of channel c is ((x + y) mod 256) | 5c, read forward or end to end.
bool HoldsSimulatorPattern(const std::vector<BYTE>& samples, size_t width, size_t lines, size_t channels) {
    // Also guards the divisions below: if a size is zero, only an empty buffer gets past, and then
    // the loop body is never entered.
    if (samples.size() != width * lines * channels)
        return false;
    for (const bool mirrored : {false, true}) {
        bool matches = true;
        for (size_t i = 0; i < samples.size() && matches; ++i) {
            // Samples lie x first, then line, then channel. With width 4 and 3 lines, sample 17
            // gives x = 1, y = 4 % 3 = 1 and c = 17 / 12 = 1, so read forward it must be 2 | 5 =
            // 7.
            const size_t x = i % width, y = i / width % lines, c = i / (width * lines);
            // Mirroring turns both axes at once, and one direction has to explain the whole
            // buffer.
            const size_t px = mirrored ? width - 1 - x : x, py = mirrored ? lines - 1 - y : y;
            matches = samples[i] == BYTE(((px + py) % 256) | (5 * c));
        }
        if (matches)
            return true;
    }
    return false;
}

TEST_F(ScanJobOnInstrumentTest, TheSingleScanButtonJobFillsOneNamedImageOfTheActiveExperiment) {
    jobs->SetWaitForFinish(true);
    ASSERT_TRUE(jobs->StartJobByNumber(3));
    int slices = 0;
    // Each unfinished wait counts as one slice, and the 600th fails the test, so a scan that never
    // finishes cannot keep this loop going.
    while (!jobs->WaitForFinished())
        ASSERT_LT(++slices, 600) << "the single scan never ended";
    jobs->FindJob(3)->WaitForScanEnd();

    ASSERT_EQ(experiment->GetImageCollection()->GetCount(), 1);
    const auto* image = dynamic_cast<CNDMultiDimImage*>(experiment->GetImageCollection()->GetAt(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetName(), static_cast<CMirellJobScan*>(jobs->FindJob(3))->GetNextImageName(0));
    EXPECT_EQ(image->GetName().GetString(), std::wstring(L"Image000"));
    const CNDImageDescription& description = *image->GetDescription();
    ASSERT_EQ(description.GetDimensionCount(), 3);
    EXPECT_TRUE(HoldsSimulatorPattern(Samples(*image), description.GetDimension(0)->GetSize(),
                                      description.GetDimension(1)->GetSize(),
                                      description.GetDimension(2)->GetSize()));
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"before scan", "prepare ready", "finished final"}));
    EXPECT_FALSE(jobs->IsBusy());
    EXPECT_TRUE(boxes.Shown().empty());
    experiment.reset();
}

TEST_F(ScanJobOnInstrumentTest, TheApplicationScanAnnotatesEachNewImageOnce) {
    CMirellJobUbiqScan job(6);
    job.SetExperiment(experiment.get());
    job.SetExperimentInformation(L"FRET", L"sensitised emission", 17);
    // Seven names for six values: Count receives the number of the scan, so a pairs with 0.5 and f
    // with 5.5.
    job.SetValueNames({L"Count", L"a", L"b", L"c", L"d", L"e", L"f"});
    job.SetValues({0.5, 1.5, 2.5, 3.5, 4.5, 5.5});
    for (int scan = 0; scan < 2; ++scan) {
        ASSERT_TRUE(job.ScanOnce(2));
        job.WaitForScanEnd();
    }
    ASSERT_EQ(experiment->Names(), (std::vector<std::wstring>{L"FRET_SE_00", L"FRET_SE_01"}));
    for (LONG index = 0; index < 2; ++index) {
        const CNDImageDescription& description =
            *static_cast<CNDMultiDimImage*>(experiment->GetImageCollection()->GetAt(index))->GetDescription();
        CString name, text, unit;
        DWORD id = 0;
        ASSERT_TRUE(description.GetExperimentInformation(name, text, id));
        EXPECT_EQ(name.GetString(), std::wstring(L"FRET"));
        EXPECT_EQ(id, 17u);
        CLVariant value;
        ASSERT_TRUE(description.GetExperimentParameter(L"Count", value, unit, id));
        // Starts at -1 so that a value left unread cannot pass for scan 0.
        LONG counter = -1;
        value.GetLong(counter);
        EXPECT_EQ(counter, index);
        ASSERT_TRUE(description.GetExperimentParameter(L"f", value, unit, id));
        double last = 0;
        value.GetAsDouble(last);
        EXPECT_EQ(last, 5.5);
    }
    // The job was given a plain pointer to this experiment, so it must not scan again after the
    // reset.
    experiment.reset();
}

TEST_F(ScanJobOnInstrumentTest, TheSpectrumJobMakesItsImageAndScansOnceWithIt) {
    const auto source = TargetImage({{NDKind::Lambda, 32}});
    CRecordingScanEngine recording;
    recording.spectrumAnalyzer = true;
    // The engine gets a plain pointer, so source is declared before it and outlives it.
    recording.spectrumSource = source.get();
    CMirellJobEMSpectrumAnalyser job(8);
    job.SetExperiment(experiment.get());
    for (const bool continuous : {false, true}) {
        job.SetContinuous(continuous);
        EXPECT_TRUE(job.Run());
    }
    ASSERT_NE(job.GetSpectrumImage(), nullptr);
    EXPECT_EQ(job.GetSpectrumImage()->GetName().GetString(), std::wstring(L"EMSpectrumAnalyser"));
    EXPECT_EQ(Samples(*job.GetSpectrumImage()).size(), 32u);
    // The single run sets mode 2 and scans Image000, the continuous one sets mode 1 and scans
    // Preview000. In both, the spectrum call comes before the mode and the scan.
    EXPECT_EQ(
        recording.CallsOf({"spectrum", "mode", "scan"}),
        (std::vector<std::string>{"spectrum on EMSpectrumAnalyser", "mode 2", "scan Image000 (0, 0)",
                                  "spectrum on EMSpectrumAnalyser", "mode 1", "scan Preview000 (0, 0)"}));
    EXPECT_EQ(log.Entries(),
              (std::vector<std::string>{"prepare ready", "finished", "prepare ready", "finished"}));
    experiment.reset();
}

TEST_F(ScanJobOnInstrumentTest, ASettingsJobKeepsWhatItCapturedInAFile) {
    const CString path((Root() / "captured.ips").wstring().c_str());
    CMirellJobChangeSettings captured(-1);
    captured.Capture();
    EXPECT_TRUE(captured.SaveToFile(path));
    // A second job is used so that whatever it applies can only have come from the file.
    CMirellJobChangeSettings loaded(-1);
    EXPECT_TRUE(loaded.LoadFromFile(path));
    EXPECT_TRUE(loaded.Run());
    EXPECT_TRUE(loaded.ApplyTimeLapseSettings());
    // Never captured, a settings job applies empty records, which name no instrument: the devices refuse.
    EXPECT_THROW(CMirellJobChangeSettings(-1).Run(), CLErrorPtr);
    EXPECT_TRUE(boxes.Shown().empty());
}

} // namespace
