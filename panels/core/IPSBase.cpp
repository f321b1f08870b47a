/*
 * Gives the instrument-parameter views their LUT bars and menus, their link between "Active" boxes
 * and detection units, and the paths of stored settings. A LUT picked in the drop-down or the
 * dialog first redraws the bar and then goes out as a command; a box works the same way, with the
 * signal model asked first whether anything differs. The registry holds bare pointers to
 * selections owned by the individual views, so an entry has to leave it before its view frees the
 * object. The open drop-down likewise points into a view's pictures and is closed before they go.
 */
#include "panels/core/IPSBase.h"

#include "automation/ModelApplication.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/hardware/ModelSignal.h"
#include "commands/cmd/DetectorCommands.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/core/CommandLogic.h"
#include "controls/bars/LutMenu.h"
#include "dialogs/DlgLutSelect.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/DBLookUpTables.h"
#include "jobs/ModelScanner.h"
#include "platform/DialogHook.h"
#include "shell/views/GuardedHandler.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/TemplateFolders.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>
#include <filesystem>

namespace {

CIPSBase::CSettingsSelection* g_selection = nullptr;

// Every shown channel of every view; each view takes its own out when it goes.
std::vector<CPMTSelection*>& Registry() {
    static std::vector<CPMTSelection*> selections;
    return selections;
}

// A selection without a box counts as unchecked, so it neither uses up a place in the limit nor is
// picked for deactivation.
bool IsChecked(const CPMTSelection& selection) {
    return selection.m_active != nullptr && selection.m_active->isChecked();
}

// Executed through the command logic, which logs and records it.
void Execute(CCommand* command) {
    // The command belongs to this function from the call on: the logic releases it after
    // executing, and without a logic it is deleted unexecuted, so the change is dropped.
    if (CCommandLogic* logic = GetCommandLogic())
        logic->ExecuteAndRelease(command);
    else
        delete command;
}

RECT Grown(const RECT& rect, int32_t margin) {
    return RECT{rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin};
}

// By the Windows font convention a negative height asks for the height of the characters rather
// than of the whole cell, and the escapement counts tenths of a degree, so 899 is 89.9 degrees.
LogFont Tahoma(int32_t height, int32_t weight, int32_t escapement = 0) {
    LogFont font;
    font.face = L"TAHOMA";
    font.height = height;
    font.weight = weight;
    font.escapement = escapement;
    return font;
}

// A typed name names one file in the folder: no separator, no NUL, no "." or "..".
bool IsPlainName(const CString& name) {
    const std::wstring& text = name.Str();
    return !text.empty() && text != L"." && text != L".." &&
           text.find_first_of(L"/\\") == std::wstring::npos && text.find(L'\0') == std::wstring::npos;
}

CString InFolder(CString folder, const CString& name, const CString& extension) {
    // The name is checked before any path is built from it, so a refused name ends in the
    // exception and no caller receives a path.
    if (!IsPlainName(name)) {
        CString text;
        text.Format(L"\"%s\" is no valid name for a setting.", name.GetString());
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, L"IPSBase", __LINE__));
    }
    // Trailing separators of either kind go, so "ips//" is handed on as "ips"; the test for empty
    // ends the loop for a folder made of separators alone.
    while (!folder.IsEmpty() && (folder.Right(1) == L"/" || folder.Right(1) == L"\\"))
        folder = folder.Left(folder.GetLength() - 1);
    return TemplateFile(folder, name, extension);
}

} // namespace

void CIPSBase::SetSettingsSelection(CSettingsSelection* selection) {
    g_selection = selection;
}

CIPSBase::CSettingsSelection* CIPSBase::GetSettingsSelection() {
    return g_selection;
}

CString CIPSBase::MakerGroup() {
    return L"Varnok";
}

CString CIPSBase::UserGroup() {
    return L"User";
}

CString CIPSBase::SettingPath(const CString& group, const CString& name, const CString& extension) {
    if (group == MakerGroup())
        return InFolder(CAppEnvironment::GetInstance().GetIPSPath(), name, extension);
    if (group == UserGroup())
        return UserSettingPath(name, extension);
    // An unknown group comes back here before the name is looked at, so it yields the empty string
    // even with a name that would raise the error above.
    return CString();
}

