/*
 * Stands in for the microscope in the FRAP wizard's tests: the fakes do just enough to keep the
 * wizard going and note many of the calls they get as short texts or numbers for the tests to
 * compare. FrapTest sets up the simulated instrument, the GUI queue and a factory handing out one
 * shared FakeWizardInstrument before it opens the wizard, and takes them down afterwards. The
 * wizard's calls thus land in the same object that the test inspects and adjusts. That object owns
 * its images, so an image pointer it returns lasts only until the image is replaced or the fake
 * goes.
 */
#include "Applications/bleachwizards/tests/FrapTestSupport.h"

#include "Applications/bleachwizards/WizardTiming.h"
#include "Applications/framework/App_ScannerSettings.h"
#include "automation/core/AppEnvironment.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "imagetools/processing/NDILToolCPFRETCalc.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"
#include "scanning/engine/ScanND.h"

#include <algorithm>

// The handle is the name's index, so the first image is 0. AddImage and TagImage look the name up
// with at(), which throws std::out_of_range for a handle never given out. The period in force is
// noted too, which lets a test check that it was set before the image was prepared.
LONG FakeFrapJob::PrepareImage(const CString& name) {
    names.push_back(name.ToUtf8());
    calls.push_back("prepare " + name.ToUtf8() + " at " + std::to_string(currentPeriod()));
    return LONG(names.size() - 1);
}

void FakeFrapJob::AddImage(LONG image) {
    calls.push_back("image " + names.at(size_t(image)));
}

void FakeFrapJob::AddTimePeriod(const SYSTEMTIME& period) {
    calls.push_back("period " + std::to_string(WizardTiming::ToSeconds(period)));
}

void FakeFrapJob::AddAction(const CNDInterScanActionBase& action, LONG subSeries) {
    calls.push_back("action " + std::to_string(subSeries) + " " + nameOf(action));
}

void FakeFrapJob::AddCoordinateAction(DWORD frame, const CNDInterScanActionBase& action, LONG subSeries) {
    calls.push_back("transfer " + std::to_string(subSeries) + " " + std::to_string(frame) + " " +
                    nameOf(action));
}

void FakeFrapJob::TagImage(LONG image, const CString& kind, const CString& measurementId, DWORD role) {
    calls.push_back("tag " + names.at(size_t(image)) + " " + kind.ToUtf8() + " " + std::to_string(role) +
                    (measurementId.IsEmpty() ? " without id" : ""));
}

// The target gets clones of its own, the bleach set first and then the regions added later, so
// changes to them do not reach the fake's regions.
void FakeWizardInstrument::CopyBleachRegions(CROIs& target) const {
    for (const auto* regions : {&bleachSet, &addedRegions})
        for (const auto& region : *regions)
            target.AddTail(region->Clone().release());
}

CNDMultiDimImage* FakeWizardInstrument::FindExperimentImage(const CString& kind, const CString& measurementId,
                                                            DWORD role) const {
    for (const auto& image : images) {
        CString name;
        CString text;
        DWORD id = 0;
        if (image->GetDescription()->GetExperimentInformation(name, text, id) && name == kind &&
            text == measurementId && id == role)
            return image.get();
    }
    return nullptr;
}

// The name the viewer would give; an image added to the fake takes it too.
CString FakeWizardInstrument::RenameActiveImage(const CString& base) {
    if (!viewer)
        return CString();
    // With base Cells the image is named Cells_00 but the caller gets Experiment/Cells_00. The
    // number is fixed, unlike in MakeExperimentImageName.
    if (CNDMultiDimImage* image = GetActiveImage())
        image->SetNameAndComment(base + L"_00", CString());
    return CString(L"Experiment/") + base + L"_00";
}

// Numbered from 00 past the names the fake's images bear, as the viewer numbers them.
CString FakeWizardInstrument::MakeExperimentImageName(const CString& base) const {
    CString name;
    for (int number = 0;; ++number) {
        // Takes the first free number, so with Cells_00 and Cells_02 kept the result is Cells_01.
        // Two digits are the minimum: 100 gives Cells_100.
        name.Format(L"%s_%.2d", base.GetString(), number);
        if (std::none_of(images.begin(), images.end(),
                         [&name](const auto& kept) { return kept->GetName() == name; }))
            return name;
    }
}

