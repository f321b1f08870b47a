#include "jobs/Bleacher.h"

#include "automation/core/ProgramSingleton.h"
#include "automation/support/BleachMessages.h"
#include "foundation/LErrorPtr.h"

CBleacher::CBleacher() : m_pActuators(std::make_unique<CBleachActuators>()) {}

CBleacher::~CBleacher() = default;

CBleacher* CBleacher::GetInstance() {
    return &CProgramSingleton<CBleacher>::Get();
}

bool CBleacher::ReleaseInstance() {
    CProgramSingleton<CBleacher>::Release();
    return true;
}

bool CBleacher::Initialize() {
    m_pActuators->Attach();
    m_Waiter.SetStopFlag(&m_bStopRequested);
    return true;
}

void CBleacher::Abort() {
    m_bStopRequested = true;
    m_Waiter.Wake();
}

void CBleacher::PrepareActuators() {
    m_pActuators->SavePositions();
    m_pActuators->Activate();
}

void CBleacher::RestoreActuators() {
    m_pActuators->RestorePositions();
}

void CBleacher::PublishState() {
    PublishNew(new TM_SCN_BleachState(m_bBleaching));
}

void CBleacher::PublishRoiState(int32_t index) {
    PublishNew(new TM_SCN_BleachROIState(index));
}

bool CBleacher::ExecuteRun(bool mayStart, int32_t roiCount, bool announceRois,
                           const std::function<void(int32_t)>& bleachRoi) {
    m_bStopRequested = false;
    if (!mayStart)
        return false;
    m_bBleaching = true;
    try {
        PublishState();
        PrepareActuators();
        try {
            for (int32_t index = 0; index < roiCount && !m_bStopRequested; ++index) {
                if (announceRois)
                    PublishRoiState(index);
                bleachRoi(index);
            }
        } catch (...) {
            RestoreAfterFailure();
            throw;
        }
        RestoreActuators();
    } catch (...) {
        EndRun();
        throw;
    }
    EndRun();
    return true;
}

void CBleacher::RestoreAfterFailure() {
    try {
        RestoreActuators();
    } catch (const CLErrorPtr&) {
        // Filed in the general message list when it was raised; the run's own error goes on.
    }
}

void CBleacher::EndRun() {
    m_bBleaching = false;
    PublishState();
}
