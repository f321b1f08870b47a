#include "Applications/bleachwizards/App_WizSubValidator_FRAPXT.h"

#include "Applications/bleachwizards/FrapMeasurementTags.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/ImageDescription.h"
#include "commands/core/ErrorBox.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/IHAnalyser.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "foundation/LErrorPtr.h"
#include "jobs/scancore/ISAChangeConditions.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"

#include <algorithm>

namespace {

using E = SFrapParamIds;
using namespace FrapXTConfiguration;
using X = SFrapXTParamIds;
using BleachWizardSteps::Tell;
// The tag of the measurement's xt image and its line counts.
constexpr const wchar_t* kKind = L"FRAPXT";
constexpr DWORD kRecordId = 1;
// The viewer's ROI set that shows the regions of the scan.
constexpr int32_t kScanRoiSet = 18;
constexpr const wchar_t* kPreBleachLines = L"NumPreBleachLines";
constexpr const wchar_t* kBleachLines = L"NumBleachLines";
constexpr const wchar_t* kPostLines = L"NumPostLines";
constexpr const wchar_t* kPostFrames = L"NumPostFrames";

constexpr LONG kYFormatLimit = 1024;
// From this sum of pre-bleach and bleach lines on, the bleach comes close to a page break.
constexpr int32_t kPageBreakWarning = 1014;
constexpr const wchar_t* kPageBreakText =
    L"Change Postbleach/Bleach values to avoid page break close to Bleach and Postbleach Step!";

enum ELine : size_t { ePre = 0, eBleach = 1, ePost = 2, eTotal = 3 };

void CopyRegions(const CApp_WizardInstrument& scanner, std::unique_ptr<CROIs>& target) {
    target->DeleteAll();
    scanner.CopyBleachRegions(*target);
}

} // namespace

// Step 1 -------------------------------------------------------------------------------------------------

bool CApp_WizSubValidator_FRAPXT_SetLowIntParams::CanEnter() {
    GetSubject()->SetValue(m_nextTextId, CString(L"Next"));
    return true;
}

bool CApp_WizSubValidator_FRAPXT_SetLowIntParams::OnEnter() {
    Write(E::eIsOfflineMode, false);
    m_scannedHere = false;
    if (!m_scanner)
        return true;
    try {
        LONG width = 0;
        LONG height = 0;
        m_scanner->GetScanFormat(width, height);
        if (height > kYFormatLimit) {
            Tell(L"The format of the y-axis is restricted to 1024 lines!");
            m_scanner->SetScanSize(width, kYFormatLimit);
            height = kYFormatLimit;
        }
        FitLinesToFormat(height);
        m_scanner->SetScanMode(L"xyt");
        BleachWizardSteps::PrepareImagingScan(*m_scanner);
        if (m_record.initSettingValid)
            m_record.initSetting.Apply(&m_record.GetBleachLightMask());
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return false;
    }
    return true;
}

void CApp_WizSubValidator_FRAPXT_SetLowIntParams::FitLinesToFormat(LONG height) {
    auto& lines = m_record.lines;
    if (m_record.fitLinesToFormat != 1 || lines[ePost] != m_record.postBleachLineCopy)
        return;
    if (lines[ePre] + lines[eBleach] >= height) {
        lines[ePre] /= 2;
        lines[eBleach] /= 2;
    }
    lines[ePost] = height - lines[eBleach] - lines[ePre];
    if (lines[ePost] < 1)
        lines[ePost] = 16;
    for (size_t phase : {ePre, eBleach, ePost}) {
        Write(E::eFramesPreBleach + phase, lines[phase]);
        Write(E::eTFramesPreBleach + phase, m_record.durations[phase]);
    }
}

bool CApp_WizSubValidator_FRAPXT_SetLowIntParams::IsNextAllowed() {
    if (m_scanner && m_scanner->IsScanRunning())
        m_scannedHere = true;
    return true;
}

bool CApp_WizSubValidator_FRAPXT_SetLowIntParams::CanLeaveForward() {
    if (Read<bool>(E::eIsOfflineMode))
        return true;
    if (!m_scanner || !m_scanner->HasImageViewer()) {
        ShowWarning(L"__Wizard_Error_NoViewer");
        return false;
    }
    if (!m_scannedHere && m_scanner->HasActiveImage() &&
        m_scanner->GetActiveImageDimensionCode() == L"xtNt") {
        Tell(L"Please acquire an xy image!");
        return false;
    }
    return true;
}