CString FakeWizardInstrument::AddImageToActiveViewer(OwnedImage image, const CString& base) {
    auto* held = image ? image->AsMultiDimImage() : nullptr;
    if (!viewer || held == nullptr)
        return CString();
    const CString name = MakeExperimentImageName(base);
    // Ownership is let go only once the checks have passed; a refused image is still held by the
    // parameter and destroyed with it.
    image.release();
    held->SetNameAndComment(name, CString());
    images.emplace_back(held);
    return name;
}

CNDMultiDimImage* FakeWizardInstrument::ReplaceImage(CNDMultiDimImage& source, OwnedImage image,
                                                     const CString& name) {
    auto* held = dynamic_cast<CNDMultiDimImage*>(image.get());
    if (held == nullptr)
        return nullptr;
    image.release();
    held->SetNameAndComment(name, CString());
    images.emplace_back(held);
    // The shown image has to be switched before the erase below, which destroys a source held in
    // the list; the caller's reference to it is then no longer valid.
    if (shownImage == &source)
        shownImage = held;
    std::erase_if(images, [&source](const auto& kept) { return kept.get() == &source; });
    return held;
}

CNDMultiDimImage* FakeWizardInstrument::AddImage(const CString& name) {
    images.push_back(std::make_unique<CNDMultiDimImage>());
    images.back()->SetNameAndComment(name, CString());
    if (shownImage == nullptr)
        shownImage = images.back().get();
    return images.back().get();
}

bool FakeWizardInstrument::LoadSequenceFile(const CString& path) {
    sequentialMethods = {L"loaded " + path.Str()};
    return true;
}

CInstrumentSettingsMask FakeWizardInstrument::GetCurrentSettingMask() const {
    CInstrumentSettingsMask mask;
    mask.Initialize();
    mask.ClearAll();
    mask.SetGroup(14000, true);
    return mask;
}

void FakeWizardInstrument::AddBleachRegion(std::unique_ptr<CROI> region) {
    // The number has to be read before the move, which leaves region null.
    shownRegions.push_back(region->GetNumber());
    addedRegions.push_back(std::move(region));
}

void FakeWizardInstrument::ReshapeBleachRegions(const CROIs& shapes) {
    reshapes.push_back(size_t(shapes.GetCount()));
}

void FakeWizardInstrument::SetBleachRegulator(std::unique_ptr<CNDILAlgorithmBleachLevelCheck> regulator) {
    // A value of -1.0 records a call without a regulator; otherwise only the level is kept and the
    // regulator is destroyed with the parameter.
    stopLevels.push_back(regulator ? regulator->GetReferenceLevel() : -1.0);
}

void FakeWizardInstrument::AddScanAction(DWORD frame, const CNDInterScanActionBase& action) {
    scanActions.push_back(std::to_string(frame) + ":" + nameOf(action));
}

void FakeWizardInstrument::ZoomInToRoi() {
    width = zoomedWidth;
    height = zoomedHeight;
}

// A handle of 0 means no job yet: it becomes 7 and jobsMade goes up. Another handle is left as it
// is and counts no new job, and both ways lead to the same job object.
CApp_FrapJob* FakeWizardInstrument::PrepareFrapJob(int32_t& handle) {
    if (handle == 0) {
        handle = 7;
        ++jobsMade;
    }
    return &job;
}

void FakeWizardInstrument::ReadLaserLines(CLaserLineSettingArray& lines, LONG valueSet) const {
    lines = laserLines;
    lines.SetValueSet(valueSet);
}

void FakeWizardInstrument::SetLaserLineIntensity(LONG kind, LONG line, LONG intensity, LONG valueSet) {
    intensitiesSet.push_back(std::to_string(kind) + "/" + std::to_string(line) + "/" +
                             std::to_string(intensity) + "/" + std::to_string(valueSet));
}

void FakeWizardInstrument::RefreshWelvarValues(CLaserLineSettingArray& lines) const {
    for (SLaserLineSetting& line : lines)
        line.WelvarValue = line.RoiWelvarValue = 77;
}

bool FakeWizardInstrument::StopScanning(LONG wait) {
    stops.push_back(wait);
    // Scanning goes on after the call only if it was running and stopEndsLater is set; the result
    // is true either way.
    scanRunning = scanRunning && stopEndsLater;
    return true;
}

void FakeWizardInstrument::GetTimePeriod(SYSTEMTIME& p, LONG& n, SYSTEMTIME& unit) const {
    p = period;
    n = periodFrames;
    unit = SYSTEMTIME{};
}

