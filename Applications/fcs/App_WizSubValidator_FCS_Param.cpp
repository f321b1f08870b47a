/*
 * Keeps two sets of instrument settings, imaging and measurement, and serves the requests that
 * arrive as flags on the subject. The constructor saves the imaging set and applies the stored
 * measurement values; the destructor stores the current values and brings imaging back. Check
 * follows the mouse cursor, then handles the calibration and point list flags in a fixed order.
 * IsNextAllowed is also where the end of a scan is noticed and the measurement settings return.
 * Fine calibration runs across several visits, held together by the `fineCalib` flag and
 * `m_calibrating`.
 */
#include "Applications/fcs/App_WizSubValidator_FCS_Param.h"

#include "Applications/core/ImageDescription.h"
#include "Applications/fcs/App_PersistentInformation_FCS.h"
#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/support/BleachMessages.h"
#include "commands/cmd/ScanCommands.h"
#include "commands/core/MainWindow.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanActuator.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/Bleacher.h"
#include "jobs/JobMessages.h"
#include "jobs/ModelScanner.h"
#include "workspace/core/MessageBox.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT kNoteStyle = 2113;
constexpr UINT kInstrumentPanelAction = 35007;
constexpr UINT kHidePanelCode = 35325;
constexpr UINT kQuestionStyle = 2180;
const wchar_t* const kXyImageNote = L"Please acquire an xy image before starting the FCS measurement!";

// Compares whole codes, so "xyz" or "xyt" pass as xy images. An empty code passes too, which is
// the case for the scan mode when there is no scanner.
bool IsNotXy(const CString& code) {
    for (const wchar_t* other : {L"xz", L"xzy", L"xt", L"xzla", L"xzt"})
        if (code == other)
            return true;
    return false;
}

CModelHardware* HardwareModel() {
    CModelApplication* application = CModelApplication::GetInstance();
    return application ? application->GetHardware() : nullptr;
}

// The series scan of the calibration specimen; false when the scanner cannot start one.
bool StartSeriesScan() {
    CCmdScanSeries series;
    if (!series.CanExecute(nullptr))
        return false;
    series.Execute(false);
    return true;
}

bool HasImageViewer() {
    CModelApplication* application = CModelApplication::GetInstance();
    return application && application->GetImageViewer();
}

} // namespace

CApp_WizSubValidator_FCS_Param::CApp_WizSubValidator_FCS_Param(uint32_t uiId, const SFcsParamIds& ids,
                                                               const SWizardCommonIds& common,
                                                               CApp_PersistentInformation_FCS* persistent)
    : CApp_WizSubValidator_FCS(uiId, ids, common, persistent), m_snapshots(HardwareModel(), m_scanner) {
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        m_imageHandle = images->RegisterImage(L"FCSImage");
    // A model error here is shown and the step is still built, with the settings read up to that
    // point. The subscriptions follow, so the messages are taken on only after the first settings
    // have been read.
    ShowingErrors([this] { TakeInitialSettings(); });
    Subscribe(typeid(TM_JobBeforesScan), kSubscribeDecoupled);
    Subscribe(typeid(TM_SCN_BleachROIState), kSubscribeDecoupled);
}

