/*
 * Implements the controller base as a template whose member bodies live here and are instantiated
 * at the end. Connect ties the linked transport to the port and the port to the command channel,
 * and DisconnectTransport undoes this. In between, commands and block transfers pass through
 * Command(), which throws unless the device is initialised and the channel attached. Speed, phase
 * and identity values are plain members that the automation properties read and write without
 * talking to the electronics; of these only the magnification and the system type go into the
 * archive.
 */
#include "drivers/scanhead/DrvLineHeadController.h"

#include "drivers/scanhead/Hadrel2ScanCommands.h"
#include "drivers/transport/CarrierLink.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/com/Bstr.h"

namespace {

constexpr DWORD kBaseArchiveVersion = 0;
// The controller's answer when it stopped the scan because the data was not fetched in time.
constexpr LONG kImageDataLost = -42;

} // namespace

template <class A, class C> LONG TLineHeadController<A, C>::WaitForEvent() {
    IDrvSocketCtrlV1* socket = m_port.Socket();
    // Without a socket the answer is 0 bytes rather than an error, unlike the command methods,
    // which throw.
    return socket ? socket->WaitEvent() : 0;
}

template <class A, class C> void TLineHeadController<A, C>::OnDeviceRemoved(CDevice* device) {
    // The link must drop its object before the device goes away, or GetTransport would keep
    // returning it.
    if (device && m_transport.GetObject() == device)
        m_transport.Forget();
    CPhysicalDevice::OnDeviceRemoved(device);
}

template <class A, class C> void TLineHeadController<A, C>::SetContainer(CDeviceContainer* container) {
    CPhysicalDevice::SetContainer(container);
    // The link needs the same container as the device, since it refers to another device there.
    m_transport.SetContainer(container);
}

template <class A, class C> bool TLineHeadController<A, C>::IsInitialized() const {
    const CPhysicalDevice* transport = GetTransport();
    return CPhysicalDevice::IsInitialized() && transport && transport->IsInitialized();
}

template <class A, class C> void TLineHeadController<A, C>::CheckInitialized(bool noThrow) const {
    CPhysicalDevice::CheckInitialized(noThrow);
    // Connect attaches the channel only for a transport with the socket interface, so a device
    // that is otherwise initialised can still fail here.
    if (!m_channel.IsAttached())
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, m_generation.unit, __LINE__)
                             ->AddParam(this->GetName()));
}

template <class A, class C> const CHadrel2CommandChannel& TLineHeadController<A, C>::Command() const {
    // The flag asks the check to throw, so callers can chain on the returned channel without
    // testing it.
    CheckInitialized(false);
    return m_channel;
}

template <class A, class C> void TLineHeadController<A, C>::Connect() {
    CPhysicalDevice* transport = GetTransport();
    if (!transport)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_CONFIGERROR, m_generation.unit, __LINE__)
                             ->AddParam(this->GetName()));
    // Null when the transport lacks the socket interface: the port then holds no socket and
    // Connect attaches no channel.
    auto* socket = dynamic_cast<IDrvSocketCtrlV1*>(transport);
    m_port.Attach(socket);
    transport->Initialize();
    // Attached only after the transport has started, so a failed first start leaves the channel
    // detached and commands refused.
    if (socket)
        m_channel.Attach(&m_port);
    // A repeated Connect starts the transport and attaches the channel again, but does not open
    // the file a second time.
    if (CPhysicalDevice::IsInitialized())
        return;
    if (m_generation.keepsCalibrationFile && !m_flashFile.Open(CGorvan4FlashFile::DefaultPath()))
        // The flash blocks are then missing, which their readers report; the scan still works.
        CLMessageManager::GetInstance()
            ->AddWarning(E_CANNOTSAVEFILE, m_generation.unit, __LINE__)
            ->AddParam(CString::FromUtf8(CGorvan4FlashFile::DefaultPath().string()));
    // Comes last, so the device counts as initialised only when the steps before it did not throw.
    CPhysicalDevice::Initialize();
}

template <class A, class C> void TLineHeadController<A, C>::DisconnectTransport() {
    m_flashFile.Close();
    // Channel and port are detached before the transport shuts down, so a later command fails in
    // CheckInitialized instead of reaching a closed transport.
    m_channel.Detach();
    m_port.Attach(nullptr);
    if (CPhysicalDevice* transport = GetTransport())
        transport->DeInitialize();
    CPhysicalDevice::DeInitialize();
}

