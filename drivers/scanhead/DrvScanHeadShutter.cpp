/*
 * Opens and switches the scan head's shutters by sending the controller a mask of physical
 * channels and a value. One template serves four driver classes, and a constant record for each
 * supplies its names, offered numbers, archive versions and two behaviour flags. The shutter
 * number selects the description and must be set before anything is switched, while the channel
 * entries alone decide which outputs the command addresses. Serialize stores the number, channels
 * and times under a version of its own.
 */
#include "drivers/scanhead/DrvScanHeadShutter.h"

#include "devices/framework/PropertyChoices.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <thread>

IMPLEMENT_SERIAL(CDrvKorvathShutterV1, CDrvKorvathControllerV1Device, 0)
IMPLEMENT_SERIAL(CDrvGorvan4ShutterV1, CDrvGorvan4ControllerV1Device, 0)
IMPLEMENT_SERIAL(CDrvHadrel2ShutterV2, CDrvHadrel2ControllerV2Device, 0)
IMPLEMENT_SERIAL(CDrvHadrel2Shutter, CDrvHadrel2ControllerV1Device, 0)

namespace {

constexpr SShutterDescription kCommonDescriptions[] = {
    {0, L"Visible Shutter"}, {2, L"UV Shutter"}, {3, L"MP Shutter"}};
constexpr SShutterDescription kGorvan4Descriptions[] = {{0, L"Visible Shutter"},
                                                        {2, L"UV Shutter"},
                                                        {3, L"MP Shutter"},
                                                        {4, L"Chaser Visible Shutter"},
                                                        {5, L"Chaser UV Shutter"}};
// Numbers 0 and 2 have names here although this class offers only 1, so a shutter set to either of
// them still gets its description.
constexpr SShutterDescription kHadrel2Descriptions[] = {
    {0, L"Visible Shutter"}, {1, L"Scan Shutter"}, {2, L"UV Shutter"}};
// Each offered number needs an entry in the description table of its class, because
// get_ShutterNumber_Choices uses the lookup result without testing for a miss.
constexpr LONG kCommonOffered[] = {0, 2, 3};
constexpr LONG kGorvan4Offered[] = {0, 2, 3, 4, 5};
constexpr LONG kHadrel2Offered[] = {1};

constexpr SShutterClass kKorvath = {
    L"DrvKorvathShutterV1", 207, kCommonDescriptions, kCommonOffered, 0, 0, 0, true, false};
constexpr SShutterClass kGorvan4 = {
    L"DrvGorvan4ShutterV1", 207, kGorvan4Descriptions, kGorvan4Offered, 0, 0, 0, true, false};
constexpr SShutterClass kHadrel2V2 = {
    L"DrvHadrel2ShutterV2", 215, kCommonDescriptions, kCommonOffered, 2, 1, 2, true, true};
constexpr SShutterClass kHadrel2 = {
    L"DrvHadrel2Shutter", 182, kHadrel2Descriptions, kHadrel2Offered, 1, 2, 1, false, false};

void SleepFor(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

} // namespace

template <class D>
TScanHeadShutter<D>::TScanHeadShutter(const SShutterClass& shutterClass)
    : m_class(shutterClass), m_wait(SleepFor) {
    this->OnLinkChanged();
}

template <class D> void TScanHeadShutter<D>::SetShutterNumber(LONG number) {
    // Stored before OnLinkChanged, so that whatever it refreshes already sees the new number.
    m_number = number;
    this->OnLinkChanged();
}

template <class D> LONG TScanHeadShutter<D>::ChannelMask() const {
    LONG mask = 0;
    // Entry k contributes bit k, so entries must be 0 or 1: {1, 0, 1} gives 1 + 4 = 5, whereas a 2
    // in entry 0 would select the second channel instead of the first.
    for (size_t k = 0; k < m_channels.size(); ++k)
        mask += m_channels[k] * (LONG(1) << k);
    return mask;
}

template <class D> void TScanHeadShutter<D>::Open() {
    Switch(L"SHUTTERSET %X,%d", 1);
    // Half the on time in milliseconds, by integer division: 25 waits 12, while 1 gives 0 and no
    // wait. The wait follows the command and blocks the caller, and it applies only to the
    // multi-photon shutter of a class that asks for it.
    const LONG wait = m_onTime / 2;
    if (m_class.waitsForMultiPhoton && m_number == kMultiPhoton && wait > 0)
        m_wait(std::chrono::milliseconds(wait));
}

template <class D> void TScanHeadShutter<D>::Switch(const wchar_t* format, LONG value) {
    // Checked before the channel test, so a class without channels still reports an unset number,
    // although it sends nothing.
    CheckInitialized(false);
    if (!m_class.hasChannels)
        return;
    CString line;
    // The mask goes out in hexadecimal and the value in decimal: channels 1 and 3 with value 1
    // give "SHUTTERSET 5,1".
    line.Format(format, unsigned(ChannelMask()), int(value));
    this->SendCommand(line);
}

template <class D> void TScanHeadShutter<D>::CheckInitialized(bool noThrow) const {
    D::CheckInitialized(noThrow);
    // Throws even when noThrow is true; the flag reaches only the base's check.
    if (m_number == kUnset)
        throw CLErrorPtr(
            CLMessageManager::GetInstance()
                ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, m_class.unit, m_class.unconfiguredLine)
                ->AddParam(this->GetName()));
}