void CApp_WizSubValidator_FCS_Param::TakeInitialSettings() {
    // The imaging values must be saved before the stored measurement values go to the instrument.
    // Otherwise the destructor would bring back measurement values as if they were the imaging
    // ones.
    m_snapshots.SaveAotfValues(m_imaging.aotf);
    m_snapshots.SaveWelvarValues(m_imaging.welvar);
    // An empty AOTF list in the record means nothing was stored yet; the welvar values are then
    // left alone as well.
    if (m_persistent && !m_persistent->aotfValues.empty()) {
        m_snapshots.RestoreAotfValues(m_persistent->aotfValues);
        m_snapshots.RestoreWelvarValues(m_persistent->welvarValues);
    }
    if (m_snapshots.ReadPinhole(m_imaging.pinhole)) {
        m_measurement.pinhole = m_imaging.pinhole;
        // A pinhole of 0 in the record counts as not stored, and the measurement starts with the
        // imaging pinhole. The empty filter name below is treated in the same way.
        if (m_persistent && m_persistent->GetPinhole() != 0) {
            m_measurement.pinhole = m_persistent->GetPinhole();
            m_snapshots.SetPinhole(m_measurement.pinhole);
        }
    }
    if (m_snapshots.HasFilterWheel(CFcsSettingSnapshots::kFilterWheel)) {
        m_imaging.filterName = m_snapshots.GetFilterName();
        m_measurement.filterName = m_persistent ? m_persistent->GetFilterName() : CString();
        if (m_measurement.filterName.IsEmpty())
            m_measurement.filterName = m_imaging.filterName;
        else
            m_snapshots.SetFilterName(m_measurement.filterName);
    }
    m_snapshots.ReadShutters(m_imaging.shutters);
    m_snapshots.ReadShutters(m_measurement.shutters);
    m_snapshots.SaveWelvarValues(m_measurement.welvar);
    m_snapshots.SetWelvarForMeasurement();
    if (m_scanner) {
        m_imagingScanMode = m_scanner->GetScanMode();
        m_scanner->GetScanFormat(m_imagingFormatX, m_imagingFormatY);
        m_imagingZoom = m_scanner->GetZoom();
    }
    const SFcsImageGeometry geometry = SFcsImageGeometry::Of(GetActiveImage());
    // The image on show and the scan mode are both tested, since either can be the wrong kind. The
    // flag set here makes CanLeaveForward refuse until a running scan clears it.
    if (geometry.valid && IsNotXy(geometry.code)) {
        m_notAnXyImage = true;
        ShowNote(kXyImageNote);
    }
    if (m_scanner && m_scanner->GetZUseMode() == 2)
        ShowNote(L"Note: FCS does not support Z stacks in z-Wide scan mode!");
    if (IsNotXy(m_imagingScanMode)) {
        m_notAnXyImage = true;
        ShowNote(kXyImageNote);
    }
    if (m_persistent) {
        // Offsets are kept as fractions of the image and turned into pixels here, with 512 as the
        // size when no image is open. At a zoom ratio of 1, an offset of 0.01 on 512 pixels gives
        // 5.12 pixels.
        const double sizeX = geometry.valid && geometry.sizeX ? double(geometry.sizeX) : 512.0;
        const double sizeY = geometry.valid && geometry.sizeY ? double(geometry.sizeY) : 512.0;
        m_persistent->ReadCalibrationFile();
        m_persistent->pixelOffsetX = m_snapshots.GetZoomRatio() * m_persistent->offsetX * sizeX;
        m_persistent->pixelOffsetY = m_snapshots.GetZoomRatio() * m_persistent->offsetY * sizeY;
    }
}

CApp_WizSubValidator_FCS_Param::~CApp_WizSubValidator_FCS_Param() {
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        images->RemoveImage(m_imageHandle);
    ShowingErrors([this] {
        // Storing comes first because it reads the values now on the instrument, which the next
        // call replaces with the imaging ones.
        StoreSettings();
        RestoreImagingSettings();
    });
    Unsubscribe(typeid(TM_JobBeforesScan));
    Unsubscribe(typeid(TM_SCN_BleachROIState));
}

void CApp_WizSubValidator_FCS_Param::StoreSettings() {
    if (!m_persistent)
        return;
    // The skip holds for one time only: the flag is taken back here, so the next step that ends
    // stores its settings again.
    if (m_persistent->IsSkipStore()) {
        m_persistent->SetSkipStore(false);
        return;
    }
    int pinhole = 0;
    if (m_snapshots.ReadPinhole(pinhole))
        m_persistent->SetPinhole(pinhole);
    if (m_snapshots.HasFilterWheel(CFcsSettingSnapshots::kFilterWheel))
        m_persistent->SetFilterName(m_snapshots.GetFilterName());
    m_snapshots.SaveAotfValues(m_persistent->aotfValues);
    m_snapshots.SaveWelvarValues(m_persistent->welvarValues);
}

