/*
 * Hands out AOTF channels to laser lines. CCrystalLineArray keeps its CCrystalLineConfig objects
 * in a map, keyed by wavelength when they carry a line and by a negative placeholder key when they
 * do not; the configurations draw a main and an optional supplementary channel from one shared
 * pool. Activating a line through UpdateLine rekeys a placeholder or an idle configuration, and
 * deactivating it restores a placeholder and offers the freed channels to the remaining lines. A
 * configuration's line and its map key must agree, so the array changes lines through Rekey and
 * MakePlaceholder.
 */
#include "scanning/lowlevel/CrystalLines.h"

#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/LightPathMessages.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "jobs/core/WelvarMessages.h"
#include "platform/com/OleVariant.h"
#include "scanning/core/LineMux.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/lowlevel/WelvarCrystals.h"

#include <algorithm>

namespace values = scanner_setting_values;

namespace {

constexpr DWORD kInvalidLaserLine = 0x20005210;
constexpr DWORD kNoDoubleSuppression = 0x20005220;
// Only lines below this wavelength give up their supplementary channel to a new line.
constexpr LONG kDowngradeLimit = 1000;

[[noreturn]] void Throw(DWORD code, const wchar_t* source, LONG wavelength, int32_t line) {
    throw CLErrorPtr(
        CLMessageManager::GetInstance()->AddErrorGeneral(code, source, line)->AddParamInt(wavelength));
}

CString Identifier(const wchar_t* format, LONG wavelength) {
    CString identifier;
    identifier.Format(format, int(wavelength));
    return identifier;
}

const wchar_t* const kModeFormat = L"eWelvarMode_%d";
const wchar_t* const kIntensityFormat = L"eWelvarIntensity_%d";
const wchar_t* const kLowIntensityFormat = L"eWelvarIntensityLow_%d";

} // namespace

CCrystalLineConfig::~CCrystalLineConfig() {
    Detach();
}

// The subscription is made once even if Attach is called again, and also without a device; the
// result only says whether a device was found.
bool CCrystalLineConfig::Attach() {
    m_welvar = GetWelvar();
    if (!m_attached)
        m_attached = Subscribe(typeid(TM_HW_Welvar), kSubscribeDirect);
    return m_welvar != nullptr;
}

void CCrystalLineConfig::Detach() {
    if (m_attached)
        Unsubscribe(typeid(TM_HW_Welvar));
    m_attached = false;
}

bool CCrystalLineConfig::GetChannels(LONG& main, LONG& supplementary) const {
    main = m_mainChannel;
    supplementary = m_supplementaryChannel;
    return m_line > 0;
}

LONG CCrystalLineConfig::GetChannelCount() const {
    return LONG(m_mainChannel != -1) + LONG(m_supplementaryChannel != -1);
}

// Counts the channels held plus those in the pool, capped at 2. Holding 1 with 3 in the pool gives
// 2; holding none with an empty pool gives 0, and SetLine then refuses.
LONG CCrystalLineConfig::GetAvailableChannels() const {
    return std::min<LONG>(GetChannelCount() + LONG(m_pool.GetSize()), 2);
}

LONG CCrystalLineConfig::ChannelIntensity(LONG channel) const {
    return channel != -1 && m_welvar ? m_welvar->GetLaserLineIntensity(channel, 0) : 0;
}

void CCrystalLineConfig::SetChannelIntensity(LONG channel, LONG value) {
    if (channel != -1 && m_welvar)
        m_welvar->SetLaserLineIntensity(channel, value, true, 0);
}

// Idle means that every held channel sits at the device minimum. Without a device or without
// channels nothing contradicts that, and the result is true.
bool CCrystalLineConfig::IsIdle() const {
    if (!m_welvar)
        return true;
    const LONG closed = m_welvar->GetIntensityDevMin();
    for (LONG channel : {m_mainChannel, m_supplementaryChannel})
        if (channel != -1 && ChannelIntensity(channel) != closed)
            return false;
    return true;
}

bool CCrystalLineConfig::SetIntensity(LONG value) {
    SetChannelIntensity(m_mainChannel, value);
    SetChannelIntensity(m_supplementaryChannel, value);
    return m_mainChannel != -1;
}

bool CCrystalLineConfig::SetLowIntensity(LONG value) {
    for (LONG channel : {m_mainChannel, m_supplementaryChannel})
        if (channel != -1 && m_welvar)
            m_welvar->SetLowIntensity(channel, value, true);
    return m_mainChannel != -1;
}

