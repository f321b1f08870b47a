#pragma once
// One parameter line of the hardware legend: it reads its parameter from the models, writes it into its
// row and, while the legend shows it, follows the messages that announce a change (delivered on the
// GUI thread).

#include "foundation/LErrorPtr.h"
#include "foundation/LSubscriber.h"
#include "workspace/core/DockLegende.h"
#include "workspace/core/LegendEntryFactory.h"
#include "workspace/core/ValueFormatHelper.h"

#include <initializer_list>
#include <typeinfo>
#include <vector>

class CEntryObj : public CLegendEntry, public CLSubscriber, public CValueFormatHelper {
public:
    using MessageTypes = std::initializer_list<const std::type_info*>;

    CEntryObj(const SLegendEntrySpec& spec, MessageTypes messages);

    // Below 1 takes the line out of the legend; it listens to its messages while its row is 1 or above.
    void SetLegendRow(int row) { SetRow(row); }
    int GetSubscriptionCount() const { return m_subscriptions; }

    virtual void Receive(CLSubscriptive* message) = 0;
    virtual void ShowCurrentValue() {}
    virtual void SubscribeMessages();
    virtual void UnsubscribeMessages();
    virtual void RefreshLegendRow() = 0;

    // Into cell 1, 2 or 3 of the row; nothing without a legend.
    void WriteLegendCaption(int row, const CString& text) const;
    void WriteLegendValue(int row, const CString& text) const;
    void WriteLegendUnit(int row, const CString& text) const;

    void Update(CLegendeControl& legend) final;
    void OnMessage(CLSubscriptive* message) final;

protected:
    void OnRowChanged(int oldRow) final;
    bool IsShown() const { return GetRow() >= 1; }
    // The value, and the unit, of the line's own row while it is shown.
    void WriteValue(const CString& value) const;
    void WriteValueAndUnit(const CString& value, const CString& unit) const;
    void WriteCaptionValueAndUnit(const CString& caption, const CString& value, const CString& unit) const;
    // Runs the read; a model error ends it and keeps what the texts hold so far.
    template <class ReadModels> static void Caught(ReadModels read) {
        try {
            read();
        } catch (const CLErrorPtr&) {
        }
    }
    // A length in the unit as the legend shows it: micrometres with two decimals and a blank.
    static void MicrometreTexts(double length, const CString& unit, CString& value, CString& shownUnit);
    template <class... Args> static CString Text(const wchar_t* format, const Args&... args) {
        CString text;
        text.Format(format, args...);
        return text;
    }

private:
    using Setter = void (CLegendeControl::*)(int, const CString&);
    void Write(Setter setter, int row, const CString& text) const;

    std::vector<const std::type_info*> m_messages;
    int m_subscriptions = 0;
    // The legend that asked for the texts, which may not be its descriptor's bar yet.
    CLegendeControl* m_updating = nullptr;
};
