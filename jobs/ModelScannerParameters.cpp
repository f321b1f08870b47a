// The scanner model's parameter layer: forwards to the scan settings, or, in virtual mode, to the
// current virtual settings record.

#include "automation/core/ApplicationFace.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ZPositionerInfo.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/Bleacher.h"
#include "jobs/ModelScanner.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/PositionInterface.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/StepSizer.h"

#include <algorithm>

// Chooses the source of a value. Outside the virtual branch the instrument function gets the
// settings; inside it the record function gets the current record, and neutral is returned when
// there is none. The settings are not consulted as a substitute for a missing record.
template <class T, class OnRecord, class OnInstrument>
T CModelScanner::Read(T neutral, OnRecord onRecord, OnInstrument onInstrument) const {
    if (!InVirtualBranch())
        return onInstrument(Responder());
    const CRecordRef record = CurrentRecord();
    return record ? onRecord(*record) : neutral;
}

// The writing counterpart of Read. In the virtual branch a missing record means the write is
// dropped without an error, so a method that must report success keeps its own flag and sets it
// inside the functions it passes.
template <class OnRecord, class OnInstrument>
void CModelScanner::Write(OnRecord onRecord, OnInstrument onInstrument) {
    if (InVirtualBranch()) {
        if (const CRecordRef record = CurrentRecord())
            onRecord(*record);
        // Leaves before the refresh. A caller that needs the panels updated after a change to a
        // virtual record has to call UpdateGUI itself.
        return;
    }
    onInstrument(Responder());
    UpdateGUI();
}

// Does not go through Read: the averages, like several other parameters below, come from the scan
// settings in virtual mode too.
LONG CModelScanner::GetFrameAverage() const {
    return Responder().GetFrameAverage();
}

void CModelScanner::SetFrameAverage(LONG frames) {
    Responder().SetFrameAverage(frames);
    UpdateGUI();
}

const std::vector<LONG>& CModelScanner::GetLineAverageChoices() const {
    return Responder().GetLineAverageList();
}

LONG CModelScanner::GetLineAverage() const {
    return Responder().GetLineAverage();
}

// Does not test the value against GetLineAverageChoices; the automation member does that before it
// calls.
void CModelScanner::SetLineAverage(LONG lines) {
    Responder().SetLineAverage(lines);
    UpdateGUI();
}

CString CModelScanner::GetScanMode() const {
    return Responder().GetScanMode().m_name;
}

// GetReplicationKind relies on a negative result when the scan mode has no time dimension.
LONG CModelScanner::GetTimeDimensionIndex() const {
    return Responder().GetScanMode().FindDimension(NDKind::T, true);
}

void CModelScanner::SetScanMode(const CString& name) {
    CScanSettingsResponder& responder = Responder();
    const std::vector<SScanModes>& modes = responder.GetScanModes();
    // The settings pass over a name they do not offer: the caller is told rather than left believing
    // the mode changed.
    if (std::none_of(modes.begin(), modes.end(),
                     [&name](const SScanModes& mode) { return mode.m_name == name; }))
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Scan mode not available: " + name,
                                                                          __FILE__, __LINE__));
    responder.SetScanMode(name, true);
    UpdateGUI();
}

std::vector<CString> CModelScanner::GetScanModeNames() const {
    std::vector<CString> names;
    for (const SScanModes& mode : Responder().GetScanModes())
        names.push_back(mode.m_name);
    return names;
}

void CModelScanner::GetImageSize(std::vector<double>& extents, SScanModes& mode) const {
    Responder().GetImageSize(extents, mode);
}

namespace {

// Picks the unit by the kind of dimension: metres for x, y, z and lambda, seconds for time, none
// for other kinds. A value of 2.5 becomes 2.5 s for time and 2.5 m for z.
CQuantity ExtentOfKind(uint32_t kind, double value) {
    const bool length = kind == NDKind::X || kind == NDKind::Y || kind == NDKind::Z || kind == NDKind::Lambda;
    CQuantity extent;
    extent.SetFromUnitText(value, length ? L"m" : kind == NDKind::T ? L"s" : L"");
    return extent;
}

} // namespace

// Pairs the plain extents with the mode's dimensions and gives each its unit. The extents have no
// entry for the channels, so the value index advances only for other kinds.
void CModelScanner::GetImageSize(std::vector<CQuantity>& extents, SScanModes& mode) const {
    std::vector<double> values;
    GetImageSize(values, mode);
    extents.clear();
    size_t next = 0;
    // For the dimensions x, y, channel, z and three values, z takes the third value, not a fourth.
    // When the values run out, the remaining dimensions are left out, so the result can be shorter
    // than the mode's list.
    for (uint32_t kind : mode.m_dimensions)
        if (kind != NDKind::Channel && next < values.size())
            extents.push_back(ExtentOfKind(kind, values[next++]));
}