template <class A, class C>
void TLineHeadController<A, C>::WriteDataBlockWithTimeout(const BYTE* data, LONG count, LONG timeout) {
    Command().Transport().WriteBlockTimed(data, count, timeout);
}

template <class A, class C> void TLineHeadController<A, C>::WriteDataBlock(const BYTE* data, LONG count) {
    Command().Transport().WriteBlock(data, count);
}

template <class A, class C>
void TLineHeadController<A, C>::SendCommandWithTimeout(const CString& command, CString& reply, LONG timeout) {
    // Must come first, because the socket is used below without a null test. This path goes around
    // the channel but parses the reply with the same check and unit that the channel was built
    // with. If parsing throws, the caller's reply is left unchanged.
    CheckInitialized(false);
    CString raw;
    m_port.Socket()->SendCommandTimed(command, raw, timeout);
    reply =
        CHadrel2CommandChannel::ParseReply(this->GetName(), raw, m_generation.replyCheck, m_generation.unit);
}

template <class A, class C>
void TLineHeadController<A, C>::SendCommand(const CString& command, CString& reply) {
    reply = Command().Send(command);
}

template <class A, class C>
void TLineHeadController<A, C>::StartDataRead(BYTE* buffer, LONG count, LONG block) {
    // Only starts the read; CompleteDataRead waits for it, so the buffer must stay valid until
    // then.
    Command().Transport().ReadBlock(buffer, count, block);
}

template <class A, class C> void TLineHeadController<A, C>::CompleteDataRead() {
    Command().Transport().WaitReadBlock();
}

template <class A, class C> void TLineHeadController<A, C>::StopScan() {
    // Any answer other than 0 counts as a failed stop.
    if (Command().SendForLong(L"stop", 0) != 0)
        hadrel2::ThrowGenericError(L"Scan Stop Error!\nPlease restart system.", m_generation.unit, __LINE__);
}

template <class A, class C> void TLineHeadController<A, C>::TriggerScan() {
    // Only the data-lost answer raises an error here; other values pass, unlike in StopScan.
    if (Command().SendForLong(L"trig", 0) == kImageDataLost)
        hadrel2::ThrowGenericError(m_generation.dataLostText, m_generation.unit, __LINE__);
}

template <class A, class C> LONG TLineHeadController<A, C>::GetSpeed() {
    CheckInitialized(false);
    // The stored speed, not one asked from the electronics, yet it still requires a connected
    // controller.
    return m_currentSpeed;
}

template <class A, class C> void TLineHeadController<A, C>::SetPhaseDevRange(LONG min, LONG max) {
    // Both limits are stored as given, without ordering or clamping. The PhaseDevMin and
    // PhaseDevMax automation properties change the same two members.
    m_phaseDevMin = min;
    m_phaseDevMax = max;
}

template <class A, class C> void TLineHeadController<A, C>::SetPhaseYDevRange(LONG min, LONG max) {
    m_phaseYMin = min;
    m_phaseYMax = max;
}

template <class A, class C> void TLineHeadController<A, C>::SerializeBase(CArchive& archive) {
    if (archive.IsStoring()) {
        // The version goes first because loading checks it before reading anything else. The order
        // of the fields below is the file format, and the loading branch must mirror it.
        archive << kBaseArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        m_transport.Serialize(archive);
        archive << m_internalMagnification << m_systemType;
        return;
    }
    // A later record would leave the rest of the file unread: it fails instead of passing.
    ReadArchiveVersion(archive, kBaseArchiveVersion, m_generation.unit, this->GetName());
    CPhysicalDevice::Serialize(archive);
    m_transport.Serialize(archive);
    // Same order as when storing: the double, then the LONG. Swapping them would misread both.
    archive >> m_internalMagnification >> m_systemType;
}

template <class A, class C> HRESULT TLineHeadController<A, C>::get_Controller(IDispatch** transport) {
    return this->AutomationCall([&] { return GetCarrierDispatch(m_transport, transport); });
}

template <class A, class C> HRESULT TLineHeadController<A, C>::put_Controller(IDispatch* transport) {
    return this->AutomationCall([&] {
        LinkCarrierDispatch(m_transport, transport, this->GetContainer());
        return S_OK;
    });
}

