/*
 * Manages the bleach ROIs of a scan: edits them by identifier, applies their own settings, steers
 * the beam to them and keeps them in an XML point list. Most operations look a ROI up in the
 * container and act on it; several then publish a message with the kind of change. The scan engine
 * is reached through its responder, directly and through an access object registered for the ROIs.
 * Whether ROIs are present and whether bleaching is on are flags kept beside the container,
 * updated by the methods and not derived from its contents.
 */
#include "scanning/configurators/BleachConfigurator.h"

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "automation/core/XmlFileFrame.h"
#include "devices/logical/ScanActuator.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/UiHooks.h"
#include "roi/core/PSRepParametric.h"
#include "scanning/core/BleachScanFace.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <filesystem>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

namespace {

constexpr const wchar_t* kSource = L"BleachConfigurator";
constexpr const char16_t* kListElement = u"BleachPointList";
constexpr const char16_t* kPointElement = u"Point";

// Fetched from the engine singleton at each use, so no reference to the responder is stored here.
CScanSettingsResponder& Responder() {
    return CScanND::GetInstance()->GetResponder();
}

// What a bleach ROI reaches of the scan settings and the low-level scan.
class CBleachScanAccess final : public CBleachScanFace {
public:
    LONG GetZPosition() override { return Responder().QueryZPositioner(); }
    void GetZRange(LONG& lower, LONG& upper) override {
        lower = Responder().GetZLowerLimit();
        upper = Responder().GetZUpperLimit();
    }
    void MoveZTo(LONG position) override { Responder().SetPosition(position, true, false); }
    double GetZoom() override { return Responder().GetCurrentZoom(); }
    void SwitchBeam(bool on) override {
        CScanLowLevel* lowLevel = CScanLowLevel::GetInstance();
        // The low-level scan is told its new state first in both directions, before OpenForUse or
        // CloseAll runs.
        lowLevel->SetScanActive(on);
        if (on)
            lowLevel->OpenForUse();
        else
            lowLevel->CloseAll();
    }
    void SaveSettingFile(CFilterSetting& filter, CScannerSetting& scanner, const CString& path) override {
        Responder().SaveSettingFile(filter, scanner, path, false);
    }
    void LoadSettingFile(CFilterSetting& filter, CScannerSetting& scanner, const CString& path) override {
        CScanSettingsResponder::LoadSettingFile(filter, scanner, path);
    }
};

// The caller passes its own __LINE__, so the error names the check that failed and not this
// helper.
[[noreturn]] void ThrowLoadError(const wchar_t* reason, int32_t line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
        CString(L"Loading of bleach-file failed !\n") + reason, kSource, line));
}

// Setting files are looked for and written beside the list: D:/scans/points.xml gives D:/scans. A
// bare file name gives an empty path.
std::filesystem::path FolderOf(const CString& path) {
    return std::filesystem::path(path.Str()).parent_path();
}

// The attribute names are the file format. ReadPoint asks for the same ones, so a name or number
// type changed here must change there too, and files already written would no longer load.
CXML_DOMNode PointElement(const SBleachPoint& point) {
    CXML_DOMNode element = NewXmlElement(kPointElement);
    element.SetAttribute(CVeskString(u"ID"), int32_t(point.ID));
    element.SetAttribute(CVeskString(u"Name"), CVeskString::FromWide(point.Name.Str()));
    element.SetAttribute(CVeskString(u"x"), point.x);
    element.SetAttribute(CVeskString(u"y"), point.y);
    element.SetAttribute(CVeskString(u"z"), point.z);
    element.SetAttribute(CVeskString(u"Time"), int32_t(point.Time));
    element.SetAttribute(CVeskString(u"Time_Unit"), int32_t(point.Time_Unit));
    element.SetAttribute(CVeskString(u"IPS_Filename"), CVeskString::FromWide(point.IPS_Filename.Str()));
    element.SetAttribute(CVeskString(u"Color"), uint32_t(point.Color));
    return element;
}