// The three sizes come from the settings as bare numbers, and the scan mode decides their units.
// The third belongs to the series dimension, so it is a length for a z stack but a time for a time
// series.
bool CModelScanner::GetVoxelSize(CQuantity& x, CQuantity& y, CQuantity& z) const {
    // The series dimension follows the channels'.
    constexpr int32_t kSeriesPosition = 3;
    double sizes[3] = {};
    CScanSettingsResponder& responder = Responder();
    responder.GetVoxelSize(sizes[0], sizes[1], sizes[2]);
    std::vector<double> extents;
    SScanModes mode;
    // Called only to obtain the mode; the extents are not used.
    responder.GetImageSize(extents, mode);
    x = ExtentOfKind(mode.KindAt(0), sizes[0]);
    y = ExtentOfKind(mode.KindAt(1), sizes[1]);
    z = ExtentOfKind(mode.KindAt(kSeriesPosition), sizes[2]);
    // The three quantities are written in either case; false tells the caller that the mode had no
    // dimensions to take the units from.
    return mode.GetDimensionCount() > 0;
}

// Read returns a single value, so the branch is written out here for the pair.
void CModelScanner::GetScanFormat(LONG& x, LONG& y) const {
    if (!InVirtualBranch())
        return Responder().GetScanFormat(x, y);
    // The format in virtual mode without a record. With one, GetFormat gets the same two
    // variables.
    x = y = 512;
    if (const CRecordRef record = CurrentRecord())
        record->GetFormat(x, y);
}

void CModelScanner::GetScanFormats(CScanFormatArray& formats) const {
    Responder().GetScanFormats(formats);
}

LONG CModelScanner::GetPixelStep() const {
    return Responder().GetPixelStep();
}

void CModelScanner::SetScanFormat(LONG x, LONG y) {
    Write([&](CVirtualScannerSettings& record) { record.SetFormat(x, y); },
          [&](CScanSettingsResponder& responder) { responder.SetScanSize(x, y); });
}

// In virtual mode without a record the speed is 400. On the instrument it is read from the scan
// control unit and not from the settings, and is 0 when there is no unit.
LONG CModelScanner::GetScanSpeed() const {
    return Read<LONG>(
        400, [](const CVirtualScannerSettings& record) { return record.GetScanSpeed(); },
        [](CScanSettingsResponder&) {
            const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
            return ctrl ? ctrl->GetSpeed() : 0;
        });
}

void CModelScanner::SetScanSpeed(LONG speed) {
    Write([&](CVirtualScannerSettings& record) { record.SetScanSpeed(speed); },
          [&](CScanSettingsResponder& responder) { responder.SetScanSpeed(speed); });
}

// Lists the speeds possible under the present settings. The list is cleared first, so without a
// scan control unit the caller gets an empty list and not the entries of an earlier call.
void CModelScanner::GetScanSpeeds(CDiscreteSpeedArray& speeds) const {
    speeds.clear();
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    if (!ctrl)
        return;
    CScanSettingsResponder& responder = Responder();
    // On the instrument only bits and direction are passed. In virtual mode the format must be
    // given explicitly, because it is the record's and not the instrument's.
    if (!InVirtualBranch())
        return ctrl->GetPossibleFormatsForSize(speeds, responder.GetScanBits(), responder.GetScanDirection());
    LONG x = 512;
    LONG y = 512;
    GetScanFormat(x, y);
    // A mixture of sources: format and direction come from the virtual record, channel count and
    // bits from the scan settings. The direction is taken from the model's own method for that
    // reason, not from the responder as above.
    ctrl->GetPossibleFormatsForSize(speeds, x, y, responder.GetChannelCount(), responder.GetScanBits(),
                                    GetScanDirection());
}

// Unlike GetScanSpeeds, this asks for no format, bits or direction, so the list is not narrowed to
// the present settings.
void CModelScanner::GetAllScanSpeeds(CDiscreteSpeedArray& speeds) const {
    speeds.clear();
    if (const CScanCtrlUnit* ctrl = GetScanCtrlUnit())
        ctrl->GetDiscreteSpeeds(speeds);
}

LONG CModelScanner::GetMinScanSpeed() const {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return ctrl ? ctrl->GetSpeedCodeMin() : 0;
}

LONG CModelScanner::GetMaxScanSpeed() const {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return ctrl ? ctrl->GetSpeedCodeMax() : 0;
}

// The instrument's limit depends on the current bits and direction, so it has to be asked again
// after either changes.
LONG CModelScanner::GetMaxActiveChannels() const {
    const LONG channels = Read<LONG>(
        0, [](const CVirtualScannerSettings& record) { return record.GetMaxChannels(); },
        [this](CScanSettingsResponder& responder) {
            const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
            return ctrl ? ctrl->GetMaxChannelsNow(responder.GetScanBits(), responder.GetScanDirection()) : 0;
        });
    // A missing record or control unit gives 0 above; callers still see at least one channel.
    return std::max<LONG>(channels, 1);
}

CString CModelScanner::GetScanSpeedUnit() const {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return ctrl ? ctrl->GetSpeedUnit() : CString();
}

// True only when there is a control unit and it has no speed list. Without a unit the answer is
// false, the same as for a unit with a list.
bool CModelScanner::QuerySpeedFlag() const {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return ctrl != nullptr && !ctrl->HasSpeedList();
}

