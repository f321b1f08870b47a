/*
 * Defines what each protocol message carries and which interface call executes it. A constructor
 * registers the parameters, and the order of registration is their order on the wire, so
 * reordering them or changing their kind breaks peers that use another layout. On the receiving
 * side the container loads the request into the holders, and DoOperation passes them to the
 * interface, which writes its results into the same holders for the reply stream. Without an
 * interface DoOperation returns false, which for a request becomes a failed reply.
 */
#include "store/base/MessageDataWrapper_Vessamo.h"

namespace KetraVessamo {

CCMessageDataWrapper_OnElementChanged::CCMessageDataWrapper_OnElementChanged(CVirtualVessamoClient* client)
    : CCMessageDataWrapper_ServerToClient(kMessageID, client) {
    m_Params.AddSendParam(m_ElementId);
}

// The only operation here that runs on the client interface. It normally arrives as a one-way
// message, so a false result is logged by the container but not reported to the sender.
bool CCMessageDataWrapper_OnElementChanged::DoOperation() {
    return m_pClient && m_pClient->OnElementChanged(m_ElementId.Value());
}

CCMessageDataWrapper_Version::CCMessageDataWrapper_Version(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    // The reply has room for one number; GetVersion2 carries all four.
    m_Params.AddResvParam(m_Version);
}

bool CCMessageDataWrapper_Version::DoOperation() {
    if (!m_pTarget)
        return false;
    // GetVersion fills four values, and these three are discarded: for 3, 2, 1, 7 the peer
    // receives just 3.
    LONG minor = 0, release = 0, build = 0;
    return m_pTarget->GetVersion(m_Version.Value(), minor, release, build);
}

CCMessageDataWrapper_Test::CCMessageDataWrapper_Test(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    // The request carries no input of its own; the text is what the target fills in.
    m_Params.AddResvParam(m_Text);
}

bool CCMessageDataWrapper_Test::DoOperation() {
    return m_pTarget && m_pTarget->Test(m_Text.Value());
}

CCMessageDataWrapper_CreateExperiment::CCMessageDataWrapper_CreateExperiment(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_Name);
    // Registered for receiving, since the target supplies the id; the name before it is the
    // caller's input.
    m_Params.AddResvParam(m_ElementId);
}

bool CCMessageDataWrapper_CreateExperiment::DoOperation() {
    return m_pTarget && m_pTarget->CreateExperiment(m_Name.Value(), m_ElementId.Value());
}

CCMessageDataWrapper_LoadExperiment::CCMessageDataWrapper_LoadExperiment(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_FilePath);
    m_Params.AddResvParam(m_ElementId);
}

bool CCMessageDataWrapper_LoadExperiment::DoOperation() {
    return m_pTarget && m_pTarget->LoadExperiment(m_FilePath.Value(), m_ElementId.Value());
}

CCMessageDataWrapper_SaveExperiment::CCMessageDataWrapper_SaveExperiment(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    // No result is registered, so the caller learns the outcome from the kind of the reply alone:
    // a normal one for success, a failed one with an error code otherwise.
    m_Params.AddSendParam(m_ElementId);
}

bool CCMessageDataWrapper_SaveExperiment::DoOperation() {
    return m_pTarget && m_pTarget->SaveExperiment(m_ElementId.Value());
}

CCMessageDataWrapper_GetNumberOfChildElements::CCMessageDataWrapper_GetNumberOfChildElements(
    CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    // A send parameter although the target receives it as the place for its result. Send
    // parameters are part of the reply stream too, as the error payload of a failed reply shows,
    // so the count gets back to the caller.
    m_Params.AddSendParam(m_ChildCount);
}

bool CCMessageDataWrapper_GetNumberOfChildElements::DoOperation() {
    return m_pTarget && m_pTarget->GetNumberOfChildElements(m_ElementId.Value(), m_ChildCount.Value());
}

CCMessageDataWrapper_GetChildElement::CCMessageDataWrapper_GetChildElement(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ParentId);
    m_Params.AddSendParam(m_ChildIndex);
    // The result is again a send parameter, as in GetNumberOfChildElements; the parent and the
    // index before it are the input.
    m_Params.AddSendParam(m_ChildId);
}