// False when an attribute is missing or does not parse; the field keeps its default then.
bool ReadPoint(const CXML_DOMNode& element, SBleachPoint& point) {
    const auto text = [&](const char16_t* name, CString& field) {
        CVeskString value;
        if (!element.GetAttribute(CVeskString(name), value))
            return false;
        field = value.ToWide().c_str();
        return true;
    };
    const auto number = [&](const char16_t* name, auto& field) {
        return element.GetAttribute(CVeskString(name), field);
    };
    int32_t id = 0;
    uint32_t colour = 0;
    bool complete = number(u"ID", id);
    // &= evaluates its right side even after a failure, where && would stop. The attributes after
    // a missing one are therefore still read.
    complete &= text(u"Name", point.Name);
    complete &= number(u"x", point.x);
    complete &= number(u"y", point.y);
    complete &= number(u"z", point.z);
    complete &= number(u"Time", point.Time);
    complete &= number(u"Time_Unit", point.Time_Unit);
    complete &= text(u"IPS_Filename", point.IPS_Filename);
    complete &= number(u"Color", colour);
    point.ID = id;
    point.Color = colour;
    return complete;
}

} // namespace

CBleachConfigurator::CBleachConfigurator()
    : m_container(std::make_unique<CRoiBleachContainer>()),
      m_bleachMask(CInstrumentSettingsMask::kBleachSettings) {
    // Built with the first configurator and kept until the program ends, so the registered pointer
    // stays valid after a configurator is gone. A second configurator registers the same object
    // again.
    static CBleachScanAccess access;
    CBleachScanFace::Register(&access);
    m_container->SetConfigurator(this);
    m_bleachMask.Initialize();
    // All groups are cleared before two are switched on. The mask goes to both ApplyPointSetting
    // and RestoreCurrentSetting, so a group added here is applied from a ROI's setting and
    // restored afterwards as well.
    m_bleachMask.ClearAll();
    m_bleachMask.SetGroup(kGroupShutter, true);
    m_bleachMask.SetGroup(CInstrumentSettingsMask::kGroupAotf, true);
}

CBleachConfigurator::~CBleachConfigurator() = default;

bool CBleachConfigurator::CanBleach() const {
    CScanSettingsResponder& responder = Responder();
    return responder.GetScanMode().IsXY() && responder.IsSquareFormat();
}

void CBleachConfigurator::Announce(LONG kind) {
    PublishNew(new TM_SCN_RoiBleachModified(kind));
}

void CBleachConfigurator::Enable() {
    m_bEnabled = true;
    Announce(kEnabled);
}

// Switching on publishes kEnabled even if bleaching was on already; switching off publishes
// nothing. The answer lets a caller put the earlier state back.
bool CBleachConfigurator::SetEnabled(bool on) {
    const bool previous = m_bEnabled;
    if (on)
        Enable();
    else
        m_bEnabled = false;
    return previous;
}

bool CBleachConfigurator::SetFlag(bool flag) {
    const bool previous = m_bFlag;
    m_bFlag = flag;
    return previous;
}

// Marks ROIs as present and publishes the same kind as Enable, but leaves m_bEnabled as it is:
// adding a ROI does not switch bleaching on.
void CBleachConfigurator::OnROIAdded() {
    m_bHasBleachROIs = true;
    Announce(kEnabled);
}

bool CBleachConfigurator::ClearAll() {
    // The selection is emptied first, so it does not refer to ROIs that the next call deletes.
    m_container->ClearSelection();
    m_container->DeleteAllROIs();
    m_bHasBleachROIs = false;
    m_bEnabled = false;
    Announce(kPointsDeleted);
    return true;
}

void CBleachConfigurator::DeleteBleachPoints(const CBleachIdArray& ids) {
    // Deletes by way of the selection, so whatever was selected before is lost and listeners
    // receive kSelectionSet ahead of kPointsDeleted. Both are published even if no identifier
    // matched.
    SelectBleachPoints(ids);
    m_container->DeleteSelectedROIs();
    m_container->ClearSelection();
    if (!m_container->HoldsROIs()) {
        m_bHasBleachROIs = false;
        m_bEnabled = false;
    }
    Announce(kPointsDeleted);
}

void CBleachConfigurator::SelectBleachPoints(const CBleachIdArray& ids) {
    m_container->ClearSelection();
    // The ROIs are gathered first and selected in one call. Passing false replaces the selection
    // instead of adding to it, and an empty result still publishes kSelectionSet.
    CROIs chosen;
    for (ULONG id : ids)
        if (CRoiBleach* roi = Find(id))
            chosen.AddTail(roi);
    m_container->SelectROIs(chosen, false);
    Announce(kSelectionSet);
}