bool CApp_WizSubValidator_FRAPXT_SetLowIntParams::OnLeave(bool) {
    return KeepImagingSettings();
}

bool CApp_WizSubValidator_FRAPXT_SetLowIntParams::LoadConfiguration(const CString& path) {
    auto& r = m_record;
    return BleachWizardSteps::ReadConfiguration(m_scanner.get(), path, kRoot, kAttributes,
                                                {r.initSetting, r.initSettingValid, r.initSettingPath,
                                                 r.bleachSetting, r.bleachSettingValid, r.bleachSettingPath,
                                                 r.bleachRois, r.firstBleachRoi, r.GetAcquireMask()});
}

// Step 2 -------------------------------------------------------------------------------------------------

CApp_WizSubValidator_FRAPXT_SetBleachParams::CApp_WizSubValidator_FRAPXT_SetBleachParams(
    uint32_t uiId, const SFrapXTParamIds& ids, CApp_PersistentInformation_FRAPXT& record, uint32_t nextTextId)
    : CApp_WizSubValidator_FRAPXT(uiId, ids, record), m_nextTextId(nextTextId) {
    if (m_scanner)
        m_record.zPosition = m_scanner->QueryZPositioner();
}

CApp_WizSubValidator_FRAPXT_SetBleachParams::~CApp_WizSubValidator_FRAPXT_SetBleachParams() {
    if (!m_scanner)
        return;
    try {
        m_scanner->EnableRoiScan(false);
        if (m_scanner->IsRoiZoomInEnabled())
            m_scanner->EnableRoiZoomIn(false);
    } catch (const CLErrorPtr&) {
        // The wizard closes all the same; the device layer logged it.
    }
}

bool CApp_WizSubValidator_FRAPXT_SetBleachParams::CanEnter() {
    return !m_scanner || !m_scanner->IsScanRunning();
}

bool CApp_WizSubValidator_FRAPXT_SetBleachParams::IsNextAllowed() {
    return !m_scanner || !m_scanner->IsScanRunning();
}

bool CApp_WizSubValidator_FRAPXT_SetBleachParams::OnEnter() {
    GetSubject()->SetValue(m_nextTextId, CString(L"Run"));
    if (!m_scanner)
        return true;
    try {
        LONG width = 0;
        LONG height = 0;
        m_scanner->GetScanFormat(width, height);
        m_record.seriesCount = width;
        m_record.seriesLines = height;
        m_scanner->ReadLaserLines(m_record.imagingLines, 0);
        for (SLaserLineSetting& line : m_record.imagingLines)
            line.DoubleMode = 0;
        m_record.imagingAction->SetLaserLines(m_record.imagingLines, true);
        m_scanner->EnableRoiScan(true);
        m_scanner->EnableZoomIn(false);
        m_scanner->EnableRoiZoomIn(false);
        if (m_record.bleachSettingValid)
            for (const SLaserLineSetting& line : m_record.bleachLines)
                m_scanner->SetLaserLineIntensity(line.AotfKind, line.LineIndex, line.Intensity, 1);
        m_scanner->SetScanMode(L"xt");
        m_scanner->SetZPosition(m_record.zPosition);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return false;
    }
    return true;
}

CApp_WizSubValidator_FRAPXT_SetBleachParams::SPageBreak
CApp_WizSubValidator_FRAPXT_SetBleachParams::BreakIntoPages(int32_t pre, int32_t bleach,
                                                            int32_t requestedPost) {
    const int32_t rest = kXTPageLines - pre - bleach;
    int32_t pages = (requestedPost - rest) / kXTPageLines;
    if (pages * kXTPageLines + rest < requestedPost)
        ++pages;
    return {rest + pages * kXTPageLines, pages};
}

void CApp_WizSubValidator_FRAPXT_SetBleachParams::ApplyPageBreak(int32_t pre, int32_t bleach, int32_t& post) {
    const SPageBreak broken = BreakIntoPages(pre, bleach, post);
    post = broken.postLines;
    m_record.lines[ePost] = post;
    m_record.pages[ePost] = broken.postPages;
    Write(X::eFramesPostBleach1, post);
}

