/*
 * Keeps one legend line in step with its parameter: gaining a row subscribes the line's message
 * types, losing it unsubscribes them. Texts go through Write, which targets the legend passed to
 * Update while that call runs and the main frame's legend otherwise. Messages reach the derived
 * Receive through OnMessage, where a model error stops.
 */
#include "panels/legend/EntryObj.h"

#include "foundation/LErrorPtr.h"
#include "shell/frames/FrameMain.h"
#include "workspace/core/DescriptorSurface.h"

// The pointers are copied because the initializer list's array does not outlive the constructor
// call, while type_info objects live as long as the program.
CEntryObj::CEntryObj(const SLegendEntrySpec& spec, MessageTypes messages)
    : CLegendEntry(spec.id, spec.name, spec.showName, spec.spanRow, spec.valueRight), m_messages(messages) {}

void CEntryObj::SubscribeMessages() {
    for (const std::type_info* type : m_messages)
        Subscribe(*type, kSubscribeDecoupled);
}

void CEntryObj::UnsubscribeMessages() {
    for (const std::type_info* type : m_messages)
        Unsubscribe(*type);
}

// Acts only when the line enters or leaves the legend: from row 0 to 3 it subscribes, from 3 to 5
// nothing changes, from 5 to 0 it unsubscribes.
void CEntryObj::OnRowChanged(int oldRow) {
    const int row = GetRow();
    if (oldRow < 1 && row > 0) {
        if (m_subscriptions == 0)
            SubscribeMessages();
        ++m_subscriptions;
    } else if (oldRow >= 1 && row < 1 && --m_subscriptions == 0) {
        UnsubscribeMessages();
    }
}

void CEntryObj::Update(CLegendeControl& legend) {
    m_updating = &legend;
    try {
        RefreshLegendRow();
    } catch (...) {
        // Cleared before rethrowing, or later message writes would still go to this legend instead
        // of the main frame's.
        m_updating = nullptr;
        throw;
    }
    m_updating = nullptr;
}

void CEntryObj::OnMessage(CLSubscriptive* message) {
    // A model that fails while the message is handled leaves the row as it was; the error is in the
    // message list already and must not reach the thread that published.
    try {
        Receive(message);
    } catch (const CLErrorPtr&) {
    }
}

void CEntryObj::Write(Setter setter, int row, const CString& text) const {
    CLegendeControl* legend = m_updating;
    // A missing link between frame and legend leaves the pointer null, and the text is dropped.
    if (legend == nullptr)
        if (const CFrameMain* frame = CFrameMain::GetMainFrame())
            if (const CDescriptorSurface* surface = frame->GetDescriptorSurface())
                if (const CDescriptorDockLegende* descriptor = surface->FindDockLegendDescriptor())
                    legend = descriptor->GetLegend();
    if (legend != nullptr)
        (legend->*setter)(row, text);
}

void CEntryObj::WriteLegendCaption(int row, const CString& text) const {
    Write(&CLegendeControl::SetNameText, row, text);
}

void CEntryObj::WriteLegendValue(int row, const CString& text) const {
    Write(&CLegendeControl::SetValueText, row, text);
}

void CEntryObj::WriteLegendUnit(int row, const CString& text) const {
    Write(&CLegendeControl::SetUnitText, row, text);
}

void CEntryObj::WriteValue(const CString& value) const {
    if (IsShown())
        WriteLegendValue(GetRow(), value);
}

void CEntryObj::WriteValueAndUnit(const CString& value, const CString& unit) const {
    if (!IsShown())
        return;
    WriteLegendValue(GetRow(), value);
    WriteLegendUnit(GetRow(), unit);
}

void CEntryObj::WriteCaptionValueAndUnit(const CString& caption, const CString& value,
                                         const CString& unit) const {
    if (!IsShown())
        return;
    WriteLegendCaption(GetRow(), caption);
    WriteValueAndUnit(value, unit);
}

void CEntryObj::MicrometreTexts(double length, const CString& unit, CString& value, CString& shownUnit) {
    const SConvertedValue shown = ConvertLength(length, unit, L"\u00b5m");
    // 12.5 µm becomes "12.50 "; the unit cell takes the converted unit, not the one passed in.
    value.Format(L"%.2f ", shown.value);
    shownUnit = shown.unit;
}