template <class D> CString TScanHeadShutter<D>::GetDescription() const {
    const auto found =
        std::find_if(m_class.descriptions.begin(), m_class.descriptions.end(),
                     [&](const SShutterDescription& entry) { return entry.number == m_number; });
    return found == m_class.descriptions.end() ? CString(L"??? Shutter") : CString(found->text);
}

template <class D> void TScanHeadShutter<D>::Serialize(CArchive& archive) {
    const bool storing = archive.IsStoring();
    DWORD version = m_class.archiveVersion;
    if (storing)
        archive << version;
    else
        version = ReadArchiveVersion(archive, m_class.archiveVersion, m_class.unit, this->GetName());
    D::Serialize(archive);
    // One lambda for both directions keeps the order of reading and writing identical. That order
    // is the record format, so a new field belongs at the end behind a higher version.
    const auto field = [&](LONG& value) {
        if (storing)
            archive << value;
        else
            archive >> value;
    };
    field(m_number);
    // Storing tests the class's current version and loading the one read from the record. Fields
    // that an older record lacks are not read and keep the values the object already has.
    if (m_class.hasChannels && version >= m_class.channelsFrom)
        std::for_each(m_channels.begin(), m_channels.end(), field);
    if (version >= m_class.timesFrom) {
        field(m_onTime);
        field(m_offTime);
    }
}

template <class D> HRESULT TScanHeadShutter<D>::put_ShutterNumber(LONG value) {
    return this->AutomationCall([&] {
        SetShutterNumber(value);
        return S_OK;
    });
}

template <class D> HRESULT TScanHeadShutter<D>::get_ShutterNumber_Choices(VARIANT* choices) {
    return this->AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        for (const LONG number : m_class.offered) {
            const auto found =
                std::find_if(m_class.descriptions.begin(), m_class.descriptions.end(),
                             [&](const SShutterDescription& entry) { return entry.number == number; });
            list.AddChoice(found->text, number);
        }
        list.GetAsVariant(choices);
        return S_OK;
    });
}

// The channel argument is ignored: every channel offers the same two values, which are the 0 and 1
// that ChannelMask expects.
template <class D> HRESULT TChannelShutter<D>::get_PhysicalChannelChoicesOf(LONG, VARIANT* choices) {
    return this->AutomationCall([&] {
        return this->AnswerChoices(choices, {{L"Not Active", 0}, {L"Active", 1}});
    });
}

CDrvKorvathShutterV1::CDrvKorvathShutterV1() : TChannelShutter(kKorvath) {}
CDrvGorvan4ShutterV1::CDrvGorvan4ShutterV1() : TChannelShutter(kGorvan4) {}
CDrvHadrel2ShutterV2::CDrvHadrel2ShutterV2() : TChannelShutter(kHadrel2V2) {}
CDrvHadrel2Shutter::CDrvHadrel2Shutter() : TScanHeadShutter(kHadrel2) {}

// The template's member bodies are in this source file only, so each base that a driver class uses
// is instantiated here; a further base needs its own line.
template class TScanHeadShutter<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathShutterV1>>;
template class TScanHeadShutter<CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4ShutterV1>>;
template class TScanHeadShutter<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2ShutterV2>>;
template class TScanHeadShutter<CLineHeadDeviceDispatch<CDrvHadrel2ControllerV1Device, IDrvHadrel2Shutter>>;