bool CCMessageDataWrapper_GetChildElement::DoOperation() {
    return m_pTarget &&
           m_pTarget->GetChildElement(m_ParentId.Value(), m_ChildIndex.Value(), m_ChildId.Value());
}

CCMessageDataWrapper_CreateChildElement::CCMessageDataWrapper_CreateChildElement(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ParentId);
    m_Params.AddSendParam(m_ElementType);
    // A send parameter here, while CreateElement registers its new id for receiving; the two
    // layouts must not be made alike on one side only.
    m_Params.AddSendParam(m_ElementId);
}

bool CCMessageDataWrapper_CreateChildElement::DoOperation() {
    return m_pTarget &&
           m_pTarget->CreateChildElement(m_ParentId.Value(), m_ElementType.Value(), m_ElementId.Value());
}

CCMessageDataWrapper_GetElementData::CCMessageDataWrapper_GetElementData(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    m_Params.AddResvParam(m_XmlData);
}

bool CCMessageDataWrapper_GetElementData::DoOperation() {
    if (!m_pTarget)
        return false;
    // The interface call needs a place for the revision, but this message has no field for it. A
    // caller that wants the revision has to use GetElementData2.
    ULONG revision = 0;
    // The 0 stands where GetElementData2 passes the caller's known revision.
    return m_pTarget->GetElementData(m_ElementId.Value(), m_XmlData.Value(), 0, revision);
}

CCMessageDataWrapper_SetElementData::CCMessageDataWrapper_SetElementData(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    m_Params.AddSendParam(m_XmlData);
}

bool CCMessageDataWrapper_SetElementData::DoOperation() {
    if (!m_pTarget)
        return false;
    // The revision that the target reports is dropped, because the reply has no field for it;
    // SetElementData2 returns it.
    ULONG revision = 0;
    return m_pTarget->SetElementData(m_ElementId.Value(), m_XmlData.Value(), revision);
}

CCMessageDataWrapper_AllocMemory::CCMessageDataWrapper_AllocMemory(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    // AllocMemory and ReduceMemory register the same two parameters, so only the message id tells
    // a receiver which one is meant.
    m_Params.AddSendParam(m_Bytes);
}

bool CCMessageDataWrapper_AllocMemory::DoOperation() {
    return m_pTarget && m_pTarget->AllocMemory(m_ElementId.Value(), m_Bytes.Value());
}

CCMessageDataWrapper_LockElementMemory::CCMessageDataWrapper_LockElementMemory(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    // The reply brings a name, not the contents of the memory; no element bytes travel in this
    // message.
    m_Params.AddResvParam(m_MappingName);
}

bool CCMessageDataWrapper_LockElementMemory::DoOperation() {
    return m_pTarget && m_pTarget->LockElementMemory(m_ElementId.Value(), m_MappingName.Value());
}

CCMessageDataWrapper_UnlockElementMemory::CCMessageDataWrapper_UnlockElementMemory(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
}

// Takes the element id alone; the mapping name handed out by LockElementMemory is not sent back.
bool CCMessageDataWrapper_UnlockElementMemory::DoOperation() {
    return m_pTarget && m_pTarget->UnlockElementMemory(m_ElementId.Value());
}

CCMessageDataWrapper_GetElementName::CCMessageDataWrapper_GetElementName(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    // The name is received here and sent in SetElementName; that difference in kind is what
    // separates the two layouts.
    m_Params.AddResvParam(m_Name);
}

bool CCMessageDataWrapper_GetElementName::DoOperation() {
    return m_pTarget && m_pTarget->GetElementName(m_ElementId.Value(), m_Name.Value());
}

CCMessageDataWrapper_SetElementName::CCMessageDataWrapper_SetElementName(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    // The name is input, so nothing is registered for receiving, and success shows in the kind of
    // the reply.
    m_Params.AddSendParam(m_Name);
}

