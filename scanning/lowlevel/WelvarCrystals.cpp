/*
 * Keeps both crystals told which wavelength a channel serves, and hands out the channels that are
 * still free. The crystals sit in one instance made on first use, which the pool initialises, asks
 * for the channel count and finally destroys. Channels leave the pool through Pop and come back
 * through Release, which closes them; Rebuild works the free ones out afresh from the
 * configurations. The pool's Initialize has to come first, as the channel count is 0 until crystal
 * 1 is bound.
 */
#include "scanning/lowlevel/WelvarCrystals.h"

#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "jobs/core/WelvarMessages.h"
#include "scanning/lowlevel/CrystalLines.h"

#include <memory>

namespace {

std::unique_ptr<CWelvarCrystals>& Instance() {
    static std::unique_ptr<CWelvarCrystals> instance;
    return instance;
}

} // namespace

CWelvarCrystals* CWelvarCrystals::GetInstance() {
    if (!Instance())
        Instance() = std::make_unique<CWelvarCrystals>();
    return Instance().get();
}

void CWelvarCrystals::DestroyInstance() {
    Instance().reset();
}

bool CWelvarCrystals::Initialize() {
    CAOTFCrystalArray crystals;
    GetWelvarCrystals(crystals);
    // The crystals are told apart by their own number, so their order in the array does not
    // matter.
    for (CAOTFCrystal* crystal : crystals) {
        if (crystal->GetCrystalNumber() == 1)
            m_crystal1 = crystal;
        else if (crystal->GetCrystalNumber() == 2)
            m_crystal2 = crystal;
    }
    return crystals.size() == 2;
}

bool CWelvarCrystals::SetLine(LONG wavelength, LONG channel, LONG role) {
    for (CAOTFCrystal* crystal : {m_crystal1, m_crystal2})
        if (crystal)
            crystal->SetLine(wavelength, channel, role);
    return true;
}

bool CWelvarCrystals::ClearChannel(LONG channel) {
    for (CAOTFCrystal* crystal : {m_crystal1, m_crystal2})
        if (crystal)
            crystal->ClearChannel(channel);
    return true;
}

LONG CWelvarCrystals::GetChannelCount() const {
    return m_crystal1 ? m_crystal1->GetChannelCount() : 0;
}

LONG CWelvarCrystals::GetUpdateTime() const {
    LONG time = 0;
    for (const CAOTFCrystal* crystal : {m_crystal1, m_crystal2})
        if (crystal)
            time += crystal->GetSwitchingTime();
    return time;
}

bool CCrystalChannelPool::Initialize() {
    m_welvar = GetWelvar();
    CWelvarCrystals::GetInstance()->Initialize();
    PushAll(nullptr);
    return !m_free.empty();
}

// Without configurations every channel counts as free. With 4 channels, 3, 2, 1 and 0 are pushed,
// and Pop, which takes from the back, gives 0.
void CCrystalChannelPool::PushAll(const CCrystalLineArray* lines) {
    m_free.clear();
    // Pushed from the top down, so that channel 0 is taken first.
    for (LONG channel = CWelvarCrystals::GetInstance()->GetChannelCount() - 1; channel >= 0; --channel)
        if (!lines || lines->IsChannelFree(channel))
            m_free.push_back(channel);
}

LONG CCrystalChannelPool::Pop() {
    if (m_free.empty())
        return -1;
    const LONG channel = m_free.back();
    m_free.pop_back();
    if (m_free.empty())
        PublishNew(new TM_SCN_WELVARChannelsEmpty(true));
    return channel;
}

// A channel given back lies on top and is the next one Pop hands out, whatever its number. Passing
// -1 changes and publishes nothing.
bool CCrystalChannelPool::Release(LONG channel) {
    const bool wasEmpty = m_free.empty();
    if (channel != -1) {
        m_free.push_back(channel);
        ClearChannel(channel);
    }
    // Comes after ClearChannel, so the channel is already closed when the pool is announced as no
    // longer empty.
    if (wasEmpty != m_free.empty())
        PublishNew(new TM_SCN_WELVARChannelsEmpty(m_free.empty()));
    return channel != -1;
}

void CCrystalChannelPool::ClearChannel(LONG channel) {
    if (m_welvar)
        m_welvar->SetLaserLineIntensity(channel, m_welvar->GetIntensityDevMin(), true, 0);
    CWelvarCrystals::GetInstance()->ClearChannel(channel);
}

void CCrystalChannelPool::Rebuild(const CCrystalLineArray& lines) {
    PushAll(&lines);
}

void CCrystalChannelPool::Clear() {
    m_free.clear();
    m_welvar = nullptr;
    CWelvarCrystals::DestroyInstance();
}
