#pragma once
// The base of every driver whose hardware sits behind the state-machine scan-electronics board (its
// shutter, photomultiplier, pinhole, motor, galvanometer and AOTF drivers, and the AOTF simulator).
// It holds the named link to the board, makes the board part of its own initialisation and checks,
// names the device after its description and keeps the link in the hardware-tree file. Derived
// drivers act only through the board's services.

#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PhysicalDevice.h"
#include "drivers/transport/DrvStateMachineBase.h"

class CDrvStateMachineDevice : public CDeviceDispatch<CPhysicalDevice, IDrvStateMachineDevice> {
    DECLARE_DYNAMIC(CDrvStateMachineDevice)
public:
    // The linked board, resolved by name on use; null when no board of that name is in the tree.
    CDrvStateMachineBase* GetBoard() const { return m_board.GetObject(); }
    // Links the board (its name and container), or empties the link with null.
    void SetBoard(CDrvStateMachineBase* board);
    const CString& GetBoardName() const { return m_board.GetName(); }

    // Forgets the cached board when it is the removed device; the name stays.
    void OnDeviceRemoved(CDevice* device) override;
    // The description followed by " (SM)".
    void OnLinkChanged() override;
    // The device's flag, a resolving board and the board's own IsInitialized.
    bool IsInitialized() const override;
    // Errors are dropped.
    void DeInitialize() override;
    // 0x20002008 without a resolving board; initialises the board first.
    void Initialize() override;
    void SetContainer(CDeviceContainer* container) override;
    // CDevice's check with the same flag, then, whatever the flag, 0x20002009 without a resolving board.
    void CheckInitialized(bool noCheck) const override;

    // Version 1: the physical device and the board's name; version 0 held the board object itself,
    // whose name the link takes.
    void Serialize(CArchive& archive) override;

    // IDrvStateMachineDevice.
    HRESULT get_StateMachine(IDispatch** board) override;
    HRESULT put_StateMachine(IDispatch* board) override;
    HRESULT get_StateMachine_Choices(VARIANT* choices) override;

private:
    // Resolving caches, which a const query may do.
    mutable CDeviceMoniker<CDrvStateMachineBase> m_board;
};