bool CCMessageDataWrapper_SetElementName::DoOperation() {
    return m_pTarget && m_pTarget->SetElementName(m_ElementId.Value(), m_Name.Value());
}

CCMessageDataWrapper_GetParentElement::CCMessageDataWrapper_GetParentElement(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    // The target writes the parent's id here; a failure to find one has to come as a false result
    // or as a value the target chooses, since there is no further field.
    m_Params.AddResvParam(m_ParentId);
}

bool CCMessageDataWrapper_GetParentElement::DoOperation() {
    return m_pTarget && m_pTarget->GetParentElement(m_ElementId.Value(), m_ParentId.Value());
}

CCMessageDataWrapper_GetStatus::CCMessageDataWrapper_GetStatus(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    // The five values have no labels on the wire and are told apart by position alone. Their order
    // here matches the argument order of GetStatus below, and both must change together.
    m_Params.AddResvParam(m_Status1);
    m_Params.AddResvParam(m_Status2);
    m_Params.AddResvParam(m_Status3);
    m_Params.AddResvParam(m_Status4);
    m_Params.AddResvParam(m_Status5);
}

bool CCMessageDataWrapper_GetStatus::DoOperation() {
    return m_pTarget && m_pTarget->GetStatus(m_ElementId.Value(), m_Status1.Value(), m_Status2.Value(),
                                             m_Status3.Value(), m_Status4.Value(), m_Status5.Value());
}

CCMessageDataWrapper_CreateElement::CCMessageDataWrapper_CreateElement(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementType);
    // There is no parent in this request, unlike in CreateChildElement, so the type is the sole
    // input.
    m_Params.AddResvParam(m_ElementId);
}

bool CCMessageDataWrapper_CreateElement::DoOperation() {
    return m_pTarget && m_pTarget->CreateElement(m_ElementType.Value(), m_ElementId.Value());
}

CCMessageDataWrapper_MoveElement::CCMessageDataWrapper_MoveElement(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    // The element comes first and its new parent second; swapping them in one place would make the
    // target move the wrong element.
    m_Params.AddSendParam(m_NewParentId);
}

bool CCMessageDataWrapper_MoveElement::DoOperation() {
    return m_pTarget && m_pTarget->MoveElement(m_ElementId.Value(), m_NewParentId.Value());
}

CCMessageDataWrapper_LockElement::CCMessageDataWrapper_LockElement(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
}

// The message does not say who asks for the lock. The target knows the client from
// SetCurrentClient, which the container calls just before this operation.
bool CCMessageDataWrapper_LockElement::DoOperation() {
    return m_pTarget && m_pTarget->LockElement(m_ElementId.Value());
}

CCMessageDataWrapper_UnlockElement::CCMessageDataWrapper_UnlockElement(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
}

// As with LockElement, the client is not in the message but is the one last set by
// SetCurrentClient.
bool CCMessageDataWrapper_UnlockElement::DoOperation() {
    return m_pTarget && m_pTarget->UnlockElement(m_ElementId.Value());
}

CCMessageDataWrapper_DeleteElement::CCMessageDataWrapper_DeleteElement(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
}

// Passes on the id alone; whether the element may be deleted is for the target to decide, and a
// refusal reaches the caller as an error code.
bool CCMessageDataWrapper_DeleteElement::DoOperation() {
    return m_pTarget && m_pTarget->DeleteElement(m_ElementId.Value());
}

CCMessageDataWrapper_GetMemorySize::CCMessageDataWrapper_GetMemorySize(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    // Filled by the target although registered for sending; the reply stream carries it back, as
    // with the count in GetNumberOfChildElements.
    m_Params.AddSendParam(m_Bytes);
}

bool CCMessageDataWrapper_GetMemorySize::DoOperation() {
    return m_pTarget && m_pTarget->GetMemorySize(m_ElementId.Value(), m_Bytes.Value());
}

CCMessageDataWrapper_LogOn::CCMessageDataWrapper_LogOn(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    // Both parameters are names, so a swap of these two lines would not show as a read error but
    // as exchanged values at the target.
    m_Params.AddSendParam(m_UserName);
    m_Params.AddSendParam(m_ApplicationName);
}