// The zoom is a whole number in internal units; GetZoomValue gives the factor that belongs to it.
LONG CModelScanner::GetZoom() const {
    return Read<LONG>(
        0, [](const CVirtualScannerSettings& record) { return record.GetZoom(); },
        [](CScanSettingsResponder& responder) { return responder.GetZoom(); });
}

void CModelScanner::SetZoom(LONG zoom) {
    Write([&](CVirtualScannerSettings& record) { record.SetZoom(zoom); },
          [&](CScanSettingsResponder& responder) { responder.SetZoom(zoom); });
}

// On the instrument the limit is derived from the current scan speed, so a change of speed can
// move it. A virtual record carries its own limit.
LONG CModelScanner::GetMaxZoom() const {
    return Read<LONG>(
        0, [](const CVirtualScannerSettings& record) { return record.GetMaxZoom(); },
        [this](CScanSettingsResponder& responder) { return responder.GetMaxGain(GetScanSpeed()); });
}

double CModelScanner::GetZoomValue(LONG zoom) const {
    return Responder().GetZoomValue(zoom);
}

// Converts only, as const shows: the result has to be passed to SetZoom to take effect. The
// settings do the conversion in virtual mode as well.
LONG CModelScanner::SetZoomFactor(double factor) const {
    return Responder().ZoomToGain(factor);
}

LONG CModelScanner::GetZoomMin() const {
    return Responder().GetZoomMin();
}

LONG CModelScanner::GetZoomMax() const {
    return Responder().GetZoomMax();
}

void CModelScanner::MoveInDirection(LONG flags, double amount) {
    Responder().MoveInDirection(flags, amount);
    UpdateGUI();
}

LONG CModelScanner::GetScanDirection() const {
    return Read<LONG>(
        1, [](const CVirtualScannerSettings& record) { return record.GetScanDirection(); },
        [](CScanSettingsResponder& responder) { return responder.GetScanDirection(); });
}

// Checks the value before choosing a branch, so a virtual record cannot take a direction that the
// instrument would not get either.
void CModelScanner::SetScanDirection(LONG direction) {
    if (direction != 1 && direction != 2)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_AL_INVALID_SCANDIRECTION,
                                                                          L"ModelScanner", __LINE__));
    Write([&](CVirtualScannerSettings& record) { record.SetScanDirection(direction); },
          [&](CScanSettingsResponder& responder) { responder.SetScanDirection(direction); });
}

LONG CModelScanner::GetScanDirectionY() const {
    return Responder().GetScanDirectionY();
}

LONG CModelScanner::GetScanBits() const {
    return Responder().GetScanBits();
}

std::vector<LONG> CModelScanner::GetScanBitsList() const {
    return Responder().GetScanBitsList();
}

// Goes to the scan settings even in virtual mode; GetScanSpeeds reads the bits from there for both
// branches.
void CModelScanner::SetScanBits(LONG bits) {
    Responder().SetScanBits(bits);
    UpdateGUI();
}

// Decides from the image in the active viewer together with the current scan mode, so the answer
// can change when either does.
bool CModelScanner::CanSelectYLine() const {
    CModelImageViewerFace* viewer = ActiveImageViewer();
    CNDAImage* image = viewer ? viewer->GetImage() : nullptr;
    const CNDMultiDimImage* multi = image ? image->AsMultiDimImage() : nullptr;
    CNDDimensionSingle second;
    // No viewer, no image, an image of another type or one without a second dimension all end here
    // with false.
    if (!multi || !multi->GetDimension(1, second))
        return false;
    // The lines are selected along the image's second axis: z for an xy scan, else y.
    return second.GetDegreeOfFreedom().GetKind() == (GetScanMode() == L"xy" ? NDKind::Z : NDKind::Y);
}

// Takes one member pointer for the record and one for the settings, so the five shutters share a
// single branch decision. Both pointers must name the same shutter, which the compiler cannot
// check.
bool CModelScanner::ReadShutter(RecordShutter onRecord, InstrumentShutter onInstrument) const {
    return Read<bool>(
        false, [&](const CVirtualScannerSettings& record) { return (record.*onRecord)(); },
        [&](CScanSettingsResponder& responder) { return (responder.*onInstrument)(); });
}

void CModelScanner::WriteShutter(RecordShutterSet onRecord, InstrumentShutterSet onInstrument, bool open) {
    // The settings are told whether a scan is running along with the new state. The state is read
    // before the write; a virtual record has no use for it.
    const bool running = IsScanRunning();
    Write([&](CVirtualScannerSettings& record) { (record.*onRecord)(open); },
          [&](CScanSettingsResponder& responder) { (responder.*onInstrument)(open, running); });
}

// This and the shutter methods after it only supply the pair of member pointers; branch choice,
// the false for a missing record and the refresh come from ReadShutter and WriteShutter.
bool CModelScanner::GetUVShutter() const {
    return ReadShutter(&CVirtualScannerSettings::GetUVShutter, &CScanSettingsResponder::IsUVShutterOpen);
}

void CModelScanner::SetUVShutter(bool open) {
    WriteShutter(&CVirtualScannerSettings::SetUVShutter, &CScanSettingsResponder::SetUVShutter, open);
}