void CApp_WizSubValidator_FCS_Param::RestoreImagingSettings() {
    m_snapshots.RestoreAotfValues(m_imaging.aotf);
    m_snapshots.RestoreWelvarValues(m_imaging.welvar);
    m_snapshots.SetPinhole(m_imaging.pinhole);
    m_snapshots.SetFilterName(m_imaging.filterName);
    m_snapshots.ApplyShutters(m_imaging.shutters);
    if (m_scanner) {
        if (!m_imagingScanMode.IsEmpty() && m_scanner->GetScanMode() != m_imagingScanMode)
            m_scanner->SetScanMode(m_imagingScanMode);
        LONG x = 0;
        LONG y = 0;
        m_scanner->GetScanFormat(x, y);
        if (x != m_imagingFormatX || y != m_imagingFormatY)
            m_scanner->SetScanSize(m_imagingFormatX, m_imagingFormatY);
        if (m_scanner->GetZoom() != m_imagingZoom)
            m_scanner->SetZoom(m_imagingZoom);
    }
    if (CBleacher::IsBleachEnabled())
        CBleacher::EnableBleach(false);
}

void CApp_WizSubValidator_FCS_Param::ShowNote(const wchar_t* text) {
    ShowMessageBox(text, nullptr, kNoteStyle);
}

void CApp_WizSubValidator_FCS_Param::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_JobBeforesScan*>(message)) {
        // A scan needs the imaging settings. While the end of an earlier scan is still to be
        // handled by IsNextAllowed, the switch is left out, as the measurement settings have not
        // come back yet.
        if (!m_scanEndPending)
            ShowingErrors([this] { m_snapshots.SwitchToImaging(m_imaging, m_measurement); });
        return;
    }
    const auto* roi = dynamic_cast<TM_SCN_BleachROIState*>(message);
    if (!roi || !Get(m_ids.setMultiPoint, false) || !m_persistent)
        return;
    FcsPoints::SBleachPoint point;
    // When a bleach ROI reports its state, the list point with the same index supplies the time
    // and position shown. An index without a point changes neither.
    if (m_persistent->GetPointAt(roi->GetRoiIndex(), point)) {
        Set(m_ids.time, point.duration);
        Set(m_ids.positionX, point.xView);
        Set(m_ids.positionY, point.yView);
    }
    Set(m_common[SWizardCommonIds::eViewerDataAtMousePosition], m_positional);
}

// Turns a cursor pixel into a fraction of the image, 128 of 512 giving 0.25, and keeps the place
// plus the calibration offset inside the image. The record's cursor, position and pixel offset are
// updated through the references; the subject's parameter is written only when the place had to be
// moved.
void CApp_WizSubValidator_FCS_Param::FollowCursor(uint32_t kind, uint32_t size, double offset, double& cursor,
                                                  double& position, double& pixelOffset,
                                                  uint32_t positionId) {
    const double n = double(size);
    if (n <= 0.0)
        return;
    for (const CApp_StatusBarWnd::SPositionalValue& entry : m_positional.m_positionalValues) {
        const double p = entry.m_value;
        // A value of exactly 0.0 is passed over, so the last cursor place stays in force.
        if (entry.m_degreeOfFreedom != kind || p == 0.0)
            continue;
        cursor = p / n;
        pixelOffset = m_snapshots.GetZoomRatio() * offset * n;
        position = cursor;
        // While the offset itself is being measured it must not shift or limit the place, so it
        // counts as 0 and the border tests are skipped.
        if (m_calibrating) {
            pixelOffset = 0.0;
            continue;
        }
        // With 512 pixels and an offset of 12, pixel 505 would land on 517, so the place moves
        // back to 500 / 512. The test below does the same at the other border: with an offset of
        // -12, pixel 5 becomes 12 / 512.
        if (p + pixelOffset >= n) {
            cursor = (n - pixelOffset) / n;
            position = cursor;
            Set(positionId, cursor);
        }
        if (p + pixelOffset < 0.0) {
            cursor = std::abs(pixelOffset) / n;
            position = cursor;
            Set(positionId, cursor);
        }
    }
}

