#pragma once
// The base of every driver whose hardware sits behind the state-machine scan-electronics board (its
// shutter, photomultiplier, pinhole, motor, galvanometer and AOTF drivers, and the AOTF simulator).
// It holds the named link to the board, makes the board part of its own initialisation and checks,
// names the device after its description and keeps the link in the hardware-tree file. Derived
// drivers act only through the board's services.

#include "drivers/transport/DrvDeviceOnCarrier.h"
#include "drivers/transport/DrvStateMachineBase.h"

class CDrvStateMachineDevice : public CDrvDeviceOnCarrier<CDrvStateMachineBase, IDrvStateMachineDevice> {
    DECLARE_DYNAMIC(CDrvStateMachineDevice)
public:
    CDrvStateMachineDevice();

    // The linked board, resolved by name on use; null when no board of that name is in the tree.
    CDrvStateMachineBase* GetBoard() const { return GetCarrier(); }
    // Links the board (its name and container), or empties the link with null.
    void SetBoard(CDrvStateMachineBase* board) { SetCarrier(board); }
    const CString& GetBoardName() const { return GetLinkName(); }

    // The description followed by " (SM)".
    void OnLinkChanged() override;
    // 0x20002008 without a resolving board; initialises the board first. The derived drivers handle a
    // failure themselves.
    void Initialize() override;

    // Version 1: the physical device and the board's name; version 0 held the board object itself,
    // whose name the link takes.
    void Serialize(CArchive& archive) override;

    // IDrvStateMachineDevice.
    HRESULT get_StateMachine(IDispatch** board) override { return GetLinkDispatch(board); }
    // Renames the device.
    HRESULT put_StateMachine(IDispatch* board) override;
    HRESULT get_StateMachine_Choices(VARIANT* choices) override;
};
