/*
 * Turns store operations into messages and sends them over one connection to the service. A
 * typical method gives its outputs a start value, binds inputs read-only and outputs for writing
 * to a message on the stack, and returns the result of Send. Init has to succeed before other
 * requests are made: it compares the library versions, connects and then checks the service's
 * version. The destructor ends the connection through Exit.
 */
#include "store/client/VessamoInterface.h"

#include "store/base/MessageDataWrapper_Vessamo.h"
#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskException.h"
#include "store/base/VeskStringHelper.h"
#include "store/base/VessamoSharedResources.h"
#include "store/client/Client.h"
#include "store/client/VessamoClient.h"

namespace KetraVessamo {
namespace {

using Numbers = LONG[4];

void OutLine(const char16_t* text) {
    CVeskDebugSystem::Out(CVeskString(text) + u"\r\n");
}

// Writes the label and the four numbers with commas between them, as in "Server Version 4,2,3,17".
// The cast is unsigned, so the -1 of a failed version request goes in as 4294967295.
void OutVersionLine(const char16_t* label, const Numbers& numbers) {
    CVeskString line(label);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            line += u",";
        line += CVeskStringHelper::IntString(uint32_t(numbers[i]));
    }
    OutLine(line.GetStr());
}

// Logs before throwing, because the exception carries only the code. Being noreturn, it lets Init
// continue below each check as if that check had passed.
[[noreturn]] void Fail(const char16_t* logText, int code) {
    OutLine(logText);
    throw CVeskException(code);
}

} // namespace

CVessamoInterface::CVessamoInterface(CMessageContainer& container)
    : m_pClient(std::make_unique<CClient>(container)), m_Container(container) {}

// Also runs after an explicit Exit and after an Init that threw before connecting, so Disconnect
// has to cope with a connection that is not open.
CVessamoInterface::~CVessamoInterface() {
    Exit();
}

// The checks on the local files come before Connect, so libraries that do not match never reach
// the service. All failures are thrown; the return value is true whenever the method returns.
bool CVessamoInterface::Init() {
    CVeskDebugSystem::OutLineHead();
    OutLine(u"Init Vessamo");
    Numbers client{}, base{};
    if (!CVessamoSharedResources::GetFileVersionInfoA(CKetraClientDLLInfo::GetClientLibModuleFileName(),
                                                      client[0], client[1], client[2], client[3]))
        Fail(u"Client DLL - check version failed", 1006);
    if (!CVessamoSharedResources::GetBaseLibFileVersionInfo(base[0], base[1], base[2], base[3]))
        Fail(u"Base DLL - check version failed", 1005);
    // Both versions are logged before they are compared, so the log already holds the numbers when
    // the comparison fails.
    OutVersionLine(u"Base DLL Version ", base);
    OutVersionLine(u"Client DLL Version ", client);
    // The fourth number may differ: 3,2,1,40 and 3,2,1,55 go together, but 3,2,1,40 and 3,2,2,40
    // raise 1003.
    if (base[0] != client[0] || base[1] != client[1] || base[2] != client[2])
        Fail(u"Base and Client DLL - diferent versions", 1003);
    m_pClient->Connect();
    // Has to follow Connect, since the service's version arrives as the reply to a request. If it
    // throws, the connection stays open until Exit or the destructor ends it.
    CheckServerVersion(client);
    return true;
}

// The first number must be equal, and the next two, taken together, must not be lower than the
// client's. For a client 4,2,3 a service 4,3,0 passes, 4,2,2 raises 1004 and 5,0,0 raises 1007.
// The fourth number is not compared.
void CVessamoInterface::CheckServerVersion(const LONG (&client)[4]) {
    Numbers server{};
    // The result needs no test of its own: a false return leaves -1 in all four numbers, and the
    // comparison of the first number then raises 1007.
    GetVersion(server[0], server[1], server[2], server[3]);
    if (server[0] != client[0]) {
        OutLine(u"Wrong Server version");
        OutVersionLine(u"Server Version ", server);
        throw CVeskException(1007);
    }
    // The third number counts only when the second ones are equal; otherwise 4,3,0 would be
    // refused for a client 4,2,3.
    if (server[1] < client[1] || (server[1] == client[1] && server[2] < client[2])) {
        OutLine(u"Server version is to old");
        OutVersionLine(u"Server Version ", server);
        throw CVeskException(1004);
    }
}