void CApp_WizSubValidator_FCS_Param::FollowFrame() {
    // Outside z-galvo mode, or when the mouse data holds no z entry, new points belong to frame 1.
    m_frame = 1;
    if (!m_scanner || m_scanner->GetZUseMode() != kZGalvoMode)
        return;
    const CScanActuator* galvo = GetScanActuator(kZGalvoAxis);
    const bool galvoReady = galvo && galvo->IsInitialized();
    for (const CApp_StatusBarWnd::SPositionalValue& entry : m_positional.m_positionalValues) {
        if (entry.m_degreeOfFreedom != NDKind::Z)
            continue;
        // The z value counts sections from 0 and frames count from 1: a value of 4 gives frame 5.
        // The frame is followed even when the galvo is not ready; only the move is left out.
        m_frame = int(std::floor(entry.m_value + 0.5)) + 1;
        Set(m_ids.imageFrame, int32_t(m_frame));
        if (galvoReady && !MoveZToSection(entry.m_quantity))
            break;
    }
}

bool CApp_WizSubValidator_FCS_Param::MoveZToSection(const CQuantity& z) {
    // The section's place in metres; the positioner takes micrometres.
    const LONG position = m_scanner->SetZPosition(z.GetValue() * 1e6);
    // Asked once for each section the cursor comes to, not at every check.
    if (position == m_zTarget)
        return true;
    // Remembered before the range test, so a section outside the range brings up the note once and
    // not again at each check while the cursor stays there.
    m_zTarget = position;
    // The z scan range: between the series marks, or the positioner's whole range while one is unset.
    const bool marked = m_scanner->IsBeginSet() && m_scanner->IsEndSet();
    // The marks may have been set in either order, so the smaller one is the lower limit: a begin
    // of 900 and an end of 300 allow 300 to 900.
    const LONG low =
        marked ? std::min(m_scanner->GetBeginMark(), m_scanner->GetEndMark()) : m_scanner->GetZRangeLow();
    const LONG high =
        marked ? std::max(m_scanner->GetBeginMark(), m_scanner->GetEndMark()) : m_scanner->GetZRangeHigh();
    if (position < low || position > high) {
        ShowNote(L"The current z-Scan range does not match to this z-Stack range!");
        return false;
    }
    if (position != m_scanner->QueryZPositioner())
        m_scanner->SetPosition(position, false);
    return true;
}

void CApp_WizSubValidator_FCS_Param::Check() {
    ShowingErrors([this] { FollowRequests(); });
}