bool CModelScanner::GetVisibleShutter() const {
    return ReadShutter(&CVirtualScannerSettings::GetVisibleShutter,
                       &CScanSettingsResponder::IsVisibleShutterOpen);
}

void CModelScanner::SetVisibleShutter(bool open) {
    WriteShutter(&CVirtualScannerSettings::SetVisibleShutter, &CScanSettingsResponder::SetVisibleShutter,
                 open);
}

bool CModelScanner::GetMPShutter() const {
    return ReadShutter(&CVirtualScannerSettings::GetMPShutter, &CScanSettingsResponder::IsMPShutterOpen);
}

void CModelScanner::SetMPShutter(bool open) {
    WriteShutter(&CVirtualScannerSettings::SetMPShutter, &CScanSettingsResponder::SetMPShutter, open);
}

bool CModelScanner::GetChaserUVShutter() const {
    return ReadShutter(&CVirtualScannerSettings::GetChaserUVShutter,
                       &CScanSettingsResponder::IsUVChaserShutterOpen);
}

void CModelScanner::SetChaserUVShutter(bool open) {
    WriteShutter(&CVirtualScannerSettings::SetChaserUVShutter, &CScanSettingsResponder::SetUVChaserShutter,
                 open);
}

bool CModelScanner::GetChaserVisibleShutter() const {
    return ReadShutter(&CVirtualScannerSettings::GetChaserVisibleShutter,
                       &CScanSettingsResponder::IsVisibleChaserShutterOpen);
}

void CModelScanner::SetChaserVisibleShutter(bool open) {
    WriteShutter(&CVirtualScannerSettings::SetChaserVisibleShutter,
                 &CScanSettingsResponder::SetVisibleChaserShutter, open);
}

// The three questions about existing shutters go to the scan settings in virtual mode too, while
// the open states come from the record.
bool CModelScanner::HasVisibleShutter() const {
    return Responder().HasVisibleShutter();
}

bool CModelScanner::HasUVShutter() const {
    return Responder().HasUVShutter();
}

bool CModelScanner::HasMPShutter() const {
    return Responder().HasMPShutter();
}

const CLutIdentifierArray& CModelScanner::GetChannelLuts() const {
    return Responder().GetChannelLuts();
}

// Does not call UpdateGUI, so a caller that shows the table has to refresh on its own.
bool CModelScanner::SetChannelLut(const CLutIdentifier& lut) {
    return Responder().GetLutInterface().SetLut(lut);
}

bool CModelScanner::IsSequentialScan() const {
    return Read<bool>(
        false, [](const CVirtualScannerSettings& record) { return record.IsSequentialScan(); },
        [](CScanSettingsResponder& responder) { return responder.GetSequentialInterface().IsSequential(); });
}

void CModelScanner::EnableSequentialScan(bool on) {
    Write(
        [&](CVirtualScannerSettings& record) { record.EnableSequentialScan(on); },
        [&](CScanSettingsResponder& responder) { responder.GetSequentialConfigurator().SetSequential(on); });
}

// Without a current record the mode reads as 1.
LONG CModelScanner::GetSequentialScanMode() const {
    return Read<LONG>(
        1, [](const CVirtualScannerSettings& record) { return record.GetSequentialScanMode(); },
        [](CScanSettingsResponder& responder) {
            return responder.GetSequentialInterface().GetSequentialMode();
        });
}

void CModelScanner::SetSequentialScanMode(LONG mode) {
    Write([&](CVirtualScannerSettings& record) { record.SetSequentialScanMode(mode); },
          [&](CScanSettingsResponder& responder) { responder.SetSequentialMode(mode); });
}

// The flag starts false and is set only inside the functions, so a write that Write drops for lack
// of a record is reported as not added.
bool CModelScanner::AddSequentialMethod(const CString& name) {
    bool added = false;
    Write(
        [&](CVirtualScannerSettings& record) {
            // For a virtual record, reaching this point counts as success; on the instrument the
            // configurator decides.
            record.AddSequentialMethod(name);
            added = true;
        },
        [&](CScanSettingsResponder& responder) {
            added = responder.GetSequentialConfigurator().AddSequence(name);
        });
    return added;
}

bool CModelScanner::RemoveSequentialMethod(const CString& name) {
    bool removed = false;
    Write([&](CVirtualScannerSettings& record) { removed = record.RemoveSequentialMethod(name); },
          [&](CScanSettingsResponder& responder) {
              removed = responder.GetSequentialConfigurator().RemoveSequence(name);
          });
    return removed;
}

bool CModelScanner::RemoveSequentialMethodAt(LONG index) {
    bool removed = false;
    Write(
        [&](CVirtualScannerSettings& record) {
            // The sign is tested before the cast, because -1 as size_t would be the largest index
            // possible. The instrument branch passes the index on as it is.
            removed = index >= 0 && record.RemoveSequentialMethodAt(size_t(index));
        },
        [&](CScanSettingsResponder& responder) {
            removed = responder.GetSequentialConfigurator().RemoveSequenceAt(index);
        });
    return removed;
}