void CBleachConfigurator::GetSelectedBleachPoints(CBleachRecordArray& records) {
    CROISelection* selection = m_container->GetSelection();
    // Walks the container and asks the selection about each ROI, which is what gives container
    // order and not the order of selecting. ROIs of other types are passed over.
    for (CROI* roi : *m_container->GetROIs())
        if (auto* bleachRoi = dynamic_cast<CRoiBleach*>(roi); bleachRoi && selection->Contains(roi))
            records.push_back(bleachRoi->GetBleachRecord());
}

void CBleachConfigurator::GetBleachPoints(CBleachRecordArray& records) {
    for (CROI* roi : *m_container->GetROIs())
        if (auto* bleachRoi = dynamic_cast<CRoiBleach*>(roi))
            records.push_back(bleachRoi->GetBleachRecord());
}

LONG CBleachConfigurator::GetBleachIDs(CBleachIdArray& ids) {
    for (CROI* roi : *m_container->GetROIs())
        if (auto* bleachRoi = dynamic_cast<CRoiBleach*>(roi))
            ids.push_back(bleachRoi->GetBleachRecord().ID);
    // The length of the whole array, including entries the caller left in it: two old ones and
    // three bleach ROIs give 5.
    return LONG(ids.size());
}

bool CBleachConfigurator::SetBleachPoint(const SBleachRecord& record) {
    if (CRoiBleach* roi = Find(record.ID)) {
        roi->SetBleachRecord(record);
        // The ROI carries its name apart from the record, so it is set separately.
        roi->SetName(record.Name);
        Announce(kPointChanged);
    }
    return false;
}

bool CBleachConfigurator::GetBleachPoint(ULONG id, SBleachRecord& record) {
    if (CRoiBleach* roi = Find(id)) {
        record = roi->GetBleachRecord();
        // The ROI's own name replaces the one in the record, so a ROI renamed by other means is
        // reported correctly.
        record.Name = roi->GetName();
    }
    return true;
}

void CBleachConfigurator::NotifyChanged() {
    m_container->IncrementChangeCount();
}

bool CBleachConfigurator::AssignCurrentSetting(const CBleachIdArray& ids) {
    CFilterSetting filter;
    CScannerSetting scanner;
    // Captured before the loop, so all listed ROIs receive the same state even if the instrument
    // changes meanwhile.
    Responder().CaptureSetting(filter, scanner);
    for (ULONG id : ids)
        if (CRoiBleach* roi = Find(id))
            roi->SetOwnSettings(scanner, filter);
    return true;
}

bool CBleachConfigurator::ApplyPointSetting(ULONG id) {
    if (CRoiBleach* roi = Find(id))
        roi->ApplySettings(m_bleachMask);
    return true;
}

bool CBleachConfigurator::HasOwnSetting(ULONG id) {
    CRoiBleach* roi = Find(id);
    // An unknown identifier answers false, just like a ROI without settings of its own.
    return roi && roi->HasOwnSettings();
}

void CBleachConfigurator::SetPointOffset(ULONG id, double dx, double dy) {
    if (CRoiBleach* roi = Find(id))
        roi->SetBleachOffset(dx, dy);
}

// An identifier that no ROI has does nothing, here as in CloseShutters and BleachPoint, and the
// caller is not told.
void CBleachConfigurator::OpenShutters(ULONG id) {
    if (CRoiBleach* roi = Find(id))
        roi->SwitchBleachOn();
}

void CBleachConfigurator::CloseShutters(ULONG id) {
    if (CRoiBleach* roi = Find(id))
        roi->SwitchBleachOff();
}

void CBleachConfigurator::BleachPoint(ULONG id, CScanActuator& x, CScanActuator& y) {
    if (CRoiBleach* roi = Find(id))
        roi->MoveBeamTo(x, y);
}

void CBleachConfigurator::StoreReferencePosition(CScanActuator* x, CScanActuator* y) {
    // A null actuator counts as position 0. The centre is set through a static method and so
    // belongs to no single ROI; with an empty container the earlier centre stays.
    if (m_container->HoldsROIs())
        CRoiBleach::SetFieldCentre(x ? x->GetPosition() : 0, y ? y->GetPosition() : 0);
}

void CBleachConfigurator::SaveCurrentSetting() {
    Responder().SaveCurrentSetting();
}

// Counterpart of SaveCurrentSetting, limited by the mask to the groups that ApplyPointSetting may
// have changed.
bool CBleachConfigurator::RestoreCurrentSetting() {
    return Responder().RestoreCurrentSetting(m_bleachMask);
}

