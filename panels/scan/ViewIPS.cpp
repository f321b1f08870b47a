/*
 * Assembles the beam path panel from child views created by class name and arranged by a window
 * map. OnCreate reads the signal model, chooses the map and the detector views, and then lays
 * everything out; resizing and sizer moves run through the same CWinMgr. The views are held in
 * m_children and found again by control id, which is how the panel passes on questions about
 * shutters, pool buttons and the spectrum. Button clicks arrive in OnNotify, which either asks the
 * parent to close the panel or starts SaveSetting.
 */
#include "panels/scan/ViewIPS.h"

#include "automation/ModelApplication.h"
#include "automation/core/AppEnvironment.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelSignal.h"
#include "automation/hardware/ModelSpectrophotometer.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/SequentialCommands.h"
#include "dialogs/TextDialogs.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/SizerBar.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/ScannerViewFace.h"
#include "panels/core/IPSViewFaces.h"
#include "platform/classlib/RuntimeClass.h"
#include "scanning/core/ScanMessages.h"
#include "shell/views/GuardedHandler.h"
#include "workspace/core/MessageBox.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CViewIPS, CObject)

namespace {

const std::type_info* const kMessages[] = {&typeid(TM_HW_CurrentMicroscopeStand)};
constexpr const wchar_t* kDefaultSettingName = L"Beam Path Setting";
constexpr const wchar_t* kOverwriteQuestion =
    L"This Instrument Parameter Setting already exists (The name of an IPS is not case sensitive).\n\n"
    L"Do you want to overwrite ?";
constexpr UINT kOverwriteStyle = 0x884;
constexpr LONG kFirstKindChannel = 100;
// The order matters: the position in this array plus 11 is the control id of the detector view, so
// 1000 goes to 11 and 1003 to 14.
constexpr LONG kSecondKindChannels[] = {1000, 1001, 1002, 1003};
constexpr int kRowHeight = 70, kTallRowHeight = 90;

// The laser, sizer and settings row above the specimen and band row.
void AppendBeamPathRows(std::vector<WINRECT>& map) {
    map.push_back(WinMgrGroup(WRCF_LEFTRIGHT, WRCT_TOFIT));
    map.push_back(WinMgrEntry(WRCT_REST, CViewIPS::kLaserControlId));
    // A bar 2 wide between the laser controls and the settings. Its id leads a SIZEBAR_MOVED
    // notification back to this entry.
    map.push_back(WinMgrEntry(WRCT_FIXED, CViewIPS::kSizerId, 2));
    map.push_back(WinMgrEntry(WRCT_TOFIT, CViewIPS::kSettingsId));
    map.push_back(WinMgrEndGroup());
    map.push_back(WinMgrGroup(WRCF_LEFTRIGHT, WRCT_REST));
    map.push_back(WinMgrEntry(WRCT_FIXED, CViewIPS::kSpecimenId, 130));
    map.push_back(WinMgrEntry(WRCT_REST, CViewIPS::kBandViewId));
    map.push_back(WinMgrEndGroup());
}

std::vector<WINRECT> LayoutMap(bool withDetectors) {
    // Each group opened here needs its own end entry, and the end of the map comes last. With
    // detectors, a left column holds their rows and the beam path rows fill the rest; the button
    // strip lies below in both cases.
    std::vector<WINRECT> map{WinMgrGroup(WRCF_TOPDOWN, WRCT_REST, 12, 12)};
    if (!withDetectors) {
        AppendBeamPathRows(map);
    } else {
        map.push_back(WinMgrGroup(WRCF_LEFTRIGHT, WRCT_REST));
        map.push_back(WinMgrGroup(WRCF_TOPDOWN, WRCT_TOFIT));
        map.push_back(WinMgrEntry(WRCT_FIXED, 15, 0));
        for (UINT id : {11u, 12u, 13u}) {
            map.push_back(WinMgrEntry(WRCT_TOFIT, id));
            // Id 0 belongs to no control; the entry only keeps a gap of 5 below the row.
            map.push_back(WinMgrEntry(WRCT_FIXED, 0, 5));
        }
        map.push_back(WinMgrEntry(WRCT_TOFIT, 14));
        map.push_back(WinMgrEntry(WRCT_TOFIT, 10));
        map.push_back(WinMgrEntry(WRCT_FIXED, 0, 5));
        map.push_back(WinMgrEndGroup());
        map.push_back(WinMgrGroup(WRCF_TOPDOWN, WRCT_REST));
        AppendBeamPathRows(map);
        map.push_back(WinMgrEndGroup());
        map.push_back(WinMgrEndGroup());
    }
    map.push_back(WinMgrEntry(WRCT_TOFIT, CViewIPS::kButtonsId));
    map.push_back(WinMgrEndGroup());
    map.push_back(WinMgrEndOfMap());
    return map;
}

std::vector<LONG> DetectionChannels(const CModelSignal& signal) {
    std::vector<LONG> channels;
    signal.GetDetectionUnitChannels(channels);
    return channels;
}

bool Contains(const std::vector<LONG>& channels, LONG channel) {
    return std::find(channels.begin(), channels.end(), channel) != channels.end();
}

// Whether the channel's detector stands on the side of the kind: by its kind text, or where the
// channels of the second kind and the transmission channel are mounted.
bool IsDetectorOfKind(LONG channel, const CString& kindText, const CString& kind) {
    // The channel number decides even if the text says something else: 1001 counts as RLD and 1002
    // as TLD whatever their label. A kind other than these two matches nothing.
    if (kind == L"RLD")
        return kindText == L"RLD" || channel == 1000 || channel == 1001;
    if (kind == L"TLD")
        return kindText == L"TLD" || channel == 1002 || channel == 1003 || channel == kFirstKindChannel;
    return false;
}

// A QPointer becomes null by itself when the panel is destroyed, so GetOpenPanel does not return a
// dead panel.
QPointer<CViewIPS> g_openPanel;

} // namespace

