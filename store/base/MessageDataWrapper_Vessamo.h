/*
 * Gives each call between a client and the service a class of its own, with the parameters as
 * typed holders. The classes share one pattern: a constant id, a constructor that takes the
 * target, an override of DoOperation and the holders. Ids 0 to 38 derive from
 * CCMessageDataWrapper_Vessamo and work on a CVirtualVessamo, while id 1000 has another base and
 * works on a CVirtualVessamoClient. Element ids tie the calls together: a message that creates or
 * finds an element yields an id, which later messages take as their element or parent.
 */
#pragma once
// The messages of the protocol, one class per message id. Each declares its parameters in wire
// order with their direction; the holders are public so that a sender can bind them to its
// variables. DoOperation runs the message's operation on the target given at construction.

#include "store/base/MessageDataWrapper.h"
#include "store/base/VessamoExport.h"
#include "store/base/VirtualVessamo.h"

namespace KetraVessamo {

// 1000: an element of the service changed (sent one-way).
class VESSAMO_BASE_API CCMessageDataWrapper_OnElementChanged : public CCMessageDataWrapper_ServerToClient {
public:
    // The ids below run from 0 to 38 without a hole, so this number stays clear of them when the
    // next one is added.
    static constexpr int32_t kMessageID = 1000;
    // Takes the client's interface, unlike the classes below; explicit stops a bare pointer from
    // turning into a message by itself.
    explicit CCMessageDataWrapper_OnElementChanged(CVirtualVessamoClient* client);
    // With override the compiler rejects a signature that no longer matches the base, instead of
    // leaving a second function that calls through the base never reach.
    bool DoOperation() override;

    // The id is all that is carried, so a client that wants the new content has to ask for it with
    // a message of its own.
    TCParamHolder<ULONG> m_ElementId;
};

// 0: the first version number of the service (older form of GetVersion2).
class VESSAMO_BASE_API CCMessageDataWrapper_Version : public CCMessageDataWrapper_Vessamo {
public:
    // A default CMessageFrame also has id 0, so an unset frame is told by its kind of 0, not by
    // its id.
    static constexpr int32_t kMessageID = 0;
    explicit CCMessageDataWrapper_Version(CVirtualVessamo* target);
    bool DoOperation() override;

    // One LONG holds a single number; the other parts of the version need GetVersion2.
    TCParamHolder<LONG> m_Version;
};

// 1: a text from the service.
class VESSAMO_BASE_API CCMessageDataWrapper_Test : public CCMessageDataWrapper_Vessamo {
public:
    // Being constexpr, an id can serve as a case label or template argument and be read without
    // creating a message.
    static constexpr int32_t kMessageID = 1;
    explicit CCMessageDataWrapper_Test(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<CVeskString> m_Text;
};

// 2: a new experiment.
class VESSAMO_BASE_API CCMessageDataWrapper_CreateExperiment : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 2;
    explicit CCMessageDataWrapper_CreateExperiment(CVirtualVessamo* target);
    bool DoOperation() override;

    // The name comes before the id here, as the path does in LoadExperiment, whereas messages
    // about an existing element begin with its id.
    TCParamHolder<CVeskString> m_Name;
    TCParamHolder<ULONG> m_ElementId;
};

// 3: an experiment from a file.
class VESSAMO_BASE_API CCMessageDataWrapper_LoadExperiment : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 3;
    explicit CCMessageDataWrapper_LoadExperiment(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<CVeskString> m_FilePath;
    TCParamHolder<ULONG> m_ElementId;
};

// 4: saves an experiment.
class VESSAMO_BASE_API CCMessageDataWrapper_SaveExperiment : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 4;
    explicit CCMessageDataWrapper_SaveExperiment(CVirtualVessamo* target);
    bool DoOperation() override;

    // No path is among the parameters, in contrast to LoadExperiment, so a caller cannot choose
    // the file through this message.
    TCParamHolder<ULONG> m_ElementId;
};

// 5: the number of children.
class VESSAMO_BASE_API CCMessageDataWrapper_GetNumberOfChildElements : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 5;
    explicit CCMessageDataWrapper_GetNumberOfChildElements(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    // Signed like m_ChildIndex of GetChildElement, so the two compare without a conversion; as a
    // ULONG, an index of -1 would count as 4294967295.
    TCParamHolder<LONG> m_ChildCount;
};