// Returns true in every case, also for an empty list, so the result does not tell whether anything
// was removed.
bool CModelScanner::RemoveAllSequentialMethods() {
    // Runs from the end, because a removal shifts the entries behind it. With three methods the
    // indices are 2, 1, 0, each still valid at its turn; counting upwards would skip entries. The
    // count is read once, at the start.
    for (LONG index = GetSequentialMethodCount() - 1; index >= 0; --index)
        RemoveSequentialMethodAt(index);
    return true;
}

LONG CModelScanner::GetSequentialMethodCount() const {
    // Builds the whole name list to count it, so the count agrees with GetSequentialMethods in
    // both branches and is 0 without a record.
    return LONG(GetSequentialMethods().size());
}

std::vector<CString> CModelScanner::GetSequentialMethods() const {
    return Read<std::vector<CString>>(
        {}, [](const CVirtualScannerSettings& record) { return record.GetSequentialMethods(); },
        [](CScanSettingsResponder& responder) {
            std::vector<CString> names;
            responder.GetSequentialConfigurator().GetSequenceNames(names);
            return names;
        });
}

void CModelScanner::SetSequentialMethods(const std::vector<CString>& names) {
    Write([&](CVirtualScannerSettings& record) { record.SetSequentialMethods(names); },
          [&](CScanSettingsResponder& responder) {
              responder.GetSequentialConfigurator().SetSequences(names);
          });
}

// A virtual record has no counterpart for this, so in virtual mode nothing happens and the answer
// is false. Loading and saving a sequential setting behave the same way.
bool CModelScanner::UpdateSequentialMethod(const CString& name, LONG selector) {
    bool updated = false;
    Write([](CVirtualScannerSettings&) {},
          [&](CScanSettingsResponder& responder) {
              updated = responder.GetSequentialConfigurator().ApplySequence(name, selector);
          });
    return updated;
}

CSequentialModeArray CModelScanner::GetSequentialModes() const {
    return Read<CSequentialModeArray>(
        {}, [](const CVirtualScannerSettings&) { return CSequentialModeArray(); },
        [](CScanSettingsResponder& responder) {
            return responder.GetSequentialConfigurator().GetSequentialModes(true);
        });
}

// Returns the address of the mask that the settings hand out by reference, so the caller works on
// that object, not on a copy, and must not delete it. In virtual mode the result is null and has
// to be tested.
CInstrumentSettingsMask* CModelScanner::GetSequentialMask(LONG mode) const {
    return Read<CInstrumentSettingsMask*>(
        nullptr, [](const CVirtualScannerSettings&) { return nullptr; },
        [mode](CScanSettingsResponder& responder) { return &responder.GetSequentialMask(mode); });
}

bool CModelScanner::IsSequentialSettingScanned() const {
    return Read<bool>(
        false, [](const CVirtualScannerSettings&) { return false; },
        [](CScanSettingsResponder& responder) {
            return responder.GetSequentialConfigurator().IsLineMuxPrepared();
        });
}

bool CModelScanner::LoadSequentialSetting(const CString& path) {
    bool loaded = false;
    Write([](CVirtualScannerSettings&) {},
          [&](CScanSettingsResponder& responder) {
              loaded = responder.GetSequentialConfigurator().LoadSequentialSetting(path);
          });
    return loaded;
}

bool CModelScanner::SaveSequentialSetting(const CString& path) {
    bool saved = false;
    // Write is used here for its choice of branch. As a side effect, saving on the instrument also
    // calls UpdateGUI.
    Write([](CVirtualScannerSettings&) {},
          [&](CScanSettingsResponder& responder) {
              saved = responder.GetSequentialConfigurator().SaveSequentialSetting(path);
          });
    return saved;
}

// Switching on first drops the other scan field selections, in both branches and even when no
// record takes the write. Switching off leaves them alone.
void CModelScanner::EnableRoiScan(bool on) {
    if (on)
        ClearOtherScanFieldSelections();
    Write([&](CVirtualScannerSettings& record) { record.EnableRoiScan(on); },
          [&](CScanSettingsResponder& responder) {
              responder.GetRoiInterface().EnableRoiScan(on);
              // Switching off on the instrument also deactivates the zoom region configurator;
              // switching on does not activate it.
              if (!on)
                  responder.GetZoomRoiConfigurator().SetActive(false, false);
          });
}

bool CModelScanner::IsRoiScanEnabled() const {
    return Read<bool>(
        false, [](const CVirtualScannerSettings& record) { return record.IsRoiScan(); },
        [](CScanSettingsResponder& responder) { return responder.GetRoiInterface().IsRoiScanEnabled(); });
}

void CModelScanner::MarkRoisChanged() {
    Write([](CVirtualScannerSettings& record) { record.MarkRoisChanged(); },
          [](CScanSettingsResponder& responder) { responder.GetRoiInterface().OnRoisChanged(); });
}

LONG CModelScanner::QueryZPositioner() const {
    return Responder().QueryZPositioner();
}

// Converts a position in positioner units to a physical value and reads nothing from the drive.
// The current position comes from QueryZPositioner.
double CModelScanner::GetZPosition(LONG position, bool convert) const {
    return Responder().GetZPosition(position, convert);
}

// Moves nothing: it turns a physical value into positioner units for SetPosition or for one of the
// marks.
LONG CModelScanner::SetZPosition(double physical) const {
    return Responder().ZPositionToPositionerUnits(physical);
}