CViewIPS::CViewIPS() {
    SubscribeDecoupled(*this, kMessages);
}

CViewIPS::~CViewIPS() {
    UnsubscribeAll(*this, kMessages);
    // Z.In is this panel's: closed, the panel lets it go, so that a drag on a picture goes to the tool
    // open there.
    if (CScannerViewFace* scanner = CScannerViewFace::Get())
        scanner->EnableZoomIn(false);
    // Its sequential-scan panel closes with it.
    if (m_sequentialPanel)
        NotifyParent(kSequentialPanelId, kSequentialCloseCode);
}

QWidget* CViewIPS::MakeChild(const char* className, UINT id, LONG channel) {
    // Owned here until the object proves to be a widget; an object of another type is deleted on
    // the early return. After the release, the Qt parent is responsible for the view.
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(className));
    auto* view = dynamic_cast<QWidget*>(object.get());
    if (view == nullptr)
        return nullptr;
    object.release();
    if (auto* parameterView = dynamic_cast<CIPSBase*>(view))
        parameterView->SetChannel(channel);
    // A view on the panel base creates its controls as it is made; the layout sizes it.
    if (auto* panel = dynamic_cast<CBaseDlgControl*>(view)) {
        panel->Create(RECT{0, 0, 0, 0}, this, id);
    } else {
        view->setParent(this);
        SetDlgCtrlID(*view, id);
    }
    view->show();
    m_children.emplace_back(view);
    return view;
}

QWidget* CViewIPS::GetChildView(UINT id) const {
    // An entry turns null when its view is destroyed, hence the test before the id is compared.
    for (const QPointer<QWidget>& child : m_children)
        if (child && GetDlgCtrlID(*child) == id)
            return child;
    return nullptr;
}

int CViewIPS::GetBandViewKind() {
    const CModelSpectrophotometer* spectrophotometer = command_models::HardwareModel().GetSpectrophotometer();
    // 2 selects the multiband view in OnCreate, 1 the normal view. A spectrophotometer without a
    // device counts as none.
    return spectrophotometer != nullptr && spectrophotometer->HasDevice() ? 2 : 1;
}

CViewIPS* CViewIPS::GetOpenPanel() {
    return g_openPanel;
}

