#pragma once
// The dispatch interface every model offers; it has no members of its own.

#include "automation/core/ComAutomationHelper.h"

struct IModel : IDispatch {
protected:
    ~IModel() = default;
};

template <> struct CLComInterface<IModel> {
    static constexpr const IID& kIid = IID_IModel;
    static std::span<const platform::com::DispatchEntry> Table() { return {}; }
};

// IModel's line of the program's type library.
extern const platform::com::InterfaceInfo kIModelInterface;