// Takes positioner units, so a physical value must pass through SetZPosition first.
void CModelScanner::SetPosition(LONG position, bool wait) {
    Responder().SetPosition(position, wait, true);
    UpdateGUI();
}

LONG CModelScanner::GetZUseMode() const {
    return Responder().GetZUseMode();
}

// Fills the record from the positioner, or with fixed values when there is none, so that callers
// get a completely written record either way.
void CModelScanner::FillZPositionerInfo(SZPositionerInfo& record) const {
    if (const CPositionInterface* positioner = Responder().GetZPositioner()) {
        positioner->GetPositionerRecord(record);
        return;
    }
    record.positions = {10, 0, -1, -1, 0, 0};
    record.flags = {0, 0, 0, 0};
    record.lengths = {};
    record.unit = CString();
    record.kind = 2;
}

LONG CModelScanner::GetZRangeHigh() const {
    SZPositionerInfo record;
    FillZPositionerInfo(record);
    // The substitute record has 10 as its upper end, which must not be reported as a real range.
    // The positioner is therefore asked for again, and the range is 0 without one.
    return Responder().GetZPositioner() ? record.positions[0] : 0;
}

LONG CModelScanner::GetZRangeLow() const {
    SZPositionerInfo record;
    FillZPositionerInfo(record);
    return Responder().GetZPositioner() ? record.positions[1] : 0;
}

// Both ends are converted before the subtraction, so a constant offset in the conversion cancels
// out. Without a positioner both ends are 0, and so is the length.
void CModelScanner::GetZRangeLength(double& length) const {
    length = GetZPosition(GetZRangeHigh()) - GetZPosition(GetZRangeLow());
}

// The order of the tests matters: the mode is asked only of an existing positioner, and the wide
// state only when that mode is active.
bool CModelScanner::GetZDriveFlag() const {
    const CPositionInterface* positioner = Responder().GetZPositioner();
    return positioner != nullptr && positioner->GetMode() == CPositionInterface::kZWide &&
           positioner->QueryZWideState();
}

CString CModelScanner::GetZPositionUnit() const {
    return Responder().GetZPositionUnit();
}

LONG CModelScanner::ZPositionToDevice(double physical) const {
    return Responder().ZPositionToPositionerUnits(physical);
}

void CModelScanner::GetZIntensityCompensationModes(std::vector<LONG>& modes) {
    CScanSettingsResponder::GetCompensationModes(modes);
}

LONG CModelScanner::GetZIntensityCompensationMode() const {
    return Responder().GetZCompensationMode();
}

void CModelScanner::SetZIntensityCompensationMode(LONG mode) {
    Responder().SetZCompensationMode(mode);
}

// Removes a point stored at the current z position before adding, so a second call at the same
// place replaces the point and does not leave two.
void CModelScanner::AddInterpolationPoint() {
    CScanSettingsResponder& responder = Responder();
    responder.RemoveCompensationPoint(responder.QueryZPositioner());
    responder.AddCompensationPoint();
}

bool CModelScanner::RemoveInterpolationPoint(LONG position) {
    return Responder().RemoveCompensationPoint(position);
}

void CModelScanner::RemoveAllInterpolationPoints() {
    Responder().ClearIntensityCompensation();
}

void CModelScanner::GetInterpolationPoints(std::vector<LONG>& positions, std::vector<CString>& texts) const {
    // The settings take the texts first and the positions second, the reverse of this method's own
    // order.
    Responder().GetCompensationPointTexts(texts, positions);
}

void CModelScanner::MoveToInterpolationPoint(LONG position, bool recall) {
    Responder().GoToCompensationPoint(position, recall);
}

void CModelScanner::SetZUseMode(LONG mode) {
    Responder().SetZUseMode(mode);
    UpdateGUI();
}

bool CModelScanner::IsBeginSet() const {
    return Responder().IsBeginValid();
}

bool CModelScanner::IsEndSet() const {
    return Responder().IsEndValid();
}

// In positioner units. The value is returned whether or not the mark is set; IsBeginSet tells if
// it means anything.
LONG CModelScanner::GetBeginMark() const {
    return Responder().GetBegin();
}

LONG CModelScanner::GetEndMark() const {
    return Responder().GetEnd();
}

bool CModelScanner::GetStackMiddle(LONG& position) const {
    return Responder().GetStackMiddle(position);
}

void CModelScanner::ToggleBeginMark() {
    Responder().ToggleBegin();
    UpdateGUI();
}

void CModelScanner::ToggleEndMark() {
    Responder().ToggleEnd();
    UpdateGUI();
}

void CModelScanner::SetBeginMark(LONG position) {
    Responder().SetBegin(position, false);
    UpdateGUI();
}

void CModelScanner::SetEndMark(LONG position) {
    Responder().SetEnd(position, false);
    UpdateGUI();
}

// The physical distance from begin to end mark, with its sign: a begin at 10 and an end at 4 give
// -6. Unless both marks are set it returns false and leaves length untouched. The overload without
// arguments asks the scan engine instead.
bool CModelScanner::GetSeriesLength(double& length) const {
    if (!IsBeginSet() || !IsEndSet())
        return false;
    length = GetZPosition(GetEndMark()) - GetZPosition(GetBeginMark());
    return true;
}