void CVessamoInterface::Exit() {
    m_pClient->Disconnect();
}

bool CVessamoInterface::WaitForConnectionEnd(std::chrono::milliseconds timeout) {
    return m_pClient->WaitForConnectionEnd(timeout);
}

// Requests that wait for a reply go through here; MemoryChanged is the one that uses SendOneWay
// instead.
bool CVessamoInterface::Send(CMessageDataWrapper& message) {
    return m_pClient->SendMessage(message);
}

bool CVessamoInterface::GetVersion(LONG& major, LONG& minor, LONG& release, LONG& build) {
    // -1 marks a number as unknown, because 0 can be a real part of a version.
    major = minor = release = build = -1;
    CCMessageDataWrapper_GetVersion2 message(nullptr);
    message.m_Major.Bind(major);
    message.m_Minor.Bind(minor);
    message.m_Release.Bind(release);
    message.m_Build.Bind(build);
    // A failed reply must not leave part of the numbers written.
    bool sent = false;
    try {
        sent = Send(message);
    } catch (const CVeskException&) {
        major = minor = release = build = -1;
        throw;
    }
    if (!sent)
        major = minor = release = build = -1;
    return sent;
}

bool CVessamoInterface::Test(CVeskString& text) {
    CCMessageDataWrapper_Test message(nullptr);
    message.m_Text.Bind(text);
    return Send(message);
}

bool CVessamoInterface::CreateExperiment(const CVeskString& name, ULONG& id) {
    id = 0;
    CCMessageDataWrapper_CreateExperiment message(nullptr);
    message.m_Name.BindReadOnly(name);
    message.m_ElementId.Bind(id);
    return Send(message);
}

// The message carries only the path, not the contents of the file.
bool CVessamoInterface::LoadExperiment(const CVeskString& path, ULONG& id) {
    id = 0;
    CCMessageDataWrapper_LoadExperiment message(nullptr);
    message.m_FilePath.BindReadOnly(path);
    message.m_ElementId.Bind(id);
    return Send(message);
}

bool CVessamoInterface::SaveExperiment(ULONG id) {
    CCMessageDataWrapper_SaveExperiment message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    return Send(message);
}

bool CVessamoInterface::GetNumberOfChildElements(ULONG id, LONG& count) {
    count = 0;
    CCMessageDataWrapper_GetNumberOfChildElements message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_ChildCount.Bind(count);
    return Send(message);
}

// The index is not checked here. The count from GetNumberOfChildElements comes from a separate
// request, so the children may have changed in between and the result has to be tested even for an
// index below that count.
bool CVessamoInterface::GetChildElement(ULONG parentId, LONG index, ULONG& childId) {
    childId = 0;
    CCMessageDataWrapper_GetChildElement message(nullptr);
    message.m_ParentId.BindReadOnly(parentId);
    message.m_ChildIndex.BindReadOnly(index);
    message.m_ChildId.Bind(childId);
    return Send(message);
}

// The name argument is sent as the element type, not as a display name; SetElementName sends that
// in a request of its own.
bool CVessamoInterface::CreateChildElement(ULONG parentId, const CVeskString& name, ULONG& id) {
    id = 0;
    CCMessageDataWrapper_CreateChildElement message(nullptr);
    message.m_ParentId.BindReadOnly(parentId);
    message.m_ElementType.BindReadOnly(name);
    message.m_ElementId.Bind(id);
    return Send(message);
}

bool CVessamoInterface::GetParentElement(ULONG id, ULONG& parentId) {
    parentId = 0;
    CCMessageDataWrapper_GetParentElement message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_ParentId.Bind(parentId);
    return Send(message);
}

bool CVessamoInterface::GetElementName(ULONG id, CVeskString& name) {
    name.Clear();
    CCMessageDataWrapper_GetElementName message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_Name.Bind(name);
    return Send(message);
}