bool CCMessageDataWrapper_LogOn::DoOperation() {
    return m_pTarget && m_pTarget->LogOn(m_UserName.Value(), m_ApplicationName.Value());
}

// Registers no parameters: the client that logs off is the one whose connection delivered the
// message.
CCMessageDataWrapper_LogOff::CCMessageDataWrapper_LogOff(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {}

bool CCMessageDataWrapper_LogOff::DoOperation() {
    return m_pTarget && m_pTarget->LogOff();
}

CCMessageDataWrapper_ReduceMemory::CCMessageDataWrapper_ReduceMemory(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    // The same layout as in AllocMemory; the target call alone gives the number its different
    // meaning.
    m_Params.AddSendParam(m_Bytes);
}

bool CCMessageDataWrapper_ReduceMemory::DoOperation() {
    return m_pTarget && m_pTarget->ReduceMemory(m_ElementId.Value(), m_Bytes.Value());
}

CCMessageDataWrapper_GetChangeFlagRecursive::CCMessageDataWrapper_GetChangeFlagRecursive(
    CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    // The answer travels here and not in the result of DoOperation. An element without changes is
    // a successful reply whose flag says so, while a false result means that the query itself
    // failed.
    m_Params.AddResvParam(m_Changed);
}

bool CCMessageDataWrapper_GetChangeFlagRecursive::DoOperation() {
    return m_pTarget && m_pTarget->GetChangeFlagRecursive(m_ElementId.Value(), m_Changed.Value());
}

CCMessageDataWrapper_ResetChangeFlagRecursive::CCMessageDataWrapper_ResetChangeFlagRecursive(
    CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
}

// Reports nothing but success or failure; the flag's earlier state has to be asked for beforehand
// with GetChangeFlagRecursive.
bool CCMessageDataWrapper_ResetChangeFlagRecursive::DoOperation() {
    return m_pTarget && m_pTarget->ResetChangeFlagRecursive(m_ElementId.Value());
}

CCMessageDataWrapper_MemoryChanged::CCMessageDataWrapper_MemoryChanged(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    // Tells the target which element is concerned; neither the changed bytes nor their range are
    // part of the message.
    m_Params.AddSendParam(m_ElementId);
}

bool CCMessageDataWrapper_MemoryChanged::DoOperation() {
    return m_pTarget && m_pTarget->MemoryChanged(m_ElementId.Value());
}

CCMessageDataWrapper_SetElementData2::CCMessageDataWrapper_SetElementData2(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    m_Params.AddSendParam(m_XmlData);
    // Returns the revision that SetElementData discards; the two parameters before it are the same
    // in both messages.
    m_Params.AddResvParam(m_Revision);
}

bool CCMessageDataWrapper_SetElementData2::DoOperation() {
    return m_pTarget && m_pTarget->SetElementData(m_ElementId.Value(), m_XmlData.Value(), m_Revision.Value());
}

CCMessageDataWrapper_GetElementData2::CCMessageDataWrapper_GetElementData2(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    m_Params.AddResvParam(m_XmlData);
    // A send parameter between two received ones. The sequence follows the arguments of
    // GetElementData and is the wire order, so the input must not be moved up to join the element
    // id.
    m_Params.AddSendParam(m_KnownRevision);
    m_Params.AddResvParam(m_Revision);
}

// Calls the same interface method as GetElementData, but with the caller's known revision and a
// holder for the current one.
bool CCMessageDataWrapper_GetElementData2::DoOperation() {
    return m_pTarget && m_pTarget->GetElementData(m_ElementId.Value(), m_XmlData.Value(),
                                                  m_KnownRevision.Value(), m_Revision.Value());
}

CCMessageDataWrapper_GetVersion2::CCMessageDataWrapper_GetVersion2(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    // Four numbers told apart by position, in the order in which GetVersion takes them.
    m_Params.AddResvParam(m_Major);
    m_Params.AddResvParam(m_Minor);
    m_Params.AddResvParam(m_Release);
    m_Params.AddResvParam(m_Build);
}

bool CCMessageDataWrapper_GetVersion2::DoOperation() {
    return m_pTarget &&
           m_pTarget->GetVersion(m_Major.Value(), m_Minor.Value(), m_Release.Value(), m_Build.Value());
}

CCMessageDataWrapper_CreateXMLSaveHeader::CCMessageDataWrapper_CreateXMLSaveHeader(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    m_Params.AddResvParam(m_Header);
    // The second result of the same call: the header and the element information come from one
    // operation, so they belong to the same moment under the dispatch lock.
    m_Params.AddResvParam(m_ElementInfos);
}

bool CCMessageDataWrapper_CreateXMLSaveHeader::DoOperation() {
    return m_pTarget &&
           m_pTarget->CreateXMLSaveHeader(m_ElementId.Value(), m_Header.Value(), m_ElementInfos.Value());
}

CCMessageDataWrapper_CreateElementsFromXMLSaveHeader::CCMessageDataWrapper_CreateElementsFromXMLSaveHeader(
    CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ParentId);
    m_Params.AddSendParam(m_Header);
    // The outcome for the elements is returned as data, apart from the result of DoOperation. When
    // the operation fails, the reply holds the error code instead and m_Result is not sent.
    m_Params.AddResvParam(m_Result);
}