// A zero period is replaced by the minimum interval, so GetTimePeriod then gives back another
// value than was set; n is stored unchanged.
void FakeWizardInstrument::SetTimePeriod(SYSTEMTIME& p, LONG& n, SYSTEMTIME&, LONG) {
    period =
        WizardTiming::ToSeconds(p) == 0.0 ? WizardTiming::WithInterval(SYSTEMTIME{}, minimumInterval) : p;
    periodFrames = n;
}

bool FakeWizardInstrument::HasCapability(LONG number) const {
    return std::find(capabilities.begin(), capabilities.end(), number) != capabilities.end();
}

bool FakeWizardInstrument::StoreSetting(const CString& path) {
    CApp_ScannerSettings settings;
    return settings.Capture() && settings.Save(path, false);
}

bool FakeWizardInstrument::ExecuteSetting(const CString& path, const CInstrumentSettingsMask&) {
    executed.push_back(path.Str());
    CApp_ScannerSettings settings;
    return settings.Load(path);
}

LONG FakeWizardInstrument::CountActiveChannels(LONG& a, LONG& b, LONG& c) const {
    a = confocalChannels;
    b = c = 0;
    return a;
}

BOOL NoticeRecorder::OnNotify(WPARAM controlId, const NMHDR* header) {
    notices.push_back(std::to_string(controlId) + "/" + std::to_string(header->code));
    return TRUE;
}

void FrapTest::SetUp() {
    SimulatedInstrumentTest::SetUp();
    for (LONG axis : {0, 1, 2})
        AddGalvo(CDrvActuatorSimulator::kXScanActuator + axis);
    Initialize();
    CScanND::GetInstance()->Initialize();
    std::filesystem::create_directories(UserSettings());
    platform::GuiQueue::SetMain(queue);
    scanner = std::make_shared<FakeWizardInstrument>();
    // The factory must be in place before OpenWizard. It captures this, so TearDown has to clear
    // it before the fixture goes.
    CApp_WizardInstrument::SetFactory([this] { return scanner; });
    manager = std::make_unique<CApp_ApplicationManager>(&frame, nullptr);
    OpenWizard();
}

void FrapTest::TearDown() {
    CloseWizard();
    manager.reset();
    CApp_WizardInstrument::SetFactory({});
    // Whatever is still queued after the wizard and manager have closed runs now, before the queue
    // is detached.
    queue->Drain();
    platform::GuiQueue::SetMain(nullptr);
    CScanND::DestroyInstance();
    SimulatedInstrumentTest::TearDown();
}

void FrapTest::OpenWizard() {
    CloseWizard();
    owner = std::make_unique<CLSubjectOwner>(true);
    validator = std::make_unique<CApp_Validator_FRAP>();
    ASSERT_TRUE(owner->GetOwnChangeManager().SetValidator(validator.get()));
    ASSERT_TRUE(validator->Initialise());
    // As the manager's counter, which starts at 1.
    SetCommon(SWizardCommonIds::eGlobalResetCount, int32_t(1));
}

void FrapTest::CloseWizard() {
    validator.reset();
    owner.reset();
}

std::vector<std::wstring> FrapTest::TakeBoxes() {
    std::vector<std::wstring> texts;
    const auto shown = boxes.Shown();
    // Starts where the previous call stopped: with 3 boxes shown and 1 seen it returns the last 2,
    // and a second call returns none.
    for (size_t i = m_boxesSeen; i < shown.size(); ++i)
        texts.push_back(shown[i].text);
    m_boxesSeen = shown.size();
    return texts;
}

std::wstring FrapTest::Warning(const wchar_t* key) {
    CString caption;
    CString text;
    const CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager();
    // Without a manager or a help text the key itself serves as the expected message.
    if (manager == nullptr || !manager->GetContextHelpText(key, caption, text))
        return key;
    return text.Str();
}

std::vector<std::string> FrapTest::DrainNotices() {
    // Draining first runs the work that may still deliver notices; the exchange then empties the
    // list, so the next call starts afresh.
    queue->Drain();
    return std::exchange(frame.notices, {});
}

std::filesystem::path FrapTest::UserSettings() const {
    return std::filesystem::path(CAppEnvironment::GetInstance().GetUserSettingsPath().ToUtf8());
}