template <class A, class C> HRESULT TLineHeadController<A, C>::get_Controller_Choices(VARIANT* choices) {
    return this->AutomationCall([&] {
        // The generation record names the transport class to offer, so each controller family
        // lists its own kind of transport.
        return GetCarrierChoices(this->GetContainer(), CString(m_generation.transportClass), choices);
    });
}

template <class A, class C> HRESULT TLineHeadController<A, C>::get_EthernetVendor(BSTR* value) {
    return this->GetAutomationText(value, m_ethernetVendor);
}
template <class A, class C> HRESULT TLineHeadController<A, C>::put_EthernetVendor(BSTR value) {
    return this->PutAutomationValue(m_ethernetVendor, CString(platform::BstrToWide(value)));
}
template <class A, class C> HRESULT TLineHeadController<A, C>::get_EthernetProduct(BSTR* value) {
    return this->GetAutomationText(value, m_ethernetProduct);
}
template <class A, class C> HRESULT TLineHeadController<A, C>::put_EthernetProduct(BSTR value) {
    return this->PutAutomationValue(m_ethernetProduct, CString(platform::BstrToWide(value)));
}
template <class A, class C> HRESULT TLineHeadController<A, C>::get_PhaseDevMin(LONG* value) {
    return this->GetAutomationValue(value, m_phaseDevMin);
}
template <class A, class C> HRESULT TLineHeadController<A, C>::put_PhaseDevMin(LONG value) {
    return this->PutAutomationValue(m_phaseDevMin, value);
}
template <class A, class C> HRESULT TLineHeadController<A, C>::get_PhaseDevMax(LONG* value) {
    return this->GetAutomationValue(value, m_phaseDevMax);
}
template <class A, class C> HRESULT TLineHeadController<A, C>::put_PhaseDevMax(LONG value) {
    return this->PutAutomationValue(m_phaseDevMax, value);
}
template <class A, class C> HRESULT TLineHeadController<A, C>::get_SpeedDevMin(LONG* value) {
    // Stays at -1 until a value is put or a derived class sets it; GetSpeedCodeMin returns the
    // same member.
    return this->GetAutomationValue(value, m_speedDevMin);
}
template <class A, class C> HRESULT TLineHeadController<A, C>::put_SpeedDevMin(LONG value) {
    return this->PutAutomationValue(m_speedDevMin, value);
}
template <class A, class C> HRESULT TLineHeadController<A, C>::get_SpeedDevMax(LONG* value) {
    return this->GetAutomationValue(value, m_speedDevMax);
}
template <class A, class C> HRESULT TLineHeadController<A, C>::put_SpeedDevMax(LONG value) {
    return this->PutAutomationValue(m_speedDevMax, value);
}
template <class A, class C> HRESULT TLineHeadController<A, C>::get_Revision(BSTR* value) {
    // GetRevision is pure virtual here, so the text comes from the concrete controller.
    return this->AutomationCall([&] { return ReturnText(value, GetRevision()); });
}
template <class A, class C> HRESULT TLineHeadController<A, C>::get_InternalMagnification(double* value) {
    return this->GetAutomationValue(value, m_internalMagnification);
}
template <class A, class C> HRESULT TLineHeadController<A, C>::put_InternalMagnification(double value) {
    return this->PutAutomationValue(m_internalMagnification, value);
}
template <class A, class C> HRESULT TLineHeadController<A, C>::get_SystemType(LONG* value) {
    return this->GetAutomationValue(value, m_systemType);
}
template <class A, class C> HRESULT TLineHeadController<A, C>::put_SystemType(LONG value) {
    // Not checked against the choices: any LONG is accepted, kept and archived. A new controller
    // holds -1 until one is put or loaded.
    return this->PutAutomationValue(m_systemType, value);
}
template <class A, class C> HRESULT TLineHeadController<A, C>::get_SystemType_Choices(VARIANT* choices) {
    return this->AutomationCall([&] {
        // The list has a single entry taken from the generation record; for Korvath that is
        // "KORVATH" with the value 8.
        return this->AnswerChoices(choices, {{m_generation.systemTypeName, m_generation.systemType}});
    });
}

// The bodies are visible only in this source file, so another controller family needs its own line
// here or it will not link. These lines must stay below all the definitions, since an explicit
// instantiation covers only members already defined at that point.
template class TLineHeadController<IDrvKorvathController, IDrvKorvathCtrlV1>;
template class TLineHeadController<IDrvGorvan4Controller, IDrvGorvan4CtrlV1>;