bool CIPSBase::FindUserSetting(const CString& name, const CString& extension, CString& stored) {
    std::error_code failed;
    const std::filesystem::path folder(CUserEnvironment::GetInstance().GetIPSFolder().Str());
    // A folder that cannot be opened sets the error code and gives an empty walk, so the answer is
    // false and "stored" stays as it was.
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        const std::filesystem::path& file = entry.path();
        // The extension has to be passed with its dot, as the path returns it. Asked for "Scan"
        // and ".xml", a file "scan.XML" matches and "scan" is stored.
        if (CString(file.extension().wstring()).CompareNoCase(extension.GetString()) == 0 &&
            CString(file.stem().wstring()).CompareNoCase(name.GetString()) == 0) {
            stored = CString(file.stem().wstring());
            return true;
        }
    }
    return false;
}

CString CIPSBase::UserSettingPath(const CString& name, const CString& extension) {
    return InFolder(CUserEnvironment::GetInstance().GetIPSFolder(), name, extension);
}

CIPSBase::CIPSBase() = default;

CIPSBase::~CIPSBase() {
    // The menu goes first because its callbacks hold this object and a selection whose bitmap they
    // point to.
    CloseLutMenu();
    for (const std::unique_ptr<CPMTSelection>& selection : m_selections) {
        // Taken out of the registry while the object still exists, since another view may count
        // the checked boxes at any later time. The widget pointers deleted next must be valid or
        // null.
        UnregisterSelection(selection.get());
        delete selection->m_label;
        delete selection->m_active;
        delete selection->m_extendedDynamics;
    }
}

LogFont CIPSBase::SmallBoldFont() {
    return Tahoma(-10, 700);
}

LogFont CIPSBase::LargeBoldFont() {
    return Tahoma(-12, 700);
}

LogFont CIPSBase::VerticalFont() {
    return Tahoma(-10, 400, 899);
}

bool CIPSBase::IsChannelPresent(LONG channel) {
    const CModelSignal* signal = command_models::FindSignal();
    if (signal == nullptr)
        return false;
    std::vector<LONG> channels;
    signal->GetDetectionUnitChannels(channels);
    return std::find(channels.begin(), channels.end(), channel) != channels.end();
}

// The scanner's name for the channel comes first, then "Gray" if allowed, and otherwise an empty
// description; an empty name held by the scanner counts as none.
CNDLUTDescription CIPSBase::ChannelLut(LONG channel, bool grayFallback) {
    CString name;
    if (const CModelScanner* scanner = command_models::FindScanner()) {
        const CLutIdentifierArray& luts = scanner->GetChannelLuts();
        const auto held = std::find_if(luts.begin(), luts.end(),
                                       [&](const CLutIdentifier& lut) { return lut.GetNumber() == channel; });
        if (held != luts.end())
            name = held->GetName();
    }
    if (name.IsEmpty() && grayFallback)
        name = L"Gray";
    if (name.IsEmpty())
        return CNDLUTDescription();
    // The catalogue's own entry is preferred. A name it doesn't list still gives a description,
    // built from the name alone.
    const CNDLUTDescription listed = CModelApplication::GetLookUpTables()->FindByName(name);
    return listed.GetName().IsEmpty() ? CNDLUTDescription::FromName(name) : listed;
}

// Duplicates are not filtered, and a selection entered twice would count twice against the limit.
// AddSelection already registers what it makes.
void CIPSBase::RegisterSelection(CPMTSelection* selection) {
    Registry().push_back(selection);
}

void CIPSBase::UnregisterSelection(const CPMTSelection* selection) {
    std::erase(Registry(), selection);
}

LONG CIPSBase::CountActiveSelections() {
    return LONG(std::count_if(Registry().begin(), Registry().end(),
                              [](const CPMTSelection* selection) { return IsChecked(*selection); }));
}

void CIPSBase::DeactivateOtherSelection(const CPMTSelection* except) {
    for (CPMTSelection* selection : Registry())
        if (selection != except && IsChecked(*selection)) {
            // One channel giving way frees one place, so the walk ends here. Returning at once
            // also means that the loop's iterators are not used again after the command has run,
            // whatever it did to the registry.
            Guarded([&] { Execute(new CCmdSetDetActive(selection->m_channel, false)); });
            return;
        }
}