void CApp_WizSubValidator_FRAPXT_SetBleachParams::Check() {
    auto& lines = m_record.lines;
    auto& durations = m_record.durations;
    if (lines[ePre] + lines[eBleach] >= kPageBreakWarning)
        Tell(kPageBreakText);
    int32_t bleach = Read<int32_t>(X::eFramesBleach);
    int32_t pre = Read<int32_t>(E::eFramesPreBleach);
    int32_t post = Read<int32_t>(X::eFramesPostBleach1);
    const double total = Read<double>(X::eTFramesTotal);
    if (m_scanner && durations[eTotal] == 0.0) {
        LONG count = 0;
        LONG perFrame = 0;
        m_scanner->GetXTSeries(count, perFrame);
        m_record.seriesCount = count;
        m_record.seriesLines = perFrame;
    }
    // A time edit becomes a line edit at the line rate the phase had; without a duration there is none.
    const auto linesForTime = [&](size_t phase, int32_t& count) {
        const double edited = Read<double>(E::eTFramesPreBleach + phase);
        if (edited != durations[phase] && count == lines[phase] && durations[phase] > 0.0)
            count = int32_t(lines[phase] / durations[phase] * edited);
    };
    linesForTime(eBleach, bleach);
    linesForTime(ePre, pre);
    linesForTime(ePost, post);
    if (bleach == lines[eBleach] && pre == lines[ePre] && post == lines[ePost] && total == durations[eTotal])
        return;

    if (bleach != lines[eBleach]) {
        if (bleach < 1)
            bleach = 1;
        else if (pre + bleach + post < kXTLeastLines)
            bleach = kXTLeastLines - post - pre;
        else if (pre + bleach > kXTPageLines)
            bleach = kXTPageLines - pre;
        lines[eBleach] = bleach;
        Write(X::eFramesBleach, bleach);
        if (pre + bleach + post >= kXTPageLines)
            ApplyPageBreak(pre, bleach, post);
        else
            m_record.pages[ePre] = 0;
    }
    if (pre != lines[ePre]) {
        if (pre < 1)
            pre = 1;
        else if (pre + bleach + post < kXTLeastLines)
            pre = kXTLeastLines - post - bleach;
        else if (pre + bleach > kXTPageLines)
            pre = kXTPageLines - bleach;
        else
            m_record.pages[ePre] = 0;
        lines[ePre] = pre;
        Write(E::eFramesPreBleach, pre);
        if (pre + bleach + post >= kXTPageLines)
            ApplyPageBreak(pre, bleach, post);
    }
    if (post != lines[ePost]) {
        if (post < 1)
            post = 1;
        if (pre + bleach + post < kXTLeastLines)
            post = kXTLeastLines - pre - bleach;
        if (pre + bleach + post <= kXTPageLines) {
            lines[ePost] = post;
            m_record.pages[ePost] = 0;
            Write(X::eFramesPostBleach1, post);
        } else {
            ApplyPageBreak(pre, bleach, post);
        }
    }
    if (!m_scanner)
        return;
    m_scanner->EnableMaxXTLines(false);
    m_record.pages[eBleach] = 1;
    for (size_t phase : {eBleach, ePre, ePost}) {
        durations[phase] = m_scanner->SetXTSeries(lines[phase], lines[phase]);
        Write(E::eTFramesPreBleach + phase, durations[phase]);
    }
    durations[eTotal] = durations[ePost] + durations[eBleach] + durations[ePre];
    Write(X::eTFramesTotal, durations[eTotal]);
    m_scanner->SetXTSeries(m_record.seriesCount, m_record.seriesLines);
}

bool CApp_WizSubValidator_FRAPXT_SetBleachParams::CanLeaveForward() {
    if (!m_scanner)
        return false;
    m_record.zPosition = m_scanner->QueryZPositioner();
    const auto& lines = m_record.lines;
    const int32_t sum = lines[ePre] + lines[eBleach] + lines[ePost];
    m_scanner->EnableMaxXTLines(false);
    if (sum <= kXTPageLines) {
        m_record.pageCount = 1;
        m_scanner->SetXTSeries(sum, sum);
    } else {
        const auto& pages = m_record.pages;
        m_record.pageCount = pages[ePre] + pages[eBleach] + pages[ePost];
        if (m_record.pageCount < 1) {
            ShowWarning(L"__FRAP_Error_NotEnoughTime");
            return false;
        }
        m_scanner->SetXTSeries(m_record.pageCount * kXTPageLines, kXTPageLines);
    }
    if (m_scanner->HasImageViewer()) {
        const LONG regions = m_scanner->GetBleachRegionCount();
        if (regions <= 0) {
            Tell(L"There is no region of interest defined! Please apply the Range Button.");
            return false;
        }
        if (regions > 1) {
            Tell(L"Define only one region of interest!");
            return false;
        }
    }
    return true;
}