// 6: a child by index.
class VESSAMO_BASE_API CCMessageDataWrapper_GetChildElement : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 6;
    explicit CCMessageDataWrapper_GetChildElement(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ParentId;
    // To visit all children, a caller reads the count through GetNumberOfChildElements and sends
    // one of these per index, so three children cost four messages.
    TCParamHolder<LONG> m_ChildIndex;
    TCParamHolder<ULONG> m_ChildId;
};

// 7: a new child.
class VESSAMO_BASE_API CCMessageDataWrapper_CreateChildElement : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 7;
    explicit CCMessageDataWrapper_CreateChildElement(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ParentId;
    TCParamHolder<CVeskString> m_ElementType;
    // The new child's id, not the parent's; both are ULONG, so the compiler does not notice when a
    // sender binds its variables the wrong way round.
    TCParamHolder<ULONG> m_ElementId;
};

// 8: the XML data (older form of GetElementData2).
class VESSAMO_BASE_API CCMessageDataWrapper_GetElementData : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 8;
    explicit CCMessageDataWrapper_GetElementData(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    TCParamHolder<CVeskString> m_XmlData;
};

// 9: sets the XML data (older form of SetElementData2).
class VESSAMO_BASE_API CCMessageDataWrapper_SetElementData : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 9;
    explicit CCMessageDataWrapper_SetElementData(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    // The holder types match those of GetElementData, so they do not tell reading from writing;
    // the id does.
    TCParamHolder<CVeskString> m_XmlData;
};

// 10: gives an element memory.
class VESSAMO_BASE_API CCMessageDataWrapper_AllocMemory : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 10;
    explicit CCMessageDataWrapper_AllocMemory(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    // A ULONG ends at 4294967295, one byte below 4 GiB; GetMemorySize and ReduceMemory share that
    // limit.
    TCParamHolder<ULONG> m_Bytes;
};

// 11: locks the memory and names its mapping.
class VESSAMO_BASE_API CCMessageDataWrapper_LockElementMemory : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 11;
    explicit CCMessageDataWrapper_LockElementMemory(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    // The content itself is not a parameter: the memory is reached through the named mapping, so
    // its size is not bound by the 64 MiB limit on a frame's payload.
    TCParamHolder<CVeskString> m_MappingName;
};

// 12: unlocks the memory.
class VESSAMO_BASE_API CCMessageDataWrapper_UnlockElementMemory : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 12;
    explicit CCMessageDataWrapper_UnlockElementMemory(CVirtualVessamo* target);
    bool DoOperation() override;

    // The element id is enough to end the lock; the mapping name from LockElementMemory is not
    // sent back.
    TCParamHolder<ULONG> m_ElementId;
};

// 13: the name of an element.
class VESSAMO_BASE_API CCMessageDataWrapper_GetElementName : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 13;
    explicit CCMessageDataWrapper_GetElementName(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    TCParamHolder<CVeskString> m_Name;
};

// 14: renames an element.
class VESSAMO_BASE_API CCMessageDataWrapper_SetElementName : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 14;
    explicit CCMessageDataWrapper_SetElementName(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    // The id picks the element, so the old name is not needed.
    TCParamHolder<CVeskString> m_Name;
};

// 15: the parent of an element.
class VESSAMO_BASE_API CCMessageDataWrapper_GetParentElement : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 15;
    explicit CCMessageDataWrapper_GetParentElement(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    // Counterpart of GetChildElement: that message goes down the tree by index, this one goes up
    // by id.
    TCParamHolder<ULONG> m_ParentId;
};

// 16: the five status words.
class VESSAMO_BASE_API CCMessageDataWrapper_GetStatus : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 16;
    explicit CCMessageDataWrapper_GetStatus(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    // The five words have the same type, so swapping two of them still compiles and only shows as
    // wrong values at the sender.
    TCParamHolder<ULONG> m_Status1;
    TCParamHolder<ULONG> m_Status2;
    TCParamHolder<ULONG> m_Status3;
    TCParamHolder<ULONG> m_Status4;
    TCParamHolder<ULONG> m_Status5;
};