bool CCMessageDataWrapper_CreateElementsFromXMLSaveHeader::DoOperation() {
    return m_pTarget &&
           m_pTarget->CreateElementsFromXMLSaveHeader(m_ParentId.Value(), m_Header.Value(), m_Result.Value());
}

CCMessageDataWrapper_GetFreeDiskSpace::CCMessageDataWrapper_GetFreeDiskSpace(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    // The only parameter, registered for sending and filled by the target; the value that the
    // caller sends in it merely takes its place in the stream.
    m_Params.AddSendParam(m_Bytes);
}

bool CCMessageDataWrapper_GetFreeDiskSpace::DoOperation() {
    return m_pTarget && m_pTarget->GetFreeDiskSpace(m_Bytes.Value());
}

CCMessageDataWrapper_CheckWriteAccess::CCMessageDataWrapper_CheckWriteAccess(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    // Holds the verdict. A denied access is a successful reply with a negative answer here; a
    // false result of DoOperation means that the check could not be made.
    m_Params.AddResvParam(m_Allowed);
}

bool CCMessageDataWrapper_CheckWriteAccess::DoOperation() {
    return m_pTarget && m_pTarget->CheckWriteAccess(m_ElementId.Value(), m_Allowed.Value());
}

CCMessageDataWrapper_GetOwnerApplicationName::CCMessageDataWrapper_GetOwnerApplicationName(
    CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_ElementId);
    // The name is the target's answer for the given element, not that of the client asking.
    m_Params.AddResvParam(m_ApplicationName);
}

bool CCMessageDataWrapper_GetOwnerApplicationName::DoOperation() {
    return m_pTarget && m_pTarget->GetOwnerApplicationName(m_ElementId.Value(), m_ApplicationName.Value());
}

CCMessageDataWrapper_GetTempDir::CCMessageDataWrapper_GetTempDir(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    // Received here but sent in SetTempDir, so the two messages carry the same field in opposite
    // directions.
    m_Params.AddResvParam(m_Dir);
}

bool CCMessageDataWrapper_GetTempDir::DoOperation() {
    return m_pTarget && m_pTarget->GetTempDir(m_Dir.Value());
}

CCMessageDataWrapper_SetTempDir::CCMessageDataWrapper_SetTempDir(CVirtualVessamo* target)
    : CCMessageDataWrapper_Vessamo(kMessageID, target) {
    m_Params.AddSendParam(m_Dir);
}

// The directory is handed over as received, without a check in this class; a target that rejects
// it returns false, and its last error goes to the caller.
bool CCMessageDataWrapper_SetTempDir::DoOperation() {
    return m_pTarget && m_pTarget->SetTempDir(m_Dir.Value());
}

} // namespace KetraVessamo
