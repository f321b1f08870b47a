#include "jobs/Bleacher.h"

#include "automation/core/ProgramSingleton.h"
#include "automation/support/BleachMessages.h"
#include "foundation/LErrorPtr.h"
#include "scanning/configurators/BleachConfigurator.h"

CBleacher::CBleacher()
    : m_pActuators(std::make_unique<CBleachActuators>()),
      m_pConfigurator(std::make_unique<CBleachConfigurator>()),
      m_pInterface(std::make_unique<CBleachInterface>(m_pConfigurator.get())) {}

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

bool CBleacher::IsBleachEnabled() const {
    return m_pConfigurator->IsEnabled();
}

bool CBleacher::WriteSetting(CScannerSetting& setting) {
    m_pConfigurator->WriteSetting(setting);
    return true;
}

bool CBleacher::ReadSetting(CScannerSetting& setting, const CInstrumentSettingsMask& mask) {
    m_pConfigurator->ReadSetting(setting, mask);
    return true;
}

bool CBleacher::SaveBleachFile(const CString& path) {
    return m_pConfigurator->SaveBleachFile(path);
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