bool CVessamoInterface::SetElementName(ULONG id, const CVeskString& name) {
    CCMessageDataWrapper_SetElementName message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_Name.BindReadOnly(name);
    return Send(message);
}

// A failed request leaves five zeros, which look like real statuses of 0, so the return value has
// to be tested first.
bool CVessamoInterface::GetStatus(ULONG id, ULONG& status1, ULONG& status2, ULONG& status3, ULONG& status4,
                                  ULONG& status5) {
    status1 = status2 = status3 = status4 = status5 = 0;
    CCMessageDataWrapper_GetStatus message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_Status1.Bind(status1);
    message.m_Status2.Bind(status2);
    message.m_Status3.Bind(status3);
    message.m_Status4.Bind(status4);
    message.m_Status5.Bind(status5);
    return Send(message);
}

// As in CreateChildElement, name is sent as the element type. No parent is sent; MoveElement is
// the request that names one for an existing element.
bool CVessamoInterface::CreateElement(const CVeskString& name, ULONG& id) {
    id = 0;
    CCMessageDataWrapper_CreateElement message(nullptr);
    message.m_ElementType.BindReadOnly(name);
    message.m_ElementId.Bind(id);
    return Send(message);
}

bool CVessamoInterface::MoveElement(ULONG id, ULONG newParentId) {
    CCMessageDataWrapper_MoveElement message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_NewParentId.BindReadOnly(newParentId);
    return Send(message);
}

bool CVessamoInterface::DeleteElement(ULONG id) {
    CCMessageDataWrapper_DeleteElement message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    return Send(message);
}

// Nothing in this class releases the lock by itself, so the caller has to pair it with
// UnlockElement on its error paths too.
bool CVessamoInterface::LockElement(ULONG id) {
    CCMessageDataWrapper_LockElement message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    return Send(message);
}

bool CVessamoInterface::UnlockElement(ULONG id) {
    CCMessageDataWrapper_UnlockElement message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    return Send(message);
}

// version is output only. It is set to 0 before the request, so the version a caller last read
// cannot be passed in through it.
bool CVessamoInterface::SetElementData(ULONG id, const CVeskString& xml, ULONG& version) {
    version = 0;
    CCMessageDataWrapper_SetElementData2 message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_XmlData.BindReadOnly(xml);
    message.m_Revision.Bind(version);
    return Send(message);
}

// knownVersion is taken by value, so a caller may pass one variable for both versions: if it holds
// 7, 7 is still sent although version is set to 0 first. The old text in xml is gone even when the
// request fails, so a caller that may need it has to keep a copy.
bool CVessamoInterface::GetElementData(ULONG id, CVeskString& xml, ULONG knownVersion, ULONG& version) {
    xml.Clear();
    version = 0;
    CCMessageDataWrapper_GetElementData2 message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_XmlData.Bind(xml);
    message.m_KnownRevision.BindReadOnly(knownVersion);
    message.m_Revision.Bind(version);
    return Send(message);
}

bool CVessamoInterface::AllocMemory(ULONG id, ULONG bytes) {
    CCMessageDataWrapper_AllocMemory message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_Bytes.BindReadOnly(bytes);
    return Send(message);
}

bool CVessamoInterface::GetMemorySize(ULONG id, ULONG& bytes) {
    bytes = 0;
    CCMessageDataWrapper_GetMemorySize message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_Bytes.Bind(bytes);
    return Send(message);
}

bool CVessamoInterface::ReduceMemory(ULONG id, ULONG bytes) {
    CCMessageDataWrapper_ReduceMemory message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_Bytes.BindReadOnly(bytes);
    return Send(message);
}

// As no reply is awaited, true does not mean that the service has already handled the change.
bool CVessamoInterface::MemoryChanged(ULONG id) {
    CCMessageDataWrapper_MemoryChanged message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    // Nothing waits for the raise: a scan reports every image it acquires.
    return m_pClient->SendOneWay(message);
}