LONG CModelScanner::GetSections() const {
    return Responder().GetSections();
}

// An explicit number of sections ends the automatic choice: the step sizer is switched off before
// the number is written.
void CModelScanner::SetSections(LONG sections) {
    CStepSizer::GetInstance()->Deactivate();
    Responder().SetSections(sections);
    UpdateGUI();
}

CQuantity CModelScanner::GetStepSize() const {
    return Responder().GetStepSize();
}

// The step is input and output. After the write it is read back, so the caller sees the step the
// settings really hold, which may differ from the one asked for.
void CModelScanner::SetStepSize(CQuantity& step) {
    Responder().SetStepSize(step);
    step = Responder().GetStepSize();
    UpdateGUI();
}

// The step leads here and the number of sections follows from it. Both arguments can be changed by
// the calculation, and only the resulting step is written; it is then read back for the caller.
void CModelScanner::CalcSectionsFromStepSize(LONG& sections, CQuantity& step) {
    CStepSizer::GetInstance()->Deactivate();
    Responder().ComputeSectionsForStep(sections, step, true);
    Responder().SetStepSize(step);
    step = Responder().GetStepSize();
    UpdateGUI();
}

// The reverse of CalcSectionsFromStepSize: the number leads and the step follows. SetSections
// already switches the step sizer off and refreshes, so only reading back both values is left to
// do.
void CModelScanner::CalcStepSizeFromSections(LONG& sections, CQuantity& step) {
    SetSections(sections);
    sections = Responder().GetSections();
    step = Responder().GetStepSize();
}

LONG CModelScanner::GetSeriesLength() const {
    return Engine().GetSeriesLength();
}

// The step sizer is asked only when both marks are set, since without them there is no stack to
// divide; the answer is then 1.
LONG CModelScanner::GetOptimalSections() const {
    return IsBeginSet() && IsEndSet() ? CStepSizer::GetInstance()->GetSections() : 1;
}

bool CModelScanner::IsStepSizerActive() const {
    return CStepSizer::GetInstance()->IsActivated();
}

void CModelScanner::ActivateStepSizer() {
    CStepSizer::GetInstance()->Activate();
    UpdateGUI();
}

bool CModelScanner::IsLambdaBeginSet() const {
    return Responder().IsLambdaBeginValid();
}

bool CModelScanner::IsLambdaEndSet() const {
    return Responder().IsLambdaEndValid();
}

void CModelScanner::ToggleLambdaBegin() {
    Responder().ToggleLambdaBegin();
    UpdateGUI();
}

void CModelScanner::ToggleLambdaEnd() {
    Responder().ToggleLambdaEnd();
    UpdateGUI();
}

LONG CModelScanner::GetLambdaSections() const {
    return Responder().GetLambdaSections();
}

void CModelScanner::SetLambdaSections(LONG sections) {
    Responder().SetLambdaSections(sections);
    UpdateGUI();
}

void CModelScanner::GetTimePeriod(SYSTEMTIME& period, LONG& replications, SYSTEMTIME& complete) const {
    Responder().GetTimePeriod(period, replications, complete);
}

// Times and count are passed by reference and may come back changed by the settings. A calculation
// outside 1 to 3, such as the 0 that KnownCalculation gives for an unknown choice, is still passed
// on but does not replace the remembered one.
void CModelScanner::SetTimePeriod(SYSTEMTIME& period, LONG& replications, SYSTEMTIME& complete,
                                  LONG calculation) {
    // Before the settings change: the panels that their messages refresh read which quantity is computed.
    if (calculation >= 1 && calculation <= 3)
        m_timeCalculation = calculation;
    Responder().SetTimePeriod(period, replications, complete, calculation);
    UpdateGUI();
}

bool CModelScanner::GetTMinimize() const {
    return Responder().IsMinimizeRequested();
}

// Does nothing while a scan runs, and gives the caller no sign of it; CanMinimizeTimePeriod can be
// asked beforehand. With notify false the caller takes over the refresh.
void CModelScanner::SetTMinimize(bool minimize, bool notify) {
    if (IsScanRunning())
        return;
    Responder().SetMinimizeMode(minimize, true);
    if (notify)
        UpdateGUI();
}

bool CModelScanner::CanMinimizeTimePeriod() const {
    return !IsScanRunning() && Responder().IsMinimizeAvailable();
}

void CModelScanner::GetLinePeriod(SYSTEMTIME& period, LONG& lines, LONG& linesPerPage, LONG& pages,
                                  SYSTEMTIME& complete) const {
    Responder().GetLinePeriod(period, lines, linesPerPage, pages, complete);
}

// Passes the values through by reference. Unlike SetTimePeriod, it does not store the calculation
// in m_timeCalculation.
void CModelScanner::SetLinePeriod(SYSTEMTIME& period, LONG& lines, LONG& linesPerPage, LONG& pages,
                                  SYSTEMTIME& complete, LONG calculation) {
    Responder().SetLinePeriod(period, lines, linesPerPage, pages, complete, calculation);
    UpdateGUI();
}