void CIPSBase::FollowActiveBox(const CPMTSelection& selection) {
    CModelSignal* signal = command_models::FindSignal();
    if (signal == nullptr || selection.m_active == nullptr)
        return;
    // The box is compared with the model, so a box that was merely brought in line with its unit
    // causes no further command.
    const bool checked = selection.m_active->isChecked();
    const bool active = signal->IsDetectionUnitActive(selection.m_channel);
    if (!checked && active) {
        Execute(new CCmdSetDetActive(selection.m_channel, false));
    } else if (checked && !active) {
        // The count already includes this box, hence "greater than". With a limit of 2 and A and B
        // checked, checking C gives 3, so the first of the others is switched off before C is
        // switched on.
        if (CountActiveSelections() > command_models::ScannerModel().GetMaxActiveChannels())
            DeactivateOtherSelection(&selection);
        Execute(new CCmdSetDetActive(selection.m_channel, true));
    }
}

CPMTSelection& CIPSBase::AddSelection() {
    // Each selection lives in its own allocation, so the registry's pointer and the returned
    // reference stay valid when the list grows.
    m_selections.push_back(std::make_unique<CPMTSelection>());
    RegisterSelection(m_selections.back().get());
    return *m_selections.back();
}

void CIPSBase::EnableSelections(bool enable) {
    const CModelApplication* app = CModelApplication::GetInstance();
    // Without an application object the hardware counts as not busy, and the request alone
    // decides.
    const bool enabled = enable && !(app != nullptr && app->IsHardwareBusy());
    for (const std::unique_ptr<CPMTSelection>& selection : m_selections)
        if (selection->m_active != nullptr && selection->m_active->isEnabled() != enabled)
            selection->m_active->setEnabled(enabled);
}

void CIPSBase::RedrawBar(CPMTSelection& selection, const CNDLUTDescription& description, int32_t margin) {
    // The picture is made before the repaint is requested; update() only schedules painting, which
    // then finds the new bitmap.
    selection.ShowLUT(*CModelApplication::GetLookUpTables(), description);
    if (m_owner)
        m_owner->update(ToQRect(Grown(selection.m_barRect, margin)));
}

void CIPSBase::RefreshSelectionLut(CPMTSelection* selection) {
    // This only changes what is shown: the LUT is read from the scanner and no command goes back,
    // unlike in SetChannelLut.
    if (selection != nullptr && selection->m_channel != 0)
        RedrawBar(*selection, ChannelLut(selection->m_channel, true), 0);
}

void CIPSBase::RefreshSelectionLuts() {
    for (const std::unique_ptr<CPMTSelection>& selection : m_selections)
        RefreshSelectionLut(selection.get());
}