void CApp_WizSubValidator_FCS_Param::FollowRequests() {
    CNDMultiDimImage* image = GetActiveImage();
    const SFcsImageGeometry geometry = SFcsImageGeometry::Of(image);
    if (geometry.valid && m_persistent) {
        GetSubject()->GetValue(m_common[SWizardCommonIds::eViewerDataAtMousePosition], m_positional);
        CApp_PersistentInformation_FCS& r = *m_persistent;
        // Each axis is followed only where it stands in its usual place, x first and y second. In
        // an xz image only x follows the cursor.
        if (geometry.firstIsX)
            FollowCursor(NDKind::X, geometry.sizeX, r.offsetX, r.cursorX, r.positionX, r.pixelOffsetX,
                         m_ids.positionX);
        if (geometry.secondIsY)
            FollowCursor(NDKind::Y, geometry.sizeY, r.offsetY, r.cursorY, r.positionY, r.pixelOffsetY,
                         m_ids.positionY);
        FollowFrame();
    }
    // A scan makes a new image: the check of the image found at the start no longer holds.
    if (m_scanner && m_scanner->IsScanRunning())
        m_notAnXyImage = false;
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance()) {
        images->SetImage(m_imageHandle, image);
        Set(m_ids.viewerImageDescription,
            image ? SImageDescription(image->GetName(), m_imageHandle, 0) : SImageDescription());
    }
    // Served before the mode flags are read further down, because SetCalibration clears
    // `setMultiPoint` and `fineCalib` and this same pass then ends those modes.
    if (Get(m_ids.setCalib, false))
        SetCalibration();
    if (Get(m_ids.resetCalib, false) && m_persistent) {
        m_persistent->offsetX = m_persistent->offsetY = 0.0;
        Set(m_ids.offsetX, 0.0);
        Set(m_ids.offsetY, 0.0);
        // The present position becomes the new reference. Setting the calibration again without
        // moving the cursor then gives an offset of 0.
        m_persistent->calibrationX = m_persistent->positionX;
        m_persistent->calibrationY = m_persistent->positionY;
        m_persistent->WriteCalibrationFile(0.0, 0.0);
        Set(m_ids.resetCalib, false);
    }
    if (Get(m_ids.setMultiPoint, false)) {
        // The refresh runs only when the mode is switched on, not at every check while it stays
        // on.
        if (!m_multiPointActive)
            RefreshPoints();
        m_multiPointActive = true;
        if (Get(m_ids.addMultiPoint, false))
            AddPoint();
        if (Get(m_ids.removeMultiPoint, false))
            RemoveSelectedPoints();
        if (Get(m_ids.removeAllMultiPoint, false))
            RemoveAllPoints();
        if (Get(m_ids.positionMultiPoint, false)) {
            const std::vector<int> selection = Get(m_ids.pointSelection, std::vector<int>());
            FcsPoints::SBleachPoint point;
            // With several points selected, the last one in the selection supplies position and
            // time.
            if (!selection.empty() && m_persistent && m_persistent->GetPointAt(selection.back(), point)) {
                Set(m_ids.positionX, point.xView);
                Set(m_ids.positionY, point.yView);
                Set(m_ids.time, point.duration);
            }
            Set(m_ids.positionMultiPoint, false);
        }
    } else if (m_multiPointActive) {
        // Runs once, when the mode is switched off. The points stay in the record and are
        // published again when the mode comes back.
        if (CBleacher::IsBleachEnabled())
            CBleacher::EnableBleach(false);
        m_multiPointActive = false;
    }
    const bool fineCalib = Get(m_ids.fineCalib, false);
    // Compares the flag with `m_calibrating` to find the moment calibration is switched on; the
    // branch further down finds the moment it is switched off.
    if (fineCalib && !m_calibrating) {
        // The time before the calibration comes back when it ends.
        m_savedTime = Get(m_ids.time, 60.0);
        Set(m_ids.positionX, kCalibrationPosition);
        Set(m_ids.positionY, kCalibrationPosition);
        Set(m_ids.time, kCalibrationTime);
        if (m_persistent) {
            Set(m_ids.offsetX, m_persistent->offsetX);
            Set(m_ids.offsetY, m_persistent->offsetY);
        }
        // Set before the question is shown, so a check that runs while the box is open does not
        // ask a second time.
        m_calibrating = true;
        if (ShowMessageBox(L"Please make sure you have prepared a specimen for calibration !\nIf this is the "
                           L"case click Yes to continue.\nOtherwise click No and prepare a specimen for "
                           L"calibration.",
                           nullptr, kQuestionStyle) != kMessageBoxFirstButton) {
            // The flag, the time and `m_calibrating` go back together. If `m_calibrating` stayed
            // true, the next check would take this for a calibration that has just ended.
            Set(m_ids.fineCalib, false);
            Set(m_ids.time, m_savedTime);
            m_calibrating = false;
        } else if (!StartFineCalibration()) {
            Set(m_ids.fineCalib, false);
            Set(m_ids.time, m_savedTime);
            m_calibrating = false;
        }
    } else if (!fineCalib && m_calibrating) {
        Set(m_ids.triggMsg, false);
        Set(m_ids.time, m_savedTime);
        m_calibrating = false;
    }
    if (Get(m_ids.updatePoints, false)) {
        RefreshPoints();
        Set(m_ids.updatePoints, false);
    }
}

// The wait is set up before the scan is started and taken back when the scanner refuses, so the
// step is not left waiting for a scan that does not come.
bool CApp_WizSubValidator_FCS_Param::StartCalibrationScan() {
    SetWaitingForScan();
    if (StartSeriesScan())
        return true;
    ClearWaitingForScan();
    ShowNote(kScanNotStartedNote);
    return false;
}