bool CApp_WizSubValidator_FRAPXT_SetBleachParams::OnLeave(bool forward) {
    if (!m_scanner)
        return true;
    try {
        if (forward) {
            m_scanner->ReadLaserLines(m_record.bleachLines, 0);
            const CLaserLineSettingArray& imaging = m_record.imagingLines;
            for (size_t i = 0; i < m_record.bleachLines.size(); ++i) {
                SLaserLineSetting& line = m_record.bleachLines[i];
                line.RoiIntensity = i < imaging.size() ? imaging[i].Intensity : 0;
                line.DoubleMode = 0;
            }
            m_record.bleachSettingValid = true;
        }
        CApp_PersistentInformation_FRAPXT::StoreCurrentSettings(m_scanner.get(), m_record.bleachSettingPath);
        if (forward)
            PrepareBleachScan();
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    return true;
}

void CApp_WizSubValidator_FRAPXT_SetBleachParams::PrepareBleachScan() {
    m_scanner->EnableRoiScan(true);
    m_scanner->EnableRoiZoomIn(false);
    m_record.zoomOutOnLeaving = false;
    if (Read<bool>(E::eDoBackGrd))
        m_scanner->ClearSecondIntensities();
    if (m_scanner->HasImageViewer()) {
        m_scanner->CopyBleachRegionsToSet(kScanRoiSet);
        CopyRegions(*m_scanner, m_record.secondRois);
        CopyRegions(*m_scanner, m_record.bleachRois);
    }
    if (const CROI* range = m_record.secondRois->GetHead())
        m_scanner->AddBleachRegion(MakeScanRegion(*range));
    else
        Tell(L"Cannot create a scan ROI !");

    const CLaserLineSettingArray bleachOnly = CollectBleachOnlyLines();
    if (!bleachOnly.empty()) {
        m_record.imagingAction->Execute(nullptr);
        for (const SLaserLineSetting& line : bleachOnly)
            m_scanner->SetLaserLineIntensity(line.AotfKind, line.LineIndex, 1, 1);
        m_record.imagingAction->SetLaserLines(m_record.imagingLines, true);
        m_record.bleachAction->Execute(nullptr);
    }
    m_scanner->ResetRoiConfiguration();
    m_record.bleachAction->SetLaserLines(m_record.bleachLines, true);
    CISAChangeAotfLowValue lowValues;
    lowValues.SetLaserLines(m_record.bleachLines, false);
    lowValues.Execute(nullptr);
    const auto& pages = m_record.pages;
    m_scanner->AddScanAction(DWORD(pages[ePre]), *m_record.bleachAction);
    m_scanner->AddScanAction(DWORD(pages[ePre] + pages[eBleach]), *m_record.imagingAction);
    m_scanner->RefreshRoiConfiguration();
}

std::unique_ptr<CROI> CApp_WizSubValidator_FRAPXT_SetBleachParams::MakeScanRegion(const CROI& range) const {
    auto region = std::make_unique<CROI>();
    region->SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepSquare>()));
    region->m_opaqueBackground = false;
    region->EnableRealWorldSize(false);
    region->EnableRealWorldPosition(false);
    region->SetColour(kScanRegionColour);
    const auto& lines = m_record.lines;
    CLVectorD size = range.GetSize();
    CLVectorD position = range.GetTranslation();
    if (size.GetCount() >= 2 && position.GetCount() >= 2) {
        size[1] = lines[eBleach];
        position[1] = lines[ePre] + lines[eBleach] / 2.0;
        region->SetSize(size.GetData());
        region->SetTranslation(position.GetData());
    }
    return region;
}