int CViewIPS::OnCreate() {
    if (CBaseDlgControl::OnCreate() != 0)
        return -1;
    // Set before the children are made, so GetOpenPanel already answers with this panel while they
    // create themselves.
    g_openPanel = this;
    Guarded([this] {
        const CModelMicroscope* microscope = command_models::FindMicroscope();
        m_rowHeight = microscope != nullptr && microscope->HasStandLayoutFlag() ? kTallRowHeight : kRowHeight;
        CModelSignal& signal = command_models::SignalModel();
        m_firstKindCount = signal.GetTransmissionChannelCount();
        m_secondKindCount = signal.GetExternalChannelCount();
        const std::vector<LONG> channels = DetectionChannels(signal);
        m_layout = std::make_unique<CWinMgr>(nullptr);
        m_map = LayoutMap(m_firstKindCount + m_secondKindCount > 0);
        // The map is handed over as a bare pointer without a length: the end-of-map entry marks
        // where it stops, and m_map must not be resized or replaced while the layout uses it.
        m_layout->SetWindowMap(m_map.data());

        MakeChild("CIPSLaserControlView", kLaserControlId);
        MakeChild(GetBandViewKind() == 2 ? "CIPSMultibandView" : "CIPSNormalView", kBandViewId);
        MakeChild("CIPSSettingsView", kSettingsId);
        MakeChild("CIPSSpecimenView", kSpecimenId);
        MakeChild("CIPSButtonView", kButtonsId);
        const auto detector = [&](UINT id, LONG channel) {
            if (QWidget* view = MakeChild("CIPSDetectorView", id, channel))
                m_detectors.emplace_back(view, channel);
        };
        // Made whatever detectors are fitted. Channel 0 is not among the channels
        // GetDetectorPositions looks for, so this view adds no position.
        detector(15, 0);
        if (m_firstKindCount > 0)
            detector(10, kFirstKindChannel);
        // Only channels the signal model lists get a view: with 1000 and 1002 present, ids 11 and
        // 13 are made and 12 and 14 are not.
        if (m_secondKindCount > 0)
            for (size_t index = 0; index < std::size(kSecondKindChannels); ++index)
                if (Contains(channels, kSecondKindChannels[index]))
                    detector(UINT(11 + index), kSecondKindChannels[index]);
        auto* sizer = new CSizerBar;
        sizer->Create(*this, *m_layout, kSizerId, RECT{0, 0, 0, 0});
        // Runs after the children and the sizer exist, so that the first calculation can place
        // them all.
        Layout();
        if (command_models::ScannerModel().IsSequentialScan())
            NotifyParent(kSequentialPanelId, kSequentialOpenCode);
    });
    return 0;
}

void CViewIPS::Layout() {
    // A resize can arrive before OnCreate has made the layout; it is then passed over, and
    // OnCreate lays out at its end.
    if (m_layout)
        m_layout->CalcLayout(ClientRect(), *this);
}

void CViewIPS::resizeEvent(QResizeEvent* event) {
    CPanelView::resizeEvent(event);
    Layout();
}

bool CViewIPS::event(QEvent* event) {
    if (event->type() != WM_WINMGR())
        return CPanelView::event(event);
    auto& request = static_cast<CWinMgrEvent&>(*event);
    NMWINMGR& notification = request.Notification();
    if (notification.hdr.code == NMWINMGR::GET_SIZEINFO && request.ControlId() == kDetectorIds[0]) {
        // The first detector view takes the height the other detector rows leave.
        SIZEINFO& info = notification.sizeinfo;
        info.szMin.cx = 100;
        // With 600 available, rows of 70 and three detectors, the minimum is 600 - 210 - 20 = 370.
        info.szMin.cy = info.szAvail.cy - m_rowHeight * (m_firstKindCount + m_secondKindCount) - 20;
        request.SetResult(1);
    } else if (notification.hdr.code == NMWINMGR::SIZEBAR_MOVED && m_layout) {
        m_layout->MoveSplitter(m_layout->FindWindowEntry(request.ControlId()), notification.ptMoved.x,
                               notification.ptMoved.y, *this);
        request.SetResult(1);
    }
    // Each layout request ends here, but a result is set only for the two handled above.
    return true;
}

BOOL CViewIPS::OnNotify(WPARAM, const NMHDR* header) {
    if (header != nullptr && header->code == 1082 && header->idFrom == kCloseButtonId) {
        // The panel does not close itself; it tells the parent, which gets the same notice when
        // the microscope stand changes.
        NotifyParent(kPanelId, kClosedCode);
        return TRUE;
    }
    if (header != nullptr && header->code == 1082 && header->idFrom == kSaveButtonId) {
        Guarded([this] { SaveSetting(); });
        return TRUE;
    }
    return FALSE;
}