// Makes the first picture of the specimen: imaging settings, the highest zoom and 1024 by 1024
// pixels are set before the scan is started. The measurement pinhole, AOTF and welvar values are
// put back afterwards, whether it started or not.
bool CApp_WizSubValidator_FCS_Param::StartFineCalibration() {
    m_snapshots.SwitchToImaging(m_imaging, m_measurement);
    if (m_scanner) {
        m_scanner->SetZoom(m_scanner->GetZoomMax());
        m_scanner->SetScanSize(1024, 1024);
    }
    const bool started = StartCalibrationScan();
    m_snapshots.SetPinhole(m_measurement.pinhole);
    m_snapshots.RestoreAotfValues(m_measurement.aotf);
    m_snapshots.RestoreWelvarValues(m_measurement.welvar);
    return started;
}

void CApp_WizSubValidator_FCS_Param::StartCalibrationBleach() {
    m_snapshots.SwitchToImaging(m_imaging, m_measurement);
    // Without its scan the calibration does not go on: nothing is bleached, so nothing is to be set.
    m_calibrationBleachPending = StartCalibrationScan();
    // The pending flag lets IsNextAllowed ask for the cursor once this scan has ended. When the
    // scan did not start, the flag stays false and calibration is ended here.
    if (m_calibrationBleachPending) {
        Set(m_ids.startCalib, true);
        Set(m_ids.triggMsg, true);
    } else {
        Set(m_ids.fineCalib, false);
        m_calibrating = false;
    }
    m_snapshots.SetPinhole(m_measurement.pinhole);
    // Takes the bleach set that was made when the step was last left, not the normal measurement
    // AOTF values.
    m_snapshots.RestoreAotfValues(m_bleachAotf);
    m_snapshots.RestoreWelvarValues(m_measurement.welvar);
}

void CApp_WizSubValidator_FCS_Param::SetCalibration() {
    if (!m_persistent)
        return;
    CApp_PersistentInformation_FCS& r = *m_persistent;
    // The shift between the reference and the spot now marked is added to the offset already in
    // use. A reference of 0.5, a position of 0.47 and an old offset of 0 give 0.03.
    r.offsetX = r.calibrationX - r.positionX + r.offsetX;
    r.offsetY = r.calibrationY - r.positionY + r.offsetY;
    Set(m_ids.offsetX, r.offsetX);
    Set(m_ids.offsetY, r.offsetY);
    double fieldNm = 0.0;
    if (m_scanner) {
        std::vector<double> extents;
        SScanModes mode;
        m_scanner->GetImageSize(extents, mode);
        if (!extents.empty())
            fieldNm = extents[0] * 1e9;
    }
    const double zoomRatio = m_snapshots.GetZoomRatio();
    // Without a known field width the limit cannot be turned into a fraction, and the test is left
    // out to avoid dividing by 0. With a field of 100000 nm and a zoom ratio of 1, an offset of
    // 0.03 stands for 3000 nm.
    if (fieldNm != 0.0) {
        const double limit = kOffsetLimitNm / fieldNm;
        if (zoomRatio * std::abs(r.offsetX) >= limit || zoomRatio * std::abs(r.offsetY) >= limit)
            ShowNote(
                L"Note: Measured offset exceeds 2000 nanometer! \nThe system is not propperly calibrated "
                L"!\nPlease contact your service representative.\n\nNote: As a result of inpropper "
                L"offsets the measurement points close to borders are not selectable by the user.");
    }
    r.WriteCalibrationFile(zoomRatio * r.offsetX * fieldNm, zoomRatio * r.offsetY * fieldNm);
    // Clearing `setCalib` keeps the next check from adding the same shift a second time.
    for (uint32_t id : {m_ids.setCalib, m_ids.startCalib, m_ids.setMultiPoint, m_ids.fineCalib})
        Set(id, false);
    // Fine calibration had changed format and zoom for its own pictures. The user's values must be
    // back before the scan at the end of this method is started.
    if (m_scanner) {
        LONG x = 0;
        LONG y = 0;
        m_scanner->GetScanFormat(x, y);
        if (x != m_imagingFormatX || y != m_imagingFormatY)
            m_scanner->SetScanSize(m_imagingFormatX, m_imagingFormatY);
        if (m_scanner->GetZoom() != m_imagingZoom)
            m_scanner->SetZoom(m_imagingZoom);
    }
    StartCalibrationScan();
}

