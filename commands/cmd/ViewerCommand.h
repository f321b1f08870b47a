#pragma once
// What every command of the image window shares: its enabled and checked tests ask the context's
// window, it acts on the active window and does nothing without one. The context's window is the image
// window that the sending widget lies in, else the active one (or the window behind the active
// quantification).

#include "commands/core/Command.h"

#include <bit>
#include <concepts>

class CModelImageViewer;

class CViewerCommand : public CCommand {
public:
    void Execute(bool mode) final;
    // Null when there is none. The image window's own actions ask it too.
    static CModelImageViewer* ContextViewer(const NMHDR* context);

protected:
    explicit CViewerCommand(const wchar_t* description, const CString& macro = CString());
    virtual void ExecuteOn(CModelImageViewer& viewer) = 0;

    static CModelImageViewer* ActiveViewer();
    static bool IsApplicationBusy();
    // Whether the context's window exists and the test holds for it.
    template <class Test> static bool ContextViewerIs(const NMHDR* context, Test test) {
        CModelImageViewer* viewer = ContextViewer(context);
        return viewer && test(*viewer);
    }
};

// Stored and current settings compare exactly: a float only when its bits are the same.
template <class Value> bool IsSameSetting(Value stored, Value current) {
    if constexpr (std::same_as<Value, float>)
        return std::bit_cast<uint32_t>(stored) == std::bit_cast<uint32_t>(current);
    else if constexpr (std::same_as<Value, double>)
        return std::bit_cast<uint64_t>(stored) == std::bit_cast<uint64_t>(current);
    else
        return stored == current;
}

// A window setting of one value: enabled with a window, checked while the window holds the value. The
// derived class names the value's getter and setter (Current, Apply).
template <class Derived, class Value> class CViewerSettingCommand : public CViewerCommand {
public:
    CCommand* Clone() override { return new Derived(m_value); }
    bool CanExecute(const NMHDR* context) override { return ContextViewer(context) != nullptr; }
    bool IsChecked(const NMHDR* context) override {
        return ContextViewerIs(context, [this](CModelImageViewer& viewer) {
            return IsSameSetting(m_value, Derived::Current(viewer));
        });
    }
    Value GetValue() const { return m_value; }

protected:
    CViewerSettingCommand(const wchar_t* description, Value value, const CString& macro = CString())
        : CViewerCommand(description, macro), m_value(value) {}
    void ExecuteOn(CModelImageViewer& viewer) override { Derived::Apply(viewer, m_value); }

    Value m_value;
};