// 17: a new element without parent.
class VESSAMO_BASE_API CCMessageDataWrapper_CreateElement : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 17;
    explicit CCMessageDataWrapper_CreateElement(CVirtualVessamo* target);
    bool DoOperation() override;

    // With no parent among the parameters, the element starts outside any tree; MoveElement can
    // give it a parent later.
    TCParamHolder<CVeskString> m_ElementType;
    TCParamHolder<ULONG> m_ElementId;
};

// 18: gives an element a new parent.
class VESSAMO_BASE_API CCMessageDataWrapper_MoveElement : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 18;
    explicit CCMessageDataWrapper_MoveElement(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    // The old parent is not sent. To move element 7 below element 3, m_ElementId is 7 and this is
    // 3; a swap would compile as well.
    TCParamHolder<ULONG> m_NewParentId;
};

// 19: locks an element.
class VESSAMO_BASE_API CCMessageDataWrapper_LockElement : public CCMessageDataWrapper_Vessamo {
public:
    // Apart from ids 11 and 12, which concern an element's memory; the counterpart of this message
    // is id 20, not 12.
    static constexpr int32_t kMessageID = 19;
    explicit CCMessageDataWrapper_LockElement(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
};

// 20: unlocks an element.
class VESSAMO_BASE_API CCMessageDataWrapper_UnlockElement : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 20;
    explicit CCMessageDataWrapper_UnlockElement(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
};

// 21: deletes an element.
class VESSAMO_BASE_API CCMessageDataWrapper_DeleteElement : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 21;
    explicit CCMessageDataWrapper_DeleteElement(CVirtualVessamo* target);
    bool DoOperation() override;

    // Children are not listed in the message, so what becomes of them is decided by the target's
    // operation.
    TCParamHolder<ULONG> m_ElementId;
};

// 22: the size of the memory.
class VESSAMO_BASE_API CCMessageDataWrapper_GetMemorySize : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 22;
    explicit CCMessageDataWrapper_GetMemorySize(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    // Has the width of m_Bytes in AllocMemory, so a size read here can be passed on without
    // conversion.
    TCParamHolder<ULONG> m_Bytes;
};

// 23: names the client.
class VESSAMO_BASE_API CCMessageDataWrapper_LogOn : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 23;
    explicit CCMessageDataWrapper_LogOn(CVirtualVessamo* target);
    bool DoOperation() override;

    // Two texts of one type stand side by side, so binding them in the wrong order compiles and
    // swaps user and application.
    TCParamHolder<CVeskString> m_UserName;
    TCParamHolder<CVeskString> m_ApplicationName;
};

// 24: the client leaves.
class VESSAMO_BASE_API CCMessageDataWrapper_LogOff : public CCMessageDataWrapper_Vessamo {
public:
    // There is no holder, so the parameters do not tell which client leaves; the target has to
    // know that from elsewhere.
    static constexpr int32_t kMessageID = 24;
    explicit CCMessageDataWrapper_LogOff(CVirtualVessamo* target);
    bool DoOperation() override;
};

// 25: shrinks the memory.
class VESSAMO_BASE_API CCMessageDataWrapper_ReduceMemory : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 25;
    explicit CCMessageDataWrapper_ReduceMemory(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    TCParamHolder<ULONG> m_Bytes;
};

// 26: whether anything below changed.
class VESSAMO_BASE_API CCMessageDataWrapper_GetChangeFlagRecursive : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 26;
    explicit CCMessageDataWrapper_GetChangeFlagRecursive(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    // One answer for the whole subtree: it does not say which element changed, so finding that
    // takes further queries lower down.
    TCParamHolder<bool> m_Changed;
};

// 27: clears the change flags below.
class VESSAMO_BASE_API CCMessageDataWrapper_ResetChangeFlagRecursive : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 27;
    explicit CCMessageDataWrapper_ResetChangeFlagRecursive(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
};

// 28: the memory was written.
class VESSAMO_BASE_API CCMessageDataWrapper_MemoryChanged : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 28;
    explicit CCMessageDataWrapper_MemoryChanged(CVirtualVessamo* target);
    bool DoOperation() override;

    // Writing through the mapping of LockElementMemory sends no message by itself, so the writer
    // reports it with this one. No byte range is carried, just the element.
    TCParamHolder<ULONG> m_ElementId;
};