// Reads the device through the main channel, which stands for both, since SetIntensity gives them
// the same value. Without a channel or device the result is 0.
LONG CCrystalLineConfig::GetIntensity() const {
    return ChannelIntensity(m_mainChannel);
}

LONG CCrystalLineConfig::GetLowIntensity() const {
    return m_mainChannel != -1 && m_welvar ? m_welvar->GetLaserLineLowValue(m_mainChannel) : 0;
}

void CCrystalLineConfig::PublishMode() {
    PublishNew(new TM_SCN_WELVARMode(m_line, m_mode));
}

void CCrystalLineConfig::PublishIntensity() {
    PublishNew(new TM_SCN_WELVARIntensity(m_line, GetIntensity()));
}

void CCrystalLineConfig::InitKey(LONG key) {
    if (m_line != kUnset)
        return;
    if (key > 0 && GetAvailableChannels() > 0)
        SetLine(key);
    else
        m_line = key;
}

// Keeps channels already held and pops only what is missing, so an idle line can be retuned with
// an empty pool. The array must move the map entry afterwards. A false result leaves everything as
// it was.
bool CCrystalLineConfig::SetLine(LONG wavelength) {
    if (m_line == wavelength)
        return true;
    // Counted before Pop changes the pool: with nothing held and 3 channels free the line becomes
    // kDouble and leaves 1; with 1 free it becomes kSingle.
    const LONG available = GetAvailableChannels();
    if (available == 0)
        return false;
    const LONG oldMode = m_mode;
    m_line = wavelength;
    m_mode = available == 2 ? kDouble : kSingle;
    CWelvarCrystals* crystals = CWelvarCrystals::GetInstance();
    if (m_mainChannel == -1)
        m_mainChannel = m_pool.Pop();
    crystals->SetLine(wavelength, m_mainChannel, CWelvarCrystals::kRoleMain);
    if (m_mode == kDouble) {
        if (m_supplementaryChannel == -1)
            m_supplementaryChannel = m_pool.Pop();
        crystals->SetLine(wavelength, m_supplementaryChannel, CWelvarCrystals::kRoleSupplementary);
    }
    PublishNew(new TM_SCN_WELVARLaserConfigs(false));
    if (m_mode != oldMode)
        PublishMode();
    return true;
}

// While the configuration is fixed, only the supplementary channel of a kDouble line can go back
// to the pool. Pass the member itself, as it is recognised by its address. The result tells
// whether the configuration is fixed, not whether the channel was released.
bool CCrystalLineConfig::ReleaseChannel(LONG& channel) {
    const bool releasable = !m_fixed || (&channel == &m_supplementaryChannel && m_mode == kDouble);
    if (releasable) {
        m_pool.Release(channel);
        channel = -1;
    }
    return m_fixed;
}

// Gives up both channels and takes key as the new line. A fixed configuration refuses and writes
// its own line into key instead.
bool CCrystalLineConfig::ChangeLine(LONG& key) {
    if (m_fixed) {
        key = m_line;
        return false;
    }
    ReleaseChannel(m_mainChannel);
    ReleaseChannel(m_supplementaryChannel);
    m_mode = -1;
    m_takenWhileFixed = false;
    // Published before m_line changes, so the message with mode -1 still names the old wavelength.
    PublishMode();
    m_line = key;
    PublishNew(new TM_SCN_WELVARLaserConfigs(false));
    return true;
}

bool CCrystalLineConfig::SetMode(LONG mode) {
    if (mode == m_mode || m_line < 0)
        return true;
    if (mode == kSingle && m_supplementaryChannel != -1) {
        // The channel goes first: ReleaseChannel lets a fixed configuration give it up only while
        // m_mode is still kDouble.
        ReleaseChannel(m_supplementaryChannel);
        m_mode = kSingle;
        PublishMode();
    } else if (mode == kDouble) {
        m_supplementaryChannel = m_pool.Pop();
        if (m_supplementaryChannel == -1) {
            m_mode = kSingle;
            Throw(kNoDoubleSuppression, L"CrystalLineConfig", m_line, __LINE__);
        }
        CWelvarCrystals::GetInstance()->SetLine(m_line, m_supplementaryChannel,
                                                CWelvarCrystals::kRoleSupplementary);
        // The added channel starts at the main channel's intensity, so both drive the line alike.
        SetChannelIntensity(m_supplementaryChannel, GetIntensity());
        m_mode = kDouble;
        PublishMode();
    }
    return true;
}

