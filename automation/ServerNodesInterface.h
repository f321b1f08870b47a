#pragma once
// The dispatch interface "ServerNodes": clients read a node's description, register for its value and
// write values in batches.

#include "automation/core/ComAutomationHelper.h"
#include "automation/core/ServerNodeAccess.h"
#include "platform/com/SafeArray.h"

inline constexpr IID IID_ServerNodes = {
    0x3F0B7C52, 0x8E4D, 0x4A19, {0x9B, 0x61, 0x2C, 0xD7, 0x40, 0x8E, 0x15, 0xA3}};

struct ServerNodes : IDispatch {
    virtual HRESULT GetNode(LONG nodeId, LONG* typeId, BSTR* name, EServerNodeUIAccess* access,
                            LONG* parentId, SAFEARRAY** childIds) = 0;
    virtual HRESULT RegisterNode(LONG nodeId, VARIANT* value) = 0;
    virtual HRESULT ChangeNodes(SAFEARRAY** changes) = 0;

protected:
    ~ServerNodes() = default;
};

template <> struct CLComInterface<ServerNodes> {
    static constexpr const IID& kIid = IID_ServerNodes;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Its line of the program's type library.
extern const platform::com::InterfaceInfo kServerNodesInterface;