const QImage* CIPSBase::CreateLutMenuBitmap(const CNDLUTDescription& description) {
    auto preview = std::make_unique<QImage>(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    CPMTSelection::DrawLUT(*CModelApplication::GetLookUpTables(), description, *preview, nullptr);
    // The menu gets a bare pointer. Holding each image by unique_ptr keeps its address fixed while
    // further previews are added.
    m_previews.push_back(std::move(preview));
    return m_previews.back().get();
}

void CIPSBase::OpenLutMenu(POINT point, CPMTSelection* selection) {
    if (selection == nullptr || !m_owner)
        return;
    // Closing the earlier menu also clears its previews, so it must happen before the new one
    // starts to request pictures.
    CloseLutMenu();
    m_lutMenu = std::make_unique<CLLutMenuCtrl>();
    ::OpenLutMenu(
        *m_lutMenu, *CModelApplication::GetLookUpTables(), selection->m_lutName,
        [this](const CNDLUTDescription& lut) { return CreateLutMenuBitmap(lut); },
        [selection] { return &selection->m_barBitmap; },
        SLutMenuIds{kFirstLutItem, kMoreLutItem, kLutMenuCloseCode, kLutMenuId}, m_owner, point);
}

void CIPSBase::CloseLutMenu() {
    if (m_lutMenu) {
        m_lutMenu->DestroyWindow();
        // The list's mouse watch goes only once the event loop runs again; the list must outlive it.
        m_lutMenu.release()->deleteLater();
    }
    // The previews go after the window that shows them has been destroyed. With no menu open the
    // whole method comes down to clearing an empty list.
    m_previews.clear();
}

bool CIPSBase::OnLutMenuNotify(UINT controlId, UINT code, CPMTSelection* selection) {
    if (controlId != kLutMenuId)
        return false;
    if (code >= kFirstLutItem && code <= kLastLutItem) {
        ApplyLutMenuChoice(code, selection);
    } else if (code == kMoreLutItem) {
        // The drop-down is taken away before the dialog starts its modal loop, so it doesn't stay
        // open behind it.
        CloseLutMenu();
        ChooseLutFromDialog(selection);
    }
    // Any code from this control ends the menu, including the close code, which matches neither
    // branch.
    CloseLutMenu();
    return true;
}

void CIPSBase::SetChannelLut(CPMTSelection& selection, const CNDLUTDescription& description) {
    // The margin of 2 takes in the frame and the shadow, which DrawSelectionBar paints outside the
    // bar rectangle.
    RedrawBar(selection, description, 2);
    Guarded([&] { Execute(new CCmdSetFSLut(selection.m_channel, description.GetFullName())); });
}

void CIPSBase::ApplyLutMenuChoice(UINT itemId, CPMTSelection* selection) {
    if (selection == nullptr || selection->m_channel == 0 || itemId < kFirstLutItem)
        return;
    const CDBLookUpTables& catalogue = *CModelApplication::GetLookUpTables();
    // With 40 LUTs in the catalogue, item 33305 is index 5 and 33339 the last entry; 33340 gives
    // index 40 and is ignored.
    const auto index = int32_t(itemId - kFirstLutItem);
    if (index < catalogue.GetLUTCount())
        SetChannelLut(*selection, catalogue.GetLUTDescription(index));
}

void CIPSBase::ChooseLutFromDialog(CPMTSelection* selection) {
    if (selection == nullptr || selection->m_channel == 0)
        return;
    const CDBLookUpTables& catalogue = *CModelApplication::GetLookUpTables();
    CNDLUTDescription preset;
    // The name test in the condition keeps the loop from running for a bar without a LUT. Then, or
    // when no entry is equal, the dialog opens with an empty preset.
    for (int32_t index = 0;
         index < catalogue.GetLUTCount() && !selection->m_lutDescription.GetName().IsEmpty(); ++index)
        if (catalogue.GetLUTDescription(index).IsEqual(selection->m_lutDescription)) {
            preset = catalogue.GetLUTDescription(index);
            break;
        }
    CDlgLutSelect dialog(preset);
    if (dialog.DoModal() == IDOK)
        SetChannelLut(*selection, dialog.GetLUTDescription());
    else if (m_owner)
        m_owner->update(ToQRect(Grown(selection->m_barRect, 2)));
}

CPMTSelection* CIPSBase::SelectionWithLutAt(POINT point) const {
    // Right and bottom edges are outside: a bar from 10 to 90 is hit at x = 89 but not at 90.
    // Where bars overlap, the one added first wins.
    for (const std::unique_ptr<CPMTSelection>& selection : m_selections) {
        const RECT& bar = selection->m_barRect;
        if (!selection->m_lutDescription.GetName().IsEmpty() && point.x >= bar.left && point.x < bar.right &&
            point.y >= bar.top && point.y < bar.bottom)
            return selection.get();
    }
    return nullptr;
}

LONG CIPSBase::FilterKindOfControl(UINT controlId) {
    // The order follows the control ids: 1031 gives 50, 1038 gives 40 and 1041 gives 25, while
    // 1042 is past the end and gives 0. A new kind in the middle would shift those after it.
    constexpr LONG kKinds[] = {50, 60, 70, 80, 90, 100, 110, 40, 10, 20, 25};
    constexpr UINT kFirstControl = 1031;
    return controlId >= kFirstControl && controlId < kFirstControl + std::size(kKinds)
               ? kKinds[controlId - kFirstControl]
               : 0;
}

void CIPSBase::ShowFilterMenu(POINT point, UINT controlId) {
    if (!m_owner)
        return;
    Guarded([&] {
        const CModelSettings& settings = command_models::SettingsModel();
        const LONG kind = FilterKindOfControl(controlId);
        std::vector<CString> names;
        settings.GetFilterNames(kind, names);
        if (!settings.HasFilterWheel(kind))
            return;
        // Set before the pop-up opens, because an item id carries only the filter's position and
        // the handler needs the wheel as well. It stays set when the pop-up is dismissed without a
        // choice.
        m_filterKind = kind;
        std::vector<platform::MenuItem> menu;
        for (size_t index = 0; index < names.size(); ++index)
            menu.push_back(platform::MenuItem{kFirstFilterItem + UINT(index), names[index].Str()});
        const QPoint screen = m_owner->mapToGlobal(QPoint(point.x, point.y));
        // A result of 0 means nothing was chosen, and no message is sent.
        if (const UINT chosen = platform::TrackPopupMenu(menu, POINT{screen.x(), screen.y()}))
            SendMessage(m_owner, WM_COMMAND, chosen, 0);
    });
}

CString CIPSBase::FitText(const CDC& dc, const CString& text, int32_t width) {
    // Measured in the font selected at the time, so the caller must select the drawing font first.
    if (dc.GetTextExtent(text.Str()).cx <= width)
        return text;
    CString shortened = text;
    while (!shortened.IsEmpty() && dc.GetTextExtent(shortened.Str()).cx > width)
        shortened = shortened.Left(shortened.GetLength() - 1);
    // Two more characters give way to the dots: if "Fluores" is what fits, the result is
    // "Fluor..". With two characters or fewer left it is ".." alone.
    return shortened.Left(std::max(shortened.GetLength() - 2, 0)) + L"..";
}

CString CIPSBase::ChannelLabel(const CModelSignal& signal, LONG channel) {
    CString name = signal.GetDetectionUnitName(channel);
    const CString type = signal.GetDetectionUnitTypeLabel(channel);
    if (type.IsEmpty())
        return name;
    // "PMT 2" with the type "A" becomes "2 (A)". Only the first "PMT " is cut, and a unit without
    // a type label keeps it.
    if (const int at = name.Find(L"PMT "); at >= 0)
        name = name.Left(at) + name.Mid(at + 4);
    return name + L" (" + type + L")";
}

void CIPSBase::DrawSelectionBar(CDC& dc, const CPMTSelection& selection) {
    const RECT& bar = selection.m_barRect;
    const COLORREF light = CColorFactory::kLightBackground;
    if (selection.m_lutDescription.GetName().IsEmpty()) {
        // The empty sunken field.
        dc.SelectPen(LogPen{PS_SOLID, 1, RGB(128, 128, 128)});
        dc.SelectBrush(LogBrush{false, light});
        dc.Rectangle(RECT{bar.left - 1, bar.top - 1, bar.right, bar.bottom});
        dc.SelectPen(LogPen{PS_SOLID, 1, RGB(255, 255, 255)});
        dc.MoveTo(bar.left, bar.bottom);
        dc.LineTo(bar.right, bar.bottom);
        dc.MoveTo(bar.right, bar.top);
        // By the GDI convention a line leaves out its end point, so going one further down paints
        // the corner pixel too.
        dc.LineTo(bar.right, bar.bottom + 1);
        dc.SelectPen(LogPen{PS_SOLID, 1, RGB(192, 192, 192)});
        dc.SelectBrush(LogBrush{false, RGB(192, 192, 192)});
        dc.Rectangle(RECT{bar.left, bar.top, bar.right - 1, bar.bottom - 1});
        return;
    }
    // The bar with its shadow below and to the right.
    dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    dc.Rectangle(RECT{bar.left - 1, bar.top - 1, bar.right + 1, bar.bottom + 1});
    dc.MoveTo(bar.left, bar.bottom + 1);
    dc.LineTo(bar.right + 1, bar.bottom + 1);
    dc.MoveTo(bar.right + 1, bar.top);
    dc.LineTo(bar.right + 1, bar.bottom + 2);
    // Copied without scaling, as ShowLUT made the bitmap in the size of the bar. After a change of
    // m_barRect the picture has to be made again to fit.
    dc.BitBlt(bar.left, bar.top, selection.m_barBitmap.width(), selection.m_barBitmap.height(),
              selection.m_barBitmap, 0, 0, SRCCOPY);
    // Selected before the text is drawn because FitText measures with it.
    dc.SelectFont(LargeBoldFont());
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(FitText(dc, selection.m_lutName, bar.right - bar.left).Str(), bar,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