// Clones bleach ROIs and hands the copies to the container, so the caller keeps its originals.
// Other ROI types and failed clones are skipped. The list must not be the container's own, because
// AddROI extends that one while this loop runs.
void CBleachConfigurator::AdoptCopies(const CROIs& rois) {
    for (CROI* roi : rois)
        if (auto* bleachRoi = dynamic_cast<CRoiBleach*>(roi))
            if (std::unique_ptr<CROI> copy = bleachRoi->Clone())
                m_container->AddROI(copy.release());
}

// The old ROIs are deleted before the copies are made, so the list must not contain ROIs owned by
// this container. Unlike ClearAll, this leaves m_bEnabled alone and does not publish
// kPointsDeleted. The presence flag becomes true again through OnROIAdded.
bool CBleachConfigurator::SetBleachRois(const CROIs& rois) {
    m_container->ClearSelection();
    m_container->DeleteAllROIs();
    m_bHasBleachROIs = false;
    AdoptCopies(rois);
    NotifyChanged();
    return true;
}

bool CBleachConfigurator::AddBleachRois(const CROIs& rois) {
    AdoptCopies(rois);
    NotifyChanged();
    return true;
}

// Without a bleach ROI the list element is still written, just empty; loading such a file empties
// the container.
bool CBleachConfigurator::SaveBleachFile(const CString& path) {
    CXML_DOMNode list = NewXmlElement(kListElement);
    const std::filesystem::path folder = FolderOf(path);
    for (CROI* roi : *m_container->GetROIs()) {
        auto* bleachRoi = dynamic_cast<CRoiBleach*>(roi);
        if (!bleachRoi)
            continue;
        SBleachPoint point;
        bleachRoi->GetBleachPoint(point, folder);
        if (!CRoiBleach::CheckBleachPoint(point)) {
            platform::ShowMessageBox(L"ROI setting !\nAt least one parameter-entry of ROI is wrong !", L"",
                                     MB_OK);
            // A rejected entry drops out alone: the loop goes on and the file is written with the
            // remaining points.
            continue;
        }
        CXML_DOMNode element = PointElement(point);
        list.AppendChildNode(element);
    }
    if (!ReplaceXmlFileFrame(path, list, u""))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_CANNOTSAVEFILE, kSource, __LINE__)
                             ->AppendText(path));
    return true;
}

void CBleachConfigurator::LoadBleachFile(const CString& path, LONG width, LONG height) {
    const CXML_DOMNode root = LoadXmlFileRoot(path, kListElement);
    if (!root.HasValidNode())
        ThrowLoadError(L"Not a valid file !", __LINE__);
    std::vector<SBleachPoint> points;
    bool complete = true;
    for (int i = 0; i < root.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = root.GetChildNode(i);
        // Children with another name are passed over, so an extra element does not make the load
        // fail.
        if (!IsElementNamed(child, kPointElement))
            continue;
        points.emplace_back();
        // Reading continues after an incomplete point; the result is judged once, after both
        // loops.
        complete &= ReadPoint(child, points.back());
    }
    // Runs only if no point lacked an attribute, and stops at the first point that fails. A file
    // without points passes and leads to an empty container.
    for (size_t i = 0; complete && i < points.size(); ++i)
        complete = CRoiBleach::CheckBleachPoint(points[i]);
    if (!complete)
        ThrowLoadError(L"At least one parameter-entry is wrong !", __LINE__);

    // Every ROI with its setting is made before the old ones go, so that a setting file that does not
    // load leaves them as they were.
    CROIContext context;
    Responder().GetScanFieldContext(context);
    const std::filesystem::path folder = FolderOf(path);
    // Owns the ROIs until the container takes them. If SetFromBleachPoint throws for the third
    // point, the two finished ROIs and the one in progress are freed on the way out.
    std::vector<std::unique_ptr<CRoiBleach>> rois;
    for (const SBleachPoint& point : points) {
        auto roi = std::make_unique<CRoiBleach>();
        // The ROI gets its one-point shape, its size and position modes and the scan field context
        // first; the values from the file follow, for an image of width by height.
        roi->SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepPoint>()));
        roi->EnableRealWorldSize(false);
        roi->EnableRealWorldPosition(false);
        roi->SetContext(context, false);
        roi->SetFromBleachPoint(point, width, height, folder);
        rois.push_back(std::move(roi));
    }
    // Also switches bleaching off and publishes kPointsDeleted. Loading does not switch it on
    // again, so the caller has to enable it afterwards.
    ClearAll();
    for (std::unique_ptr<CRoiBleach>& roi : rois)
        m_container->AddROI(roi.release());
}