// kDeactivate closes the channels. Any other state opens a channel fully only from one of the end
// stops: with limits 0 and 1000, a value of 0 becomes 1000 while 400 stays.
bool CCrystalLineConfig::Update(EUpdate state) {
    if (!m_welvar)
        return true;
    const LONG before = GetIntensity();
    const LONG closed = m_welvar->GetIntensityDevMin();
    const LONG open = m_welvar->GetIntensityDevMax();
    std::vector<LONG> channels{m_mainChannel};
    if (m_mode == kDouble)
        channels.push_back(m_supplementaryChannel);
    for (LONG channel : channels) {
        if (channel == -1)
            continue;
        if (state == kDeactivate) {
            SetChannelIntensity(channel, closed);
        } else if (const LONG value = ChannelIntensity(channel); value == closed || value == open) {
            SetChannelIntensity(channel, open);
        }
    }
    if (GetIntensity() != before)
        PublishIntensity();
    return true;
}

// Pass 0 applies only a mode below the current one, pass 1 any that differs. A placeholder looks
// for names like eWelvarMode_-3, which WriteSetting does not write.
void CCrystalLineConfig::ReadSetting(const CScannerSetting& setting, int pass) {
    LONG mode = 0;
    if (values::ReadLong(setting, Identifier(kModeFormat, m_line), mode) && mode != m_mode &&
        (pass == 1 || mode < m_mode)) {
        SetMode(mode);
        PublishMode();
    }
    LONG intensity = 0;
    if (values::ReadLong(setting, Identifier(kIntensityFormat, m_line), intensity) &&
        intensity != GetIntensity())
        SetIntensity(intensity);
    if (values::ReadLong(setting, Identifier(kLowIntensityFormat, m_line), intensity) &&
        intensity != GetLowIntensity())
        SetLowIntensity(intensity);
}

void CCrystalLineConfig::OnMessage(CLSubscriptive* message) {
    const auto* changed = dynamic_cast<TM_HW_Welvar*>(message);
    if (!changed)
        return;
    const LONG channel = changed->GetLaserLine();
    // A channel that is not held is -1, so without the first test a message for line -1 would
    // match.
    if (channel != -1 && (channel == m_mainChannel || channel == m_supplementaryChannel))
        PublishIntensity();
}

bool CCrystalLineArray::Initialize() {
    CAOTFCrystalArray crystals;
    GetWelvarCrystals(crystals);
    if (crystals.empty())
        return false;
    const CAotf* visible = GetAotf(CAotf::kKindVisible);
    const LONG lines = visible ? visible->GetLaserLineCount() : 0;
    const LONG count = std::min(lines, crystals.front()->GetChannelCount());
    for (LONG i = 0; i < count; ++i) {
        auto config = std::make_unique<CCrystalLineConfig>(m_pool);
        config->Attach();
        // Keys run from -count to -1, so four configurations start as placeholders -4, -3, -2 and
        // -1.
        config->InitKey(i - count);
        const LONG key = config->GetLine();
        m_configs[key] = std::move(config);
    }
    return true;
}

bool CCrystalLineArray::Clear() {
    for (auto& [key, config] : m_configs)
        config->Detach();
    m_configs.clear();
    return true;
}

CCrystalLineConfig* CCrystalLineArray::Find(LONG key) const {
    const auto found = m_configs.find(key);
    return found == m_configs.end() ? nullptr : found->second.get();
}

CCrystalLineConfig& CCrystalLineArray::Get(LONG wavelength) const {
    CCrystalLineConfig* config = Find(wavelength);
    if (!config)
        Throw(kInvalidLaserLine, L"CrystalLineArray", wavelength, __LINE__);
    return *config;
}

// Returns a snapshot of pointers, so that callers can rekey entries while looping. The pointers
// survive Move, because only the map node gets a new key.
std::vector<CCrystalLineConfig*> CCrystalLineArray::InKeyOrder() const {
    std::vector<CCrystalLineConfig*> configs;
    for (const auto& [key, config] : m_configs)
        configs.push_back(config.get());
    return configs;
}

// Placeholders are numbered from -1 down, so the search can end at -size. With the keys -3, 488
// and 561 it tries -1 and -2 and returns the one at -3.
CCrystalLineConfig* CCrystalLineArray::FindPlaceholder() const {
    for (LONG key = -1; key >= -LONG(m_configs.size()); --key)
        if (CCrystalLineConfig* config = Find(key))
            return config;
    return nullptr;
}