// Hands back the name of a mapping, not a pointer, so opening the memory is left to the caller.
// UnlockElementMemory is the matching release.
bool CVessamoInterface::LockElementMemory(ULONG id, CVeskString& mappingName) {
    mappingName.Clear();
    CCMessageDataWrapper_LockElementMemory message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_MappingName.Bind(mappingName);
    return Send(message);
}

bool CVessamoInterface::UnlockElementMemory(ULONG id) {
    CCMessageDataWrapper_UnlockElementMemory message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    return Send(message);
}

bool CVessamoInterface::GetFreeDiskSpace(ULARGE_INTEGER& bytes) {
    CCMessageDataWrapper_GetFreeDiskSpace message(nullptr);
    message.m_Bytes.Bind(bytes);
    return Send(message);
}

int CVessamoInterface::GetClientLastError(ULONG) {
    return 1;
}

// Init does not log on, so the application has to call this itself once the client exists.
bool CVessamoInterface::LogOn(const CVeskString& userName, const CVeskString& applicationName) {
    CCMessageDataWrapper_LogOn message(nullptr);
    message.m_UserName.BindReadOnly(userName);
    message.m_ApplicationName.BindReadOnly(applicationName);
    return Send(message);
}

bool CVessamoInterface::LogOff() {
    CCMessageDataWrapper_LogOff message(nullptr);
    return Send(message);
}

bool CVessamoInterface::GetChangeFlagRecursive(ULONG id, bool& changed) {
    // Starts as true so that a failed request reads as changed, and a caller that skips work on
    // unchanged elements does not skip it by mistake.
    changed = true;
    CCMessageDataWrapper_GetChangeFlagRecursive message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_Changed.Bind(changed);
    return Send(message);
}

bool CVessamoInterface::ResetChangeFlagRecursive(ULONG id) {
    CCMessageDataWrapper_ResetChangeFlagRecursive message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    return Send(message);
}

// Both strings are filled from the same reply, so they have to be two different objects.
bool CVessamoInterface::CreateXMLSaveHeader(ULONG id, CVeskString& header, CVeskString& elementInfos) {
    header.Clear();
    elementInfos.Clear();
    CCMessageDataWrapper_CreateXMLSaveHeader message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_Header.Bind(header);
    message.m_ElementInfos.Bind(elementInfos);
    return Send(message);
}

// elementInfos must not be the same object as header: it is cleared first, and the request would
// then go out with an empty header.
bool CVessamoInterface::CreateElementsFromXMLSaveHeader(ULONG parentId, const CVeskString& header,
                                                        CVeskString& elementInfos) {
    elementInfos.Clear();
    CCMessageDataWrapper_CreateElementsFromXMLSaveHeader message(nullptr);
    message.m_ParentId.BindReadOnly(parentId);
    message.m_Header.BindReadOnly(header);
    message.m_Result.Bind(elementInfos);
    return Send(message);
}

// There are two answers: the return value says whether the request succeeded, and allowed holds
// the decision. It starts as false, so a failed request reads as no access.
bool CVessamoInterface::CheckWriteAccess(ULONG id, bool& allowed) {
    allowed = false;
    CCMessageDataWrapper_CheckWriteAccess message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_Allowed.Bind(allowed);
    return Send(message);
}

bool CVessamoInterface::GetOwnerApplicationName(ULONG id, CVeskString& name) {
    name.Clear();
    CCMessageDataWrapper_GetOwnerApplicationName message(nullptr);
    message.m_ElementId.BindReadOnly(id);
    message.m_ApplicationName.Bind(name);
    return Send(message);
}

bool CVessamoInterface::GetTempDir(CVeskString& dir) {
    dir.Clear();
    CCMessageDataWrapper_GetTempDir message(nullptr);
    message.m_Dir.Bind(dir);
    return Send(message);
}

// The text is sent as it is, without a check that the folder exists, so only the result of the
// request can tell whether it was accepted.
bool CVessamoInterface::SetTempDir(const CVeskString& dir) {
    CCMessageDataWrapper_SetTempDir message(nullptr);
    message.m_Dir.BindReadOnly(dir);
    return Send(message);
}

} // namespace KetraVessamo