CLaserLineSettingArray CApp_WizSubValidator_FRAPXT_SetBleachParams::CollectBleachOnlyLines() const {
    CLaserLineSettingArray now;
    m_scanner->ReadLaserLines(now, 0);
    CLaserLineSettingArray collected;
    const CLaserLineSettingArray& imaging = m_record.imagingLines;
    for (size_t i = 0; i < now.size() && i < imaging.size(); ++i) {
        const bool litNow = now[i].Intensity > 0 || now[i].RoiIntensity >= 1;
        if (litNow && imaging[i].Intensity < 1)
            collected.push_back(now[i]);
    }
    return collected;
}

// Step 3 -------------------------------------------------------------------------------------------------

bool CApp_WizSubValidator_FRAPXT_ScanBleach::CanEnter() {
    return m_scanner && m_scanner->CanStartSeriesScan();
}

bool CApp_WizSubValidator_FRAPXT_ScanBleach::OnEnter() {
    m_record.backCaption = L"Stop";
    m_started = false;
    try {
        m_scanner->EnableTimingError(false);
        m_started = m_scanner->CanStartSeriesScan() && m_scanner->StartSeriesScan();
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    if (m_started)
        SetWaitingForScan();
    return m_started;
}

bool CApp_WizSubValidator_FRAPXT_ScanBleach::OnLeave(bool forward) {
    ClearWaitingForScan();
    m_started = false;
    m_record.backCaption = L"Back";
    try {
        if (!forward && m_scanner->IsScanRunning())
            m_scanner->StopScanning(0);
        if (forward && m_scanner->HasActiveImage()) {
            const auto& lines = m_record.lines;
            CString measurementId;
            BleachWizardSteps::TagAcquiredImage(*m_scanner, kKind, kRecordId,
                                                {{kPreBleachLines, lines[ePre]},
                                                 {kBleachLines, lines[eBleach]},
                                                 {kPostLines, lines[ePost]},
                                                 {kPostFrames, m_record.pages[ePost]}},
                                                CString(kKind) + L" " + m_scanner->GetActiveImageName(),
                                                measurementId);
            Write(E::eCurrentMeasurementID, measurementId);
        }
        m_scanner->EnableRoiScan(false);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    return true;
}

// Step 4 -------------------------------------------------------------------------------------------------

void CApp_WizSubValidator_FRAPXT_Eval::ShowRangeRegions() {
    if (!m_scanner || !m_scanner->HasImageViewer())
        return;
    m_scanner->ClearBleachRegions();
    for (const CROI* region : *m_record.secondRois)
        m_scanner->AddBleachRegion(region->Clone());
}

CApp_WizSubValidator_FRAPXT_Eval::CApp_WizSubValidator_FRAPXT_Eval(uint32_t uiId, const SFrapXTParamIds& ids,
                                                                   CApp_PersistentInformation_FRAPXT& record,
                                                                   uint32_t coordinatePositionId,
                                                                   uint32_t roiSetDescriptionId)
    : CApp_WizSubValidator_FRAPXT(uiId, ids, record), m_coordinatePositionId(coordinatePositionId),
      m_roiSetDescriptionId(roiSetDescriptionId),
      m_evaluation(std::make_unique<CApp_BleachEvaluation>(L"CApp_WizSubValidator_FRAPXT_Eval")) {}

CApp_WizSubValidator_FRAPXT_Eval::~CApp_WizSubValidator_FRAPXT_Eval() = default;

bool CApp_WizSubValidator_FRAPXT_Eval::Initialise() {
    m_evaluation->Initialise(m_ids[E::eQuantificationDescription], m_ids[E::eStatistic], m_roiSetDescriptionId,
                             m_coordinatePositionId);
    Attach();
    return true;
}

void CApp_WizSubValidator_FRAPXT_Eval::Attach() {
    m_evaluation->Attach(GetSubject(), TCApp_QuantiCalculationDescription<CApp_QuantiCalculation_FRAPXT>());
}

CApp_QuantiCalculation_FRAPXT* CApp_WizSubValidator_FRAPXT_Eval::GetCalculation() const {
    return dynamic_cast<CApp_QuantiCalculation_FRAPXT*>(m_evaluation->GetCalculation());
}

bool CApp_WizSubValidator_FRAPXT_Eval::OnEnter() {
    Attach();
    Write(E::eShowChartView, true);
    if (m_scanner && m_scanner->HasImageViewer() && m_scanner->GetBleachRegionCount() >= 0) {
        ShowRangeRegions();
        m_evaluation->TakeBleachRegions(*m_scanner);
    }
    return true;
}

void CApp_WizSubValidator_FRAPXT_Eval::Check() {
    Attach();
    CNDMultiDimImage* image = m_scanner ? m_scanner->GetActiveImage() : nullptr;
    const LONG handle = m_evaluation->BindImage(0, image);
    Write(E::eViewerImageDescription,
          SImageDescription(image ? image->GetName() : CString(), int32_t(handle), image ? 1 : 0));
    EvaluateMeasurement();
}

void CApp_WizSubValidator_FRAPXT_Eval::ReadMeasurement(SFRAPXTSettings& settings,
                                                       std::vector<SInputImage>& inputs) {
    CNDMultiDimImage* shown = m_scanner->GetActiveImage();
    const auto tag = FrapMeasurementTags::Read(shown, kKind);
    if (!tag)
        return;
    const CString& measurementId = tag->first;
    Write(E::eCurrentMeasurementID, measurementId);
    if (m_evaluation->IsNewMeasurement(measurementId))
        SetScaleToValueRange(*GetSubject(), m_ids[E::eScaleParam], *shown);
    CNDMultiDimImage* image = m_scanner->FindExperimentImage(kKind, measurementId, kRecordId);
    if (image == nullptr)
        return;
    using FrapMeasurementTags::GetCount;
    CIHAnalyser_ScannerSettingRecord_int direction;
    CIHAnalyserSet reader(image);
    reader.AddScannerAnalyser(L"eDirectional", direction);
    reader.ResetAll();
    reader.Run();
    int32_t directionValue = 0;
    settings.scanDirectionFlag = !direction.GetValue(directionValue) || directionValue != 1;
    const auto preFrames = GetCount(image, FrapMeasurementTags::kPreBleachFrames);
    const auto bleachFrames = GetCount(image, FrapMeasurementTags::kBleachFrames);
    if (preFrames && bleachFrames) {
        settings.preBleachFrames = *preFrames;
        settings.bleachFrames = *bleachFrames;
    } else {
        const auto bleachLines = GetCount(image, kBleachLines);
        const auto preLines = GetCount(image, kPreBleachLines);
        settings.bleachLines = bleachLines.value_or(0);
        settings.preBleachLines = preLines.value_or(0);
        if (bleachLines && preLines && GetCount(image, kPostFrames)) {
            settings.preBleachFrames = 0;
            settings.bleachFrames = 1;
        }
    }
    std::pair<uint32_t, uint32_t> lines{};
    if (CImageAnalyser(image).GetDimensionRangeAt(1, lines))
        settings.linesPerFrame = int32_t(lines.second);
    settings.loaded = true;
    const LONG handle = m_evaluation->BindImage(2, image);
    if (handle != 0) {
        settings.postBleachSeriesCount = 1;
        inputs.push_back({L"Post Bleach", uint32_t(handle), 0});
    }
}

void CApp_WizSubValidator_FRAPXT_Eval::EvaluateMeasurement() {
    CApp_QuantiCalculation_FRAPXT* calculation = GetCalculation();
    if (calculation == nullptr || !m_scanner)
        return;
    SFRAPXTSettings settings;
    std::vector<SInputImage> inputs;
    ReadMeasurement(settings, inputs);
    settings.showFittedCurve = Read<bool>(E::eShowFittedGraphView);
    const SApp_RangeParams range = Read<SApp_RangeParams>(E::eRangeParam);
    settings.evaluationRange = {range.m_start, range.m_end};
    RecoveryFitParameters::Read(*GetSubject(), m_ids, settings.fit, m_lastOffsetFixed);
    calculation->SetSettings(settings);
    m_evaluation->Run(inputs);
    RecoveryFitParameters::Write(*GetSubject(), m_ids, calculation->GetSettings().fit);
}

bool CApp_WizSubValidator_FRAPXT_Eval::OnLeave(bool) {
    Write(E::eShowChartView, false);
    m_record.fitLinesToFormat = 2;
    ShowRangeRegions();
    if (m_scanner)
        m_scanner->SetXTSeries(m_record.seriesCount, m_record.seriesLines);
    return true;
}
