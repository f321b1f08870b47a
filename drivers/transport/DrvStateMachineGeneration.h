#pragma once
// What the two generations of the state-machine board share on top of the board: a fixed name, an
// archive of their own version 0 around the board's, an initialisation that marks the board faulty
// and de-initialises it on failure, a de-initialisation that drops errors, and the dispatch interface
// I (which extends IDrvStateMachineBase), whose board members forward to the board.

#include "automation/core/StateMachineDeviceInterfaces.h"
#include "drivers/transport/DrvStateMachineBase.h"
#include "platform/classlib/Archive.h"

template <class I> class CDrvStateMachineGeneration : public CDeviceDispatch<CDrvStateMachineBase, I> {
    using Board = CDrvStateMachineBase;

public:
    void OnLinkChanged() override { this->SetName(m_name); }
    void Initialize() override {
        if (this->IsInitialized())
            return;
        try {
            Board::Initialize();
        } catch (const CLErrorPtr&) {
            this->SetError(true);
            DeInitialize();
            throw;
        }
    }
    // The board de-initialises itself only when its own flag is set, also once its port has gone down.
    void DeInitialize() override {
        try {
            Board::DeInitialize();
        } catch (const CLErrorPtr&) {
            // Already in the error list.
        }
    }
    // Version 0, then the board's form; another version raises 0x2000200A with the name appended.
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring())
            archive << DWORD(0);
        else
            ReadArchiveVersion(archive, 0, m_unit, this->GetName());
        Board::Serialize(archive);
    }

    HRESULT get_PIOInterface(IDispatch** port) override { return Board::get_PIOInterface(port); }
    HRESULT put_PIOInterface(IDispatch* port) override { return Board::put_PIOInterface(port); }
    HRESULT get_PIOInterface_Choices(VARIANT* choices) override {
        return Board::get_PIOInterface_Choices(choices);
    }
    HRESULT get_LockTimeout(LONG* value) override { return Board::get_LockTimeout(value); }
    HRESULT put_LockTimeout(LONG value) override { return Board::put_LockTimeout(value); }
    HRESULT get_LockTimeout_Unit(BSTR* unit) override { return Board::get_LockTimeout_Unit(unit); }
    HRESULT get_SpeedDevMin(LONG* value) override { return Board::get_SpeedDevMin(value); }
    HRESULT put_SpeedDevMin(LONG value) override { return Board::put_SpeedDevMin(value); }
    HRESULT get_SpeedDevMax(LONG* value) override { return Board::get_SpeedDevMax(value); }
    HRESULT put_SpeedDevMax(LONG value) override { return Board::put_SpeedDevMax(value); }
    HRESULT get_Revision(BSTR* revision) override { return Board::get_Revision(revision); }
    HRESULT get_PhaseDevMin(LONG* value) override { return Board::get_PhaseDevMin(value); }
    HRESULT put_PhaseDevMin(LONG value) override { return Board::put_PhaseDevMin(value); }
    HRESULT get_PhaseDevMax(LONG* value) override { return Board::get_PhaseDevMax(value); }
    HRESULT put_PhaseDevMax(LONG value) override { return Board::put_PhaseDevMax(value); }
    HRESULT get_InternalMagnification(double* value) override {
        return Board::get_InternalMagnification(value);
    }
    HRESULT put_InternalMagnification(double value) override {
        return Board::put_InternalMagnification(value);
    }

protected:
    // The name the board always carries and the source name of its archive errors.
    CDrvStateMachineGeneration(const wchar_t* name, const wchar_t* unit) : m_name(name), m_unit(unit) {
        this->SetName(m_name);
    }

private:
    const wchar_t* m_name;
    const wchar_t* m_unit;
};