void CApp_WizSubValidator_FCS_Param::AddPoint() {
    if (!m_persistent)
        return;
    const FcsPoints::CSBleachPointList& points = m_persistent->GetPoints();
    FcsPoints::SBleachPoint point;
    point.x = m_persistent->positionX;
    point.y = m_persistent->positionY;
    point.xView = m_persistent->cursorX;
    point.yView = m_persistent->cursorY;
    point.duration = Get(m_ids.time, 60.0);
    point.z = m_scanner ? m_scanner->GetZPosition(m_scanner->QueryZPositioner(), true) : 0.0;
    point.frame = m_frame;
    // Numbering goes on from the last point and not from the count: after P1, P2 and P5 comes P6.
    // An empty list starts again at P1.
    point.index = points.empty() ? 1 : points.back().index + 1;
    point.name.Format(L"P%d", point.index);
    m_persistent->AppendPoint(point);
    Set(m_ids.addMultiPoint, false);
    Set(m_ids.pointFrame, m_persistent->GetPoints());
}

void CApp_WizSubValidator_FCS_Param::RemoveSelectedPoints() {
    Set(m_ids.removeMultiPoint, false);
    if (!m_persistent)
        return;
    for (int index : Get(m_ids.pointSelection, std::vector<int>()))
        if (index >= 0)
            m_persistent->RemovePointAt(index);
    Set(m_ids.pointFrame, m_persistent->GetPoints());
    // The selection holds places in the list as it was before the removal, so it is emptied with
    // it.
    Set(m_ids.pointSelection, std::vector<int>());
}

void CApp_WizSubValidator_FCS_Param::ClearBleachRois() {
    if (m_scanner && m_scanner->GetBleachModel()) {
        CBleacher::DeleteBleachRois();
        CBleacher::MarkBleachRoisChanged();
    }
}

void CApp_WizSubValidator_FCS_Param::RemoveAllPoints() {
    Set(m_ids.removeAllMultiPoint, false);
    if (m_persistent)
        m_persistent->ClearPoints();
    Set(m_ids.pointFrame, FcsPoints::CSBleachPointList());
    ClearBleachRois();
}

// Drops the bleacher's ROIs and switches bleaching off, but keeps the points. The ROIs are built
// anew from the record when the experiment step is entered.
void CApp_WizSubValidator_FCS_Param::RefreshPoints() {
    ClearBleachRois();
    if (CBleacher::IsBleachEnabled())
        CBleacher::EnableBleach(false);
    if (m_persistent && !m_persistent->GetPoints().empty())
        Set(m_ids.pointFrame, m_persistent->GetPoints());
}