CCrystalLineConfig* CCrystalLineArray::FindIdle() const {
    for (const auto& [key, config] : m_configs)
        if (key > 0 && config->IsIdle() && !config->IsFixed())
            return config.get();
    return nullptr;
}

bool CCrystalLineArray::DowngradeLowestDouble() {
    for (const auto& [key, config] : m_configs)
        if (key > 0 && key < kDowngradeLimit && config->GetMode() == CCrystalLineConfig::kDouble) {
            config->SetMode(CCrystalLineConfig::kSingle);
            return true;
        }
    return false;
}

// The key from must exist and to must be free: on a clash insert hands the node back, and the
// configuration in it is destroyed with the discarded result.
void CCrystalLineArray::Move(LONG from, LONG to) {
    auto node = m_configs.extract(from);
    node.key() = to;
    m_configs.insert(std::move(node));
}

bool CCrystalLineArray::Rekey(CCrystalLineConfig& config, LONG wavelength) {
    // Read first, since SetLine overwrites the line that is still the map key.
    const LONG old = config.GetLine();
    // A configuration that cannot take the line keeps its key, so that every one stays under its own.
    if (!config.SetLine(wavelength))
        return false;
    Move(old, wavelength);
    return true;
}

// Takes the first free key from -1 downward: with -1 and -3 in use it becomes -2. A fixed
// configuration stays as it is, and the result is false.
bool CCrystalLineArray::MakePlaceholder(CCrystalLineConfig& config) {
    LONG key = -1;
    while (key >= -LONG(m_configs.size()) && Contains(key))
        --key;
    const LONG old = config.GetLine();
    if (!config.ChangeLine(key))
        return false;
    Move(old, key);
    return true;
}

// Placeholders and lines already in kDouble ignore the call, so a channel goes only to a line that
// lacks a supplementary one. The pool is checked before each step because SetMode throws when it
// finds no channel.
void CCrystalLineArray::DistributeFreeChannels() {
    for (CCrystalLineConfig* config : InKeyOrder()) {
        if (m_pool.IsEmpty())
            break;
        config->SetMode(CCrystalLineConfig::kDouble);
    }
}

// Activating a wavelength not carried yet takes a placeholder if the pool has channels. With an
// empty pool it retunes an idle line or else downgrades a double one: with placeholder -1 and both
// 488 (kDouble) and 561 lit, 488 gives up a channel and -1 becomes the new line in kSingle. The
// result is false when no configuration or channel can be found.
bool CCrystalLineArray::UpdateLine(LONG wavelength, EUpdate state) {
    CCrystalLineConfig* config = Find(wavelength);
    const bool had = config != nullptr;
    if (!had) {
        if (state == CCrystalLineConfig::kDeactivate)
            return false;
        if (!m_pool.IsEmpty()) {
            config = FindPlaceholder();
        } else if (!(config = FindIdle()) && FindPlaceholder()) {
            // Only worth a supplementary channel when a free configuration can take it.
            DowngradeLowestDouble();
            config = FindPlaceholder();
        }
        if (!config || !Rekey(*config, wavelength))
            return false;
    }
    config->Update(state);
    // A fixed configuration refuses to become a placeholder, so its line stays, only with its
    // channels closed.
    if (state == CCrystalLineConfig::kDeactivate && MakePlaceholder(*config))
        DistributeFreeChannels();
    return true;
}

bool CCrystalLineArray::DeactivateLine(LONG wavelength) {
    if (!Contains(wavelength))
        return false;
    UpdateLine(wavelength, CCrystalLineConfig::kDeactivate);
    return true;
}

void CCrystalLineArray::SetFixed(bool fixed) {
    for (auto& [key, config] : m_configs)
        config->SetFixed(fixed);
}

// Marks configurations that are empty while fixed. If one has since taken a line and is no longer
// fixed, a call with on false turns it back into a placeholder, and ChangeLine clears the mark.
void CCrystalLineArray::SettleFixed(bool on) {
    for (CCrystalLineConfig* config : InKeyOrder()) {
        if (config->IsFixed())
            config->SetTakenWhileFixed(config->GetLine() <= 0);
        else if (config->GetLine() <= 0)
            config->SetTakenWhileFixed(false);
        if (!on && config->IsTakenWhileFixed() && MakePlaceholder(*config))
            DistributeFreeChannels();
    }
}

