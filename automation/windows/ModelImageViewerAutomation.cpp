// The image window's ImageWindow members: each works on the display state and forwards to the window's
// own operations.

#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "platform/com/Bstr.h"

namespace {

// VARIANT_TRUE is -1, so every other value, a plain TRUE of 1 included, reads as off.
bool IsTrue(BOOL value) {
    return value == VARIANT_TRUE;
}

// Getters pass the raw result of a bit test; the bool parameter first turns any non-zero bit
// pattern into true, so a macro receives -1 or 0 and not the flag's own value.
BOOL AutomationBool(bool value) {
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Both parameters must deduce the same Value, which is why getters cast an int32_t to LONG before
// the call. A null out pointer is answered with E_POINTER and nothing is written.
template <class Value> HRESULT Answer(Value* out, Value value) {
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

// Building the CString from c_str() copies up to the first null character, so text after an
// embedded null is dropped.
CString TextOf(BSTR text) {
    return CString(platform::BstrToWide(text).c_str());
}

} // namespace

HRESULT CModelImageViewer::IdentityQueryInterface(REFIID iid, void** result) {
    using Helper = CLComAutomationHelper<ImageWindow>;
    // The three dispatch identifiers lead to the same base, Helper, while ISupportErrorInfo is
    // reached through a base of its own. Each row has to name the base whose methods the
    // identifier promises.
    static constexpr platform::com::ComInterfaceEntry<CModelImageViewer> map[] = {
        platform::com::ComInterface<CModelImageViewer, Helper>(IID_IDispatch),
        platform::com::ComInterface<CModelImageViewer, Helper>(IID_QuorvelWindow),
        platform::com::ComInterface<CModelImageViewer, Helper>(IID_ImageWindowInterface),
        platform::com::ComInterface<CModelImageViewer, ISupportErrorInfo>(IID_ISupportErrorInfo),
    };
    return QueryFromMap<CModelImageViewer>(this, map, iid, result);
}

// Answers for the image window's own interface here and leaves all other identifiers to
// CModelView.
HRESULT CModelImageViewer::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == IID_ImageWindowInterface ? S_OK : CModelView::InterfaceSupportsErrorInfo(iid);
}

HRESULT CModelImageViewer::Close() {
    return AutomationCall([this] {
        // The window may release its own reference while it closes; this one keeps it alive to the end.
        const CComPtr<ImageWindow> hold(GetImageWindow());
        // Read before CloseModel, because success is judged by comparing it with the parent found
        // afterwards. A window that had no parent to begin with gets S_FALSE, which still counts
        // as success for SUCCEEDED.
        CModel* const parent = GetParent();
        CloseModel();
        // A window that still hangs where it hung refused; the macro goes on.
        return parent && GetParent() != parent ? S_OK : S_FALSE;
    });
}

HRESULT CModelImageViewer::get_Gallery(BOOL* on) {
    return Answer(on, AutomationBool(m_state.GetLayoutMode() & CMIVState::kLayoutGallery));
}

// Switching off selects the single layout. Either way SetLayoutMode also returns the window to raw
// data in 2-D.
HRESULT CModelImageViewer::put_Gallery(BOOL on) {
    return Reported(
        [&] { SetLayoutMode(IsTrue(on) ? CMIVState::kLayoutGallery : CMIVState::kLayoutSingle); });
}

HRESULT CModelImageViewer::get_Tiled(BOOL* on) {
    return Answer(on, AutomationBool(m_state.GetTilingFlags() & CMIVState::kTiled));
}

HRESULT CModelImageViewer::put_Tiled(BOOL on) {
    return Reported([&] { SetTilingMode(IsTrue(on) ? CMIVState::kTiled : CMIVState::kNotTiled); });
}

HRESULT CModelImageViewer::GetDisplayFlag(uint32_t flag, BOOL* on) const {
    return Answer(on, AutomationBool(m_state.GetOverlayFlags() & flag));
}

// The window offers a toggle, so the wanted state is compared with the current one first. Asking
// for a flag that is already on changes nothing and triggers no update.
HRESULT CModelImageViewer::PutDisplayFlag(uint32_t flag, BOOL on) {
    return Reported([&] {
        if (IsTrue(on) != bool(m_state.GetOverlayFlags() & flag))
            ToggleDisplayFlag(flag);
    });
}

// Macros count channels from 1 and the mask from 0: channel 3 is index 2. As with display flags,
// the toggle runs only on a real difference.
HRESULT CModelImageViewer::EnableChannel(LONG channel, BOOL enable) {
    return Reported([&] {
        const int32_t index = channel - 1;
        if (IsTrue(enable) != IsChannelEnabled(index))
            ToggleChannel(index);
    });
}

HRESULT CModelImageViewer::get_RenderingMethod(LONG* method) {
    return Answer(method, LONG(m_state.GetRenderingMethod()));
}

HRESULT CModelImageViewer::put_RenderingMethod(LONG method) {
    return Reported([&] { SetRenderingMethod(method, true); });
}

HRESULT CModelImageViewer::get_CalculationMethod(LONG* method) {
    return Answer(method, LONG(m_state.GetCalculationMethod()));
}

HRESULT CModelImageViewer::put_CalculationMethod(LONG method) {
    return Reported([&] { SetCalculationMethod(method, true); });
}

// The inner call passes a CString and so resolves to the window's own overload, not back to this
// method.
HRESULT CModelImageViewer::SelectImage(BSTR name) {
    return Reported([&] { SelectImage(TextOf(name)); });
}

HRESULT CModelImageViewer::get_Image(IDispatch** image) {
    return Answer(image, static_cast<IDispatch*>(nullptr));
}

// Frames are numbered from 1 for macros, slices from 0 inside. A window that does not browse
// sections reports frame 1, since GetCurrentSlice gives 0 there.
HRESULT CModelImageViewer::get_SelectedFrame(LONG* frame) {
    return Answer(frame, LONG(GetCurrentSlice() + 1));
}

// Frame 1 becomes slice 0. Without sections to browse GoToSlice leaves the selection alone and
// just updates the window.
HRESULT CModelImageViewer::put_SelectedFrame(LONG frame) {
    return Reported([&] { GoToSlice(frame - 1); });
}

HRESULT CModelImageViewer::SelectFirstFrame() {
    return Reported([&] { GoToFirstFrame(); });
}

HRESULT CModelImageViewer::SelectLastFrame() {
    return Reported([&] { GoToLastFrame(); });
}

HRESULT CModelImageViewer::get_OptionOverlayMethod(LONG* method) {
    return Answer(method, LONG(m_state.GetOverlayMethod()));
}

HRESULT CModelImageViewer::put_OptionOverlayMethod(LONG method) {
    return Reported([&] { SetOverlayMethod(method); });
}

HRESULT CModelImageViewer::get_OptionTopoMethod(LONG* method) {
    return Answer(method, LONG(m_state.GetTopoMethod()));
}

HRESULT CModelImageViewer::put_OptionTopoMethod(LONG method) {
    return Reported([&] { SetTopoMethod(method); });
}

HRESULT CModelImageViewer::get_Option25DMethod(LONG* method) {
    return Answer(method, LONG(m_state.Get25DMethod()));
}

HRESULT CModelImageViewer::put_Option25DMethod(LONG method) {
    return Reported([&] { Set25DMethod(method); });
}

HRESULT CModelImageViewer::get_Option3DProjectionType(LONG* type) {
    return Answer(type, LONG(m_state.Get3DProjectionType()));
}

HRESULT CModelImageViewer::put_Option3DProjectionType(LONG type) {
    return Reported([&] { Set3DProjectionType(type); });
}

HRESULT CModelImageViewer::ExportQuantificationData(BSTR fileName) {
    return Reported([&] {
        // Fail must not return here, because the line after it dereferences the view.
        if (!m_quantificationView)
            Fail(L"No Data to export", 8);
        m_quantificationView->ExportData(TextOf(fileName));
    });
}

HRESULT CModelImageViewer::raw_SetQuantificationMethod(LONG method) {
    return Reported([&] { SetQuantificationMethod(method); });
}

HRESULT CModelImageViewer::get_ROISets(ROISets** sets) {
    return GetChildInterface(m_roiSets, IID_ROISets, reinterpret_cast<void**>(sets));
}

HRESULT CModelImageViewer::Update() {
    return Reported([&] { UpdateGUI(); });
}

// Goes through InvalidateView, the path SelectPane takes without a refresh, whereas Update runs
// the UpdateGUI used by the setters.
HRESULT CModelImageViewer::Refresh() {
    return Reported([&] { InvalidateView(); });
}

HRESULT CModelImageViewer::get_Quantification(IDispatch** quantification) {
    return GetChildInterface(m_quantificationView, IID_Quantification,
                             reinterpret_cast<void**>(quantification));
}
