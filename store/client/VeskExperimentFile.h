#pragma once
// The experiment file of an element and its subtree: records of tag 112 holding the service's save
// header and then, per element, its memory size and block id followed by the raw memory bytes.
// Saving writes a temporary file beside the target and renames it on success; loading checks the whole
// file before it creates anything, and removes what it created when a later step fails.

#include "platform/wintypes.h"
#include "store/base/VeskString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KetraVessamo {

class CVeskLoadSaveCallback;
class CVeskObjectFactory;
class CVessamoInterface;
class CXML_DOMNode;

class CVeskExperimentFile {
public:
    static constexpr ULONG kRecordTag = 112;
    // Memory is copied in pieces of at most this many bytes, each through a view of its own.
    static constexpr ULONG kPieceBytes = 0x4F0000;

    CVeskExperimentFile(CVessamoInterface& vessamo, CVeskObjectFactory& factory,
                        CVeskLoadSaveCallback& callback);

    bool Save(ULONG elementId, const CVeskString& path);
    bool Load(ULONG parentId, const CVeskString& path);
    // Why the last Save or Load failed (also written to the store's log).
    const std::string& GetLastError() const { return m_LastError; }

private:
    struct Block {
        ULONG elementId = 0;
        ULONG size = 0;
        CVeskString blockId;
        uint64_t dataOffset = 0; // where its bytes start in the file, when loading
    };
    class File;

    bool Fail(const std::string& reason);
    bool ReadElementInfos(const CVeskString& xml, std::vector<Block>& blocks);
    bool CollectHeaderBlocks(const CXML_DOMNode& element, std::vector<Block>& blocks, int depth);
    bool CheckFile(File& file, CVeskString& header, std::vector<Block>& blocks);
    bool WriteBlock(File& file, const Block& block);
    bool ReadBlock(File& file, const Block& block);
    // Copies one element's memory in pieces: remainder first, then whole pieces.
    template <typename CopyPiece> bool CopyMemory(ULONG elementId, ULONG size, CopyPiece copy);
    // Counts the element's block as started and tells the callback; false when it has no proxy.
    bool Report(ULONG elementId);
    void ReportBytes(ULONG bytes);

    CVessamoInterface& m_Vessamo;
    CVeskObjectFactory& m_Factory;
    CVeskLoadSaveCallback& m_Callback;
    std::string m_LastError;
    CVeskString m_ElementName;
    int m_BlocksStarted = 0;
    int m_BlocksTotal = 0;
    double m_BytesDone = 0;
    double m_BytesTotal = 0;
};

} // namespace KetraVessamo
