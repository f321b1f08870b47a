#pragma once
// Exchange controls of line edits. The text edit commits a typed entry when it loses the focus or one
// second after the last keystroke; the numeric edit reads and writes its text as a number, maps between
// the value the application stores and the number it shows, clips, shows special texts at the ends of
// its range, and is the master of the sliders and up-down controls coupled to it.

#include "controls/exchange/ExchangeDialogCtrl.h"

#include <optional>
#include <string>

class CLExchangeEditCtrl : public CLExchangeDialogCtrl {
public:
    struct SEditInfo : SInitInfoBase {
        using SInitInfoBase::SInitInfoBase;
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
    };

    explicit CLExchangeEditCtrl(const SEditInfo& info);

    void OnCommand(SExchangeResult& result, UINT code) override;
    bool OnTimer(SExchangeResult& result) override;

    // Non-zero when the text was set; 0 when the control is not valid.
    virtual int SetText(const std::wstring& text);
    virtual bool IsTextChanged();
    virtual void Commit() {}
    virtual void Reformat() {}

    // The item's text; none when the control is not valid.
    std::optional<std::wstring> GetText() const;

protected:
    // Replaces the item's text when it differs; false when the control is not valid.
    bool ReplaceText(const std::wstring& text, bool& replaced);

private:
    std::wstring m_savedText;
    bool m_dirty = false;
    SExchangeResult m_changeRecord;
};

class CLExchangeNumEditCtrl : public CLExchangeEditCtrl {
public:
    struct SNumEditInfo {
        double shownMin = 0;
        double shownMax = 0;
        double valueMin = 0;
        double valueMax = 0;
        bool clip = false;
        int decimals = 0;
        bool exponential = false;
    };
    struct SInitInfo : SEditInfo, SNumEditInfo {
        SInitInfo(UINT id, const SNumEditInfo& numbers) : SEditInfo(id), SNumEditInfo(numbers) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
    };

    explicit CLExchangeNumEditCtrl(const SInitInfo& info);

    void Commit() override;
    void Reformat() override;
    virtual void SetRange(double minimum, double maximum, bool shownOnly);
    virtual bool SetNumEditInfo(const SNumEditInfo& info);

    bool GetValue(double& value) const { return GetValueEx(value, false); }
    // shown: the number shown, without the mapping onto the value range.
    bool GetValueEx(double& value, bool shown) const;
    bool SetValue(double value) { return SetValueEx(value, false); }
    bool SetValueEx(double value, bool shown);
    void GetNumEditInfo(SNumEditInfo& info) const { info = m_info; }
    void SetSpecialTexts(const std::wstring& minimumText, const std::wstring& maximumText);

private:
    void UpdateMapping();
    // The text for a value, without special texts; none when the value cannot be mapped.
    std::optional<std::wstring> NumberText(double value, bool shown) const;

    std::wstring m_minimumText;
    std::wstring m_maximumText;
    SNumEditInfo m_info;
    bool m_inCommit = false;
    bool m_mapping = false;
};