// The stored count includes placeholders, which otherwise leave no entries; ReadSetting compares
// it with its own number of configurations and accepts only a match or 0.
bool CCrystalLineArray::WriteSetting(CScannerSetting& setting) const {
    values::Add(setting, L"nWelvarConfigs", L"", COleVariant(LONG(m_configs.size())));
    for (const auto& [key, config] : m_configs) {
        if (key <= 0)
            continue;
        values::Add(setting, Identifier(kModeFormat, key), L"", COleVariant(config->GetMode()));
        values::Add(setting, Identifier(kIntensityFormat, key), L"", COleVariant(config->GetIntensity()));
        values::Add(setting, Identifier(kLowIntensityFormat, key), L"",
                    COleVariant(config->GetLowIntensity()));
    }
    return true;
}

bool CCrystalLineArray::ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& /*mask*/) {
    LONG count = 0;
    if (!values::ReadLong(setting, L"nWelvarConfigs", count))
        return false;
    if (count != 0 && count != LONG(m_configs.size())) {
        CString text;
        text.Format(L"Number of AOTF-channels (%d) does not match in IPS ()", int(m_configs.size()));
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddGenericError(text, L"CrystalLineArray", __LINE__));
    }
    // All configurations finish pass 0 before pass 1 begins, so channels released by lowered modes
    // are in the pool when other lines ask for them.
    for (int pass = 0; pass < 2; ++pass)
        for (CCrystalLineConfig* config : InKeyOrder())
            config->ReadSetting(setting, pass);
    return true;
}

bool CCrystalLineArray::SetIntensity(LONG wavelength, LONG value) {
    Get(wavelength).SetIntensity(value);
    return true;
}

bool CCrystalLineArray::SetLowIntensity(LONG wavelength, LONG value) {
    Get(wavelength).SetLowIntensity(value);
    return true;
}

bool CCrystalLineArray::SetDoubleMode(LONG wavelength, bool on) {
    Get(wavelength).SetMode(on ? CCrystalLineConfig::kDouble : CCrystalLineConfig::kSingle);
    return true;
}

// Unlike the setters, which throw through Get, the getters answer -1 for an unknown wavelength.
LONG CCrystalLineArray::GetIntensity(LONG wavelength) const {
    const CCrystalLineConfig* config = Find(wavelength);
    return config ? config->GetIntensity() : -1;
}

LONG CCrystalLineArray::GetLowIntensity(LONG wavelength) const {
    const CCrystalLineConfig* config = Find(wavelength);
    return config ? config->GetLowIntensity() : -1;
}

LONG CCrystalLineArray::GetMode(LONG wavelength) const {
    const CCrystalLineConfig* config = Find(wavelength);
    return config ? config->GetMode() : -1;
}

bool CCrystalLineArray::IsDoubleMode(LONG wavelength) const {
    return GetMode(wavelength) == CCrystalLineConfig::kDouble;
}

bool CCrystalLineArray::GetChannels(LONG wavelength, LONG& main, LONG& supplementary) const {
    const CCrystalLineConfig* config = Find(wavelength);
    return config && config->GetChannels(main, supplementary);
}

bool CCrystalLineArray::GetActiveLines(std::vector<LONG>& lines) const {
    lines.clear();
    for (const auto& [key, config] : m_configs)
        if (key > 0)
            lines.push_back(key);
    return !lines.empty();
}

// Appends to lines without clearing it, unlike GetActiveLines, and reports what the visible AOTF
// offers rather than what is configured.
bool CCrystalLineArray::GetAllLines(std::vector<LONG>& lines) {
    const CAotf* visible = GetAotf(CAotf::kKindVisible);
    if (!visible)
        return false;
    for (LONG i = 0; i < visible->GetLaserLineCount(); ++i)
        lines.push_back(visible->GetLaserLineWavelength(i));
    return true;
}

bool CCrystalLineArray::IsChannelFree(LONG channel) const {
    return std::all_of(m_configs.begin(), m_configs.end(),
                       [channel](const auto& entry) { return entry.second->IsChannelFree(channel); });
}

// Both channels of a line are recorded with the main channel's intensity. A channel that is not
// held is -1 and never equals i, so placeholders add nothing.
void CCrystalLineArray::CollectLineMux(CLineMuxAotf& record) const {
    const CAotf* welvar = GetWelvar();
    const LONG channels = welvar ? welvar->GetLaserLineCount() : 0;
    for (const auto& [key, config] : m_configs) {
        LONG main = -1;
        LONG supplementary = -1;
        config->GetChannels(main, supplementary);
        for (LONG i = 0; i < channels; ++i)
            if (i == main || i == supplementary)
                record.SetLine(size_t(i), i, config->GetIntensity());
    }
}