void CModelScanner::SetReplications(LONG& lines, LONG& linesPerPage, LONG& pages) {
    Responder().SetReplications(lines, linesPerPage, pages);
    UpdateGUI();
}

// Works on the caller's three numbers through a static function and changes no setting;
// SetReplications is the one that writes.
void CModelScanner::FitTLines(LONG& lines, LONG& linesPerPage, LONG& pages) {
    CScanSettingsResponder::FitReplications(lines, linesPerPage, pages);
}

// Does not refresh; the automation member of the same name does so after this call.
void CModelScanner::EnableMaxXTLines(bool on) {
    Responder().SetMaxLinesXT(on);
}

bool CModelScanner::IsMaxXTLinesEnabled() const {
    return Responder().IsMaxLinesXT();
}

// Condenses the place of the time dimension into one number: 0 for no time, otherwise its index.
LONG CModelScanner::GetReplicationKind() const {
    const LONG time = GetTimeDimensionIndex();
    if (time < 0)
        return 0;
    // Index 0 cannot be returned as it is, because 0 already means no time, so it is reported as
    // 2. Index 1 gives 1, and index 2 gives 2 as well.
    return time == 0 ? 2 : time;
}

void CModelScanner::GetLineTimeSettings(SYSTEMTIME& period, LONG& lines, LONG& linesPerPage, bool& mostLines,
                                        SYSTEMTIME& complete) const {
    // The settings insist on a page count, which this caller has no use for, so it is received and
    // dropped.
    LONG pages = 0;
    Responder().GetLinePeriod(period, lines, linesPerPage, pages, complete);
    mostLines = Responder().IsMaxLinesXT();
}

void CModelScanner::SetLineTimeValues(LONG lines, LONG linesPerPage, bool mostLines) {
    LONG pages = 0;
    // Calls the settings directly and not the model's SetReplications, so that the panels are
    // refreshed once, after the switch below is settled too. Lines and lines per page are copies
    // here, so adjustments made to them do not reach the caller.
    Responder().SetReplications(lines, linesPerPage, pages);
    // The switch also lifts the shortest-period request: written only when it changes.
    if (mostLines != Responder().IsMaxLinesXT())
        Responder().SetMaxLinesXT(mostLines);
    UpdateGUI();
}

void CModelScanner::SetLineTimeSettings(SYSTEMTIME& period, LONG& lines, LONG& linesPerPage,
                                        SYSTEMTIME& complete, LONG calculation) {
    LONG pages = 0;
    // SetLinePeriod does the refresh. The page count goes in as 0, and what comes back in it is
    // dropped.
    SetLinePeriod(period, lines, linesPerPage, pages, complete, calculation);
}

void CModelScanner::ResetReplications() {
    // Named variables are needed because SetReplications takes its arguments by reference and may
    // write to them.
    LONG lines = 1, linesPerPage = 1, pages = 1;
    SetReplications(lines, linesPerPage, pages);
}

bool CModelScanner::CanChangeScanSize() const {
    // In virtual mode the answer is true without asking the settings, whose restrictions concern
    // the instrument.
    return m_virtualMode || Responder().CanChangeScanSize();
}

bool CModelScanner::CanChangeLineAverage() const {
    return Responder().CanChangeLineAverage();
}

bool CModelScanner::CanChangeSections() const {
    // Leaves out a running series; the automation members for the sections add that test
    // themselves.
    return Responder().CanChangeSections();
}

bool CModelScanner::CanChangeTimePeriod() const {
    return Responder().CanChangeTimePeriod();
}

bool CModelScanner::CanUseZPositioner() const {
    return Responder().IsZPositionerUsable();
}

bool CModelScanner::CanChangeZPosition() const {
    return CanUseZPositioner();
}

bool CModelScanner::CanSetBeginMark() const {
    // Setting a mark uses the drive's position, so a usable positioner is required as well.
    // CanSetBegin asks only the first half of this.
    return Responder().IsZStackPossible() && CanUseZPositioner();
}

bool CModelScanner::CanSetBegin() const {
    return Responder().IsZStackPossible();
}

bool CModelScanner::CanChangeLambdaSections() const {
    return Responder().CanChangeLambdaSections();
}

bool CModelScanner::CanSetLambdaBegin() const {
    return Responder().CanSetLambdaBegin();
}

// Every condition must hold: the region interface allows it, bleaching is off, zoom-in is off and
// no xyz calibration is running.
bool CModelScanner::CanScanRois() const {
    // May be null; the test below then counts as no calibration running.
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    return Responder().GetRoiInterface().CanRoiScan() && !CBleacher::GetInstance()->IsBleachEnabled() &&
           !IsZoomInEnabled() && !(application && application->IsXYZCalibrationRunning());
}

// In virtual mode a current record is enough, and without one the answer is false, which fits
// SetScanDirection, whose write would be dropped. The instrument's own restriction applies only
// outside the virtual branch.
bool CModelScanner::CanChangeScanDirection() const {
    if (InVirtualBranch())
        return CurrentRecord() != nullptr;
    return Responder().CanChangeScanDirection();
}
