#pragma once
// The state-machine scan-electronics board as its sub-devices know it: a driver of the tree, named in
// their links and archived as the object older hardware trees stored in place of the link.

#include "devices/framework/PhysicalDevice.h"

#include <array>

class CDrvStateMachineBase : public CPhysicalDevice {
    DECLARE_SERIAL(CDrvStateMachineBase)
public:
    // The classes a sub-device may be linked to: the board and its two generations.
    static constexpr std::array<const wchar_t*, 3> kBoardClassNames = {
        L"CDrvStateMachineBase", L"CDrvStateMachineV1", L"CDrvStateMachineV2"};

    CString GetDescription() const override { return L"Scan Head"; }
};