// 29: sets the XML data, returning its revision.
class VESSAMO_BASE_API CCMessageDataWrapper_SetElementData2 : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 29;
    explicit CCMessageDataWrapper_SetElementData2(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    TCParamHolder<CVeskString> m_XmlData;
    // The sender can pass this number as m_KnownRevision in a later GetElementData2 and so avoid
    // fetching the text it has just written.
    TCParamHolder<ULONG> m_Revision;
};

// 30: the XML data unless the caller knows its revision.
class VESSAMO_BASE_API CCMessageDataWrapper_GetElementData2 : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 30;
    explicit CCMessageDataWrapper_GetElementData2(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    TCParamHolder<CVeskString> m_XmlData;
    // A caller whose copy has revision 5 sends 5 here: while the element is still at 5 the text is
    // not needed again, and once it is at 6 the caller gets the text and 6 in m_Revision.
    TCParamHolder<ULONG> m_KnownRevision;
    TCParamHolder<ULONG> m_Revision;
};

// 31: the four version numbers of the service.
class VESSAMO_BASE_API CCMessageDataWrapper_GetVersion2 : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 31;
    explicit CCMessageDataWrapper_GetVersion2(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<LONG> m_Major;
    TCParamHolder<LONG> m_Minor;
    TCParamHolder<LONG> m_Release;
    // Separate numbers keep the order right: as numbers 2.10 is above 2.9, as text it would sort
    // below.
    TCParamHolder<LONG> m_Build;
};

// 32: the save header of an element.
class VESSAMO_BASE_API CCMessageDataWrapper_CreateXMLSaveHeader : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 32;
    explicit CCMessageDataWrapper_CreateXMLSaveHeader(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    TCParamHolder<CVeskString> m_Header;
    // CreateElementsFromXMLSaveHeader has a holder for the header but none for these infos.
    TCParamHolder<CVeskString> m_ElementInfos;
};

// 33: elements from a save header.
class VESSAMO_BASE_API CCMessageDataWrapper_CreateElementsFromXMLSaveHeader
    : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 33;
    explicit CCMessageDataWrapper_CreateElementsFromXMLSaveHeader(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ParentId;
    TCParamHolder<CVeskString> m_Header;
    // A text rather than a ULONG, which could name one new element but not several.
    TCParamHolder<CVeskString> m_Result;
};

// 34: the free bytes of the temporary folder.
class VESSAMO_BASE_API CCMessageDataWrapper_GetFreeDiskSpace : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 34;
    explicit CCMessageDataWrapper_GetFreeDiskSpace(CVirtualVessamo* target);
    bool DoOperation() override;

    // Free space can exceed a ULONG: 5 GiB is 5368709120, above the 32-bit limit of 4294967295, so
    // the value is 64 bits wide.
    TCParamHolder<ULARGE_INTEGER> m_Bytes;
};

// 35: whether the client may write.
class VESSAMO_BASE_API CCMessageDataWrapper_CheckWriteAccess : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 35;
    explicit CCMessageDataWrapper_CheckWriteAccess(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    // The answer is a parameter, separate from the bool that DoOperation returns, so the two must
    // not be taken for each other.
    TCParamHolder<bool> m_Allowed;
};

// 36: the application that owns an element.
class VESSAMO_BASE_API CCMessageDataWrapper_GetOwnerApplicationName : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 36;
    explicit CCMessageDataWrapper_GetOwnerApplicationName(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<ULONG> m_ElementId;
    TCParamHolder<CVeskString> m_ApplicationName;
};

// 37: the temporary folder.
class VESSAMO_BASE_API CCMessageDataWrapper_GetTempDir : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 37;
    explicit CCMessageDataWrapper_GetTempDir(CVirtualVessamo* target);
    bool DoOperation() override;

    TCParamHolder<CVeskString> m_Dir;
};

// 38: sets the temporary folder.
class VESSAMO_BASE_API CCMessageDataWrapper_SetTempDir : public CCMessageDataWrapper_Vessamo {
public:
    static constexpr int32_t kMessageID = 38;
    explicit CCMessageDataWrapper_SetTempDir(CVirtualVessamo* target);
    bool DoOperation() override;

    // GetFreeDiskSpace reports on the temporary folder, so a figure read before this message may
    // no longer apply after it.
    TCParamHolder<CVeskString> m_Dir;
};

} // namespace KetraVessamo