void CViewIPS::OnMessage(CLSubscriptive* message) {
    // The row height, the detector counts and the choice of views are read once in OnCreate, so
    // the panel asks to be closed instead of adapting to another stand.
    if (dynamic_cast<TM_HW_CurrentMicroscopeStand*>(message) != nullptr)
        NotifyParent(kPanelId, kClosedCode);
}

// Positions are appended, so the caller's earlier entries stay. The result says whether a channel
// of the kind exists, and can be true with nothing added if that channel has no view here.
bool CViewIPS::GetDetectorPositions(const CString& kind, std::vector<LONG>& positions) const {
    // Asked while its views paint: without a signal model no channel is of any kind.
    const CModelSignal* signal = command_models::FindSignal();
    if (signal == nullptr)
        return false;
    bool matched = false;
    for (LONG channel : DetectionChannels(*signal)) {
        const bool shownKind = channel == kFirstKindChannel ||
                               std::find(std::begin(kSecondKindChannels), std::end(kSecondKindChannels),
                                         channel) != std::end(kSecondKindChannels);
        if (!shownKind || !IsDetectorOfKind(channel, signal->GetDetectionUnitTypeLabel(channel), kind))
            continue;
        matched = true;
        for (const auto& [view, shown] : m_detectors)
            if (shown == channel) {
                const QRect at = view->geometry();
                // The middle of the view, shifted up by 200: a view at 300 with height 70 gives
                // 300 + 35 - 200 = 135.
                positions.push_back(at.top() + at.height() / 2 - 200);
            }
    }
    return matched;
}

void CViewIPS::RefreshPoolButtons() const {
    if (auto* buttons = ChildFace<CPoolButtonsFace>(kButtonsId))
        buttons->RefreshPoolButtons();
}

bool CViewIPS::IsVisibleShutterChecked() const {
    const auto* laser = ChildFace<CLaserControlFace>(kLaserControlId);
    // Without a laser control view the shutter counts as not checked.
    return laser != nullptr && laser->IsVisibleShutterChecked();
}

bool CViewIPS::IsUVShutterChecked() const {
    const auto* laser = ChildFace<CLaserControlFace>(kLaserControlId);
    return laser != nullptr && laser->IsUVShutterChecked();
}

void CViewIPS::InvalidateBeamPath() const {
    if (auto* spectrum = ChildFace<CSpectrumFace>(kBandViewId))
        spectrum->InvalidateSpectrum();
}

void CViewIPS::SetSequentialPanel(QWidget* panel) {
    // A null panel is ignored and the one set before stays; the destructor uses it to decide
    // whether the sequential panel has to be closed too.
    if (panel != nullptr)
        m_sequentialPanel = panel;
}

CString CViewIPS::GetSelectedGroup() {
    const CSettingsSelection* selection = GetSettingsSelection();
    return selection ? selection->GetSelectedGroup() : CString();
}

CString CViewIPS::GetSelectedName() {
    const CSettingsSelection* selection = GetSettingsSelection();
    return selection ? selection->GetSelectedName() : CString();
}

void CViewIPS::SaveSetting() {
    // The selected setting's name is offered first, so confirming it unchanged leads to the
    // overwrite question if that setting is a stored user setting.
    const CString current = GetSelectedName();
    CDlgNameOfFS dialog(this);
    dialog.SetText(current.IsEmpty() ? CString(kDefaultSettingName) : current);
    if (dialog.DoModal() != IDOK)
        return;
    const CString extension = CAppEnvironment::GetInstance().GetIPSExtension();
    CString name = dialog.GetText();
    CString stored;
    if (FindUserSetting(name, extension, stored)) {
        if (ShowMessageBox(kOverwriteQuestion, L"", kOverwriteStyle) != kMessageBoxFirstButton)
            return;
        // Takes the spelling already stored: if "Fitc" exists and "FITC" is typed, the path is
        // built from "Fitc", so the existing setting is the one addressed.
        name = stored;
    }
    ExecuteCommand(new CCmdSaveFilterSetting(UserSettingPath(name, extension)));
}