bool CApp_WizSubValidator_FCS_Param::OnEnter() {
    // Captured before anything below touches the scanner, so the measurement set holds the values
    // the step was entered with.
    m_snapshots.Capture(m_measurement);
    try {
        if (m_persistent && m_persistent->GetTime() != 0.0)
            Set(m_ids.time, m_persistent->GetTime());
        if (m_scanner) {
            // A running scan is stopped before the sequential scan, the ROI scan and the scan mode
            // are changed.
            if (m_scanner->IsScanRunning())
                m_scanner->StopScanning(1);
            if (m_scanner->IsSequentialScan())
                m_scanner->EnableSequentialScan(false);
            m_scanner->EnableRoiScan(false);
        }
        if (!HasImageViewer()) {
            m_nextAllowed = false;
            ShowNote(L"There is no viewer open!\n\nPlease acquire an xy image before starting the FCS "
                     L"measurement!");
        }
        if (m_scanner)
            m_scanner->SetScanMode(L"xyt");
        if (HasImageViewer() && !SFcsImageGeometry::Of(GetActiveImage()).valid)
            ShowNote(L"Please acquire an xy image before appling the Start button!");
        if (m_scanner && m_scanner->GetZUseMode() == 2)
            ShowNote(L"Note: Scrolling a z-Stack in z-Wide mode is not supported yet.");
        // The instrument-parameter panel gives way to the wizard's own laser controls.
        if (QWidget* main = GetMainWnd())
            SendNotify(main, nullptr, kInstrumentPanelAction, kHidePanelCode);
        // The flag is still set when the wizard comes back from the bleach, and that return starts
        // the picture in which the spot is to be marked.
        if (Get(m_ids.fineCalib, false))
            StartCalibrationBleach();
    } catch (const CLErrorPtr& error) {
        ShowError(error);
    }
    // The step is entered even after a model error; the error has been shown, and the user can
    // correct the settings here.
    return true;
}

bool CApp_WizSubValidator_FCS_Param::CanLeaveForward() {
    if (!HasImageViewer()) {
        ShowMessageBox(L"There is no viewer open!", L"Warning", 2112);
        return false;
    }
    if (m_notAnXyImage) {
        ShowNote(kXyImageNote);
        return false;
    }
    if (Get(m_ids.fineCalib, false) && m_persistent) {
        Set(m_ids.positionX, kCalibrationPosition);
        Set(m_ids.positionY, kCalibrationPosition);
        // Keeps the place about to be bleached as the reference from which SetCalibration later
        // measures the shift.
        m_persistent->calibrationX = m_persistent->positionX;
        m_persistent->calibrationY = m_persistent->positionY;
    }
    return true;
}

bool CApp_WizSubValidator_FCS_Param::OnLeave(bool /*forward*/) {
    // Stays false when a model error interrupts the work, so the wizard remains on this step.
    bool applied = false;
    ShowingErrors([&] { applied = TakeMeasurementSettings(); });
    return applied;
}

bool CApp_WizSubValidator_FCS_Param::TakeMeasurementSettings() {
    m_snapshots.SaveAotfValues(m_measurement.aotf);
    if (Get(m_ids.fineCalib, false)) {
        // The bleach values are made in a separate copy, so the measurement AOTF values saved
        // above stay as the user set them.
        m_snapshots.SaveAotfValues(m_bleachAotf);
        m_snapshots.SetBleachAotfValues(m_bleachAotf, m_measurement.shutters);
    } else {
        m_snapshots.RestoreAotfValues(m_measurement.aotf);
    }
    m_snapshots.SaveWelvarValues(m_measurement.welvar);
    m_snapshots.RestoreWelvarValues(m_measurement.welvar);
    m_snapshots.ReadShutters(m_measurement.shutters);
    if (m_persistent)
        m_persistent->SetTime(Get(m_ids.time, 60.0));
    // The answer decides whether the step may be left: when the shutters cannot be applied, the
    // measurement does not begin.
    return m_snapshots.ApplyShutters(m_measurement.shutters);
}

// Relies on being asked repeatedly. A call during a scan sets the pending flag and refuses Next;
// the first call after the scan finds the flag, restores the measurement settings and allows Next.
bool CApp_WizSubValidator_FCS_Param::IsNextAllowed() {
    const bool scanning = m_scanner && m_scanner->IsScanRunning();
    m_nextAllowed = !scanning;
    if (!scanning && m_scanEndPending) {
        // Cleared before the work, so that a model error during the restore does not make each
        // later call try it again.
        m_scanEndPending = false;
        ShowingErrors([this] { m_snapshots.RestoreMeasurement(m_measurement); });
        if (m_calibrationBleachPending) {
            m_calibrationBleachPending = false;
            ShowNote(L"Please place the cross cursor in the image viewer window over the bleached spot!\n\n"
                     L"After done click the 'Set Calibration' button.");
        }
    }
    if (scanning)
        m_scanEndPending = true;
    return m_nextAllowed;
}
