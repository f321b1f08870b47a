/*
 * Saves an element tree with its memory to one file and loads it back. The file is a header record
 * holding the service's XML, then for each element a block record with its size and block id,
 * followed by the raw bytes of its memory. Save writes this to a temporary file that replaces the
 * target at the end. Load checks the structure of the whole file before the service creates
 * anything, then fills the new elements and deletes them again on failure. Both directions share
 * ReadElementInfos, which also sets the progress totals, as well as Report and CopyMemory.
 */
#include "store/client/VeskExperimentFile.h"

#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskException.h"
#include "store/base/WireBytes.h"
#include "store/base/XML_DOMDocument.h"
#include "store/client/VeskLoadSaveCallback.h"
#include "store/client/VeskMemoryInterface.h"
#include "store/client/VeskObject.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VessamoClient.h"
#include "store/client/VessamoInterface.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace KetraVessamo {

void CVeskLoadSaveCallback::OnUpdate(const CVeskString&, int, int, double) {}

namespace {

constexpr uint8_t kParameterMark = '*';
// Four bytes of tag and four of payload length.
constexpr size_t kRecordHeaderBytes = 8;
// The mark and a 32-bit value. A string has no mark of its own beyond the one of its leading
// count.
constexpr size_t kNumberParameterBytes = 5;
// Element trees nest far less deeply than this; a file that claims more is not one of ours.
constexpr int kMaxNesting = 256;

// Gives one reference back instead of deleting, so that a unique_ptr can hold a counted object and
// every early return releases it.
struct ReleaseSelfDestruct {
    void operator()(CVeskSelfDestruct* object) const { object->Release(); }
};
struct ReleaseProxy {
    void operator()(CVeskObject* proxy) const { proxy->Release(); }
};

// A parameter stream as on the wire, every parameter written in full.
class ParameterWriter {
public:
    void PutULong(ULONG value) {
        const size_t at = Grow(kNumberParameterBytes);
        m_Bytes[at] = kParameterMark;
        wire::PutUInt32(&m_Bytes[at + 1], value);
    }
    // Writes the number of UTF-16 units as a number parameter, then two bytes for each unit, with
    // no terminator: a text of two units takes 5 + 4 = 9 bytes.
    void PutString(const CVeskString& text) {
        const std::u16string_view units = text.View();
        PutULong(ULONG(units.size()));
        const size_t at = Grow(2 * units.size());
        for (size_t i = 0; i < units.size(); ++i)
            wire::PutUInt16(&m_Bytes[at + 2 * i], uint16_t(units[i]));
    }
    // The whole record: tag, payload length, payload; false when the payload passes 32 bits.
    bool MakeRecord(std::vector<uint8_t>& record) const {
        if (m_Bytes.size() > 0xFFFFFFFFULL - kRecordHeaderBytes)
            return false;
        record.assign(kRecordHeaderBytes, 0);
        wire::PutUInt32(&record[0], CVeskExperimentFile::kRecordTag);
        wire::PutUInt32(&record[4], ULONG(m_Bytes.size()));
        record.insert(record.end(), m_Bytes.begin(), m_Bytes.end());
        return true;
    }

private:
    // Returns an index, not a pointer, because a later resize may move the bytes.
    size_t Grow(size_t bytes) {
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + bytes);
        return at;
    }
    std::vector<uint8_t> m_Bytes;
};

class ParameterReader {
public:
    explicit ParameterReader(const std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}
    bool GetULong(ULONG& value) {
        if (Left() < kNumberParameterBytes || m_Bytes[m_At] != kParameterMark)
            return false;
        value = wire::GetUInt32(&m_Bytes[m_At + 1]);
        m_At += kNumberParameterBytes;
        return true;
    }
    bool GetString(CVeskString& text) {
        ULONG count = 0;
        // Dividing what is left, rather than doubling the count, cannot overflow. The test comes
        // before the allocation, so a false count never asks for more memory than the payload
        // justifies.
        if (!GetULong(count) || Left() / 2 < count)
            return false;
        std::u16string units(count, u'\0');
        for (ULONG i = 0; i < count; ++i)
            units[i] = char16_t(wire::GetUInt16(&m_Bytes[m_At + 2 * i]));
        m_At += 2 * size_t(count);
        text = CVeskString(units);
        return true;
    }
    // Callers ask this after the last parameter, so that a record with surplus bytes counts as
    // damaged.
    bool AtEnd() const { return m_At == m_Bytes.size(); }

private:
    size_t Left() const { return m_Bytes.size() - m_At; }
    // Only a reference: the reader must be done with before the buffer is filled with the next
    // record.
    const std::vector<uint8_t>& m_Bytes;
    size_t m_At = 0;
};

std::string Describe(const CVeskString& text) {
    return text.ToUtf8();
}

} // namespace

// The file on disk: read from a given offset, or written to a temporary file beside the target that
// replaces the target only once everything is written.
class CVeskExperimentFile::File {
public:
    static std::unique_ptr<File> OpenForReading(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat status {};
        // Only a regular file has a size that the later bounds checks can rely on.
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            // Set after the close, which may change errno; the caller puts errno into its message.
            errno = EINVAL;
            return nullptr;
        }
        return std::unique_ptr<File>(new File(fd, {}, {}, uint64_t(status.st_size)));
    }

    // The temporary file lies in the target's directory, so the rename in Commit stays within one
    // file system and replaces the target in one step. mkstemp writes the chosen name into the
    // string, which is then kept for the rename or the removal.
    static std::unique_ptr<File> CreateBeside(const std::string& target) {
        std::string temporary = target + ".XXXXXX";
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0)
            return nullptr;
        return std::unique_ptr<File>(new File(fd, temporary, target, 0));
    }

    ~File() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_Temporary.empty())
            ::unlink(m_Temporary.c_str()); // a failed save leaves nothing behind
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    uint64_t Size() const { return m_Size; }

    // One call may write only part of the data, so the loop goes on until all of it is out; an
    // interrupted call is repeated. After a failure the file may hold a part of the data, and the
    // caller has to give it up.
    bool Write(const void* data, size_t bytes) {
        const auto* at = static_cast<const uint8_t*>(data);
        while (bytes > 0) {
            const ssize_t written = ::write(m_fd, at, bytes);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            at += written;
            bytes -= size_t(written);
            m_Size += uint64_t(written);
        }
        return true;
    }

    // Reads at an explicit offset and leaves the file position alone, so calls do not depend on
    // each other's order. Reaching the end of the file before all bytes are there is a failure.
    bool ReadAt(uint64_t offset, void* data, size_t bytes) const {
        auto* at = static_cast<uint8_t*>(data);
        while (bytes > 0) {
            const ssize_t got = ::pread(m_fd, at, bytes, off_t(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            at += got;
            bytes -= size_t(got);
            offset += uint64_t(got);
        }
        return true;
    }

    // Writes the file out and puts it in the target's place.
    bool Commit() {
        // The content goes to disk before the rename, so that after a crash the target's name does
        // not stand for data that was never written out.
        if (::fsync(m_fd) != 0)
            return false;
        const int fd = m_fd;
        // Cleared before the close, whatever its result, so that the destructor does not close the
        // same number a second time.
        m_fd = -1;
        if (::close(fd) != 0 || ::rename(m_Temporary.c_str(), m_Target.c_str()) != 0)
            return false;
        // From here on the destructor has nothing to remove. After a failed close or rename the
        // name is still set and the temporary file goes.
        m_Temporary.clear();
        return true;
    }

private:
    File(int fd, std::string temporary, std::string target, uint64_t size)
        : m_fd(fd), m_Temporary(std::move(temporary)), m_Target(std::move(target)), m_Size(size) {}

    int m_fd;
    // Empty for a file opened for reading and after Commit; while it is set, the destructor
    // deletes the file of that name.
    std::string m_Temporary;
    std::string m_Target;
    uint64_t m_Size;
};

CVeskExperimentFile::CVeskExperimentFile(CVessamoInterface& vessamo, CVeskObjectFactory& factory,
                                         CVeskLoadSaveCallback& callback)
    : m_Vessamo(vessamo), m_Factory(factory), m_Callback(callback) {}

// Always returns false, so that a caller can record, log and return a failure in one statement.
// The reason is a finished string by the time it arrives, so the logging cannot disturb the errno
// text in it.
bool CVeskExperimentFile::Fail(const std::string& reason) {
    m_LastError = reason;
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::Out(CVeskString::FromUtf8("Experiment file: " + reason + "\r\n"));
    return false;
}

// Reads the service's list of elements into blocks, in document order, which Load relies on when
// it pairs them with the blocks of the file. Children of other names are passed over, but one
// ElementInfo without its three attributes fails the whole list. Success also restarts the
// progress counters, so it has to come before the first Report.
bool CVeskExperimentFile::ReadElementInfos(const CVeskString& xml, std::vector<Block>& blocks) {
    CXML_DOMDocument document;
    if (!document.LoadXML(xml))
        return false;
    const CXML_DOMNode root = document.GetRootElementNode();
    if (!root.HasValidNode() || root.GetName() != u"ElementInfos")
        return false;
    blocks.clear();
    m_BytesTotal = 0;
    for (int i = 0; i < root.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode info = root.GetChildNode(i);
        if (info.GetName() != u"ElementInfo")
            continue;
        Block block;
        if (!info.GetAttribute(u"ID", block.elementId) || !info.GetAttribute(u"MemorySize", block.size) ||
            !info.GetAttribute(u"MemoryBlockID", block.blockId))
            return false;
        m_BytesTotal += block.size;
        blocks.push_back(block);
    }
    m_BlocksTotal = int(blocks.size());
    m_BlocksStarted = 0;
    m_BytesDone = 0;
    return true;
}

// Marks the start of an element's block. It is called for elements without memory too, so that the
// number of started blocks reaches the total.
bool CVeskExperimentFile::Report(ULONG elementId) {
    const std::unique_ptr<CVeskObject, ReleaseProxy> proxy(m_Factory.GetElement(elementId));
    if (!proxy)
        return Fail("element " + std::to_string(elementId) + " has no proxy");
    ++m_BlocksStarted;
    // Cleared first, so that the previous element's name cannot linger if GetName leaves the
    // string untouched.
    m_ElementName.Clear();
    proxy->GetName(m_ElementName);
    // Adds no bytes, but shows the application the new name and number before the copying starts.
    ReportBytes(0);
    return true;
}

void CVeskExperimentFile::ReportBytes(ULONG bytes) {
    m_BytesDone += bytes;
    // A tree without any memory has a total of 0 and reports 0 percent instead of dividing by it.
    const double percent = m_BytesTotal > 0 ? m_BytesDone / m_BytesTotal * 100.0 : 0.0;
    m_Callback.OnUpdate(m_ElementName, m_BlocksStarted, m_BlocksTotal, percent);
}

// Maps an element's memory piece by piece and hands each piece to copy, which writes it to the
// file or fills it from there. Copy gets the pointer to the piece, its offset in the element's
// memory and its length, and returns false to stop the whole copy.
template <typename CopyPiece>
bool CVeskExperimentFile::CopyMemory(ULONG elementId, ULONG size, CopyPiece copy) {
    const std::unique_ptr<CVeskObject, ReleaseProxy> proxy(m_Factory.GetElement(elementId));
    if (!proxy)
        return Fail("element " + std::to_string(elementId) + " has no proxy");
    // Declared after the proxy it is built on, and therefore released before it.
    const std::unique_ptr<CVeskMemoryInterface, ReleaseSelfDestruct> memory(
        new CVeskMemoryInterface(*proxy, m_Vessamo));
    const ULONG memorySize = memory->GetMemorySize();
    // The size comes from the element infos, and the element may have another one by now. Going on
    // would map beyond its memory or leave the file's block and its record at odds.
    if (memorySize != size)
        return Fail("element " + std::to_string(elementId) + " has " + std::to_string(memorySize) +
                    " bytes of memory, the file " + std::to_string(size));
    ULONG offset = 0;
    // The access ends with the inner block, so each piece is given back before its bytes are
    // reported and the next one is mapped.
    const auto piece = [&](ULONG bytes) {
        if (bytes > 0) {
            // No piece is flushed: the mapping shares its pages with every process at once, and the
            // block file is a scratch store that no crash needs (a load's bytes stay in its file).
            const std::unique_ptr<CVeskMemoryAccess, ReleaseSelfDestruct> access(
                memory->GetAccess(offset, bytes, VeskFlushNone));
            if (!copy(access->GetMemoryPtr(), offset, bytes))
                return false;
        }
        offset += bytes;
        ReportBytes(bytes);
        return true;
    };
    // The remainder goes first, so what is left is a whole number of pieces and the loop ends
    // exactly at size. Two pieces and 100 bytes are copied as 100 bytes at offset 0, then a piece
    // at 100 and a piece at 100 + kPieceBytes. A remainder of 0 maps nothing.
    if (!piece(size % kPieceBytes))
        return Fail("cannot copy the memory of element " + std::to_string(elementId) + ": " +
                    std::strerror(errno));
    while (offset < size)
        if (!piece(kPieceBytes))
            return Fail("cannot copy the memory of element " + std::to_string(elementId) + ": " +
                        std::strerror(errno));
    return true;
}

// The raw bytes follow the record and are not counted in its length; a reader learns their number
// from the size parameter.
bool CVeskExperimentFile::WriteBlock(File& file, const Block& block) {
    ParameterWriter parameters;
    parameters.PutULong(block.size);
    parameters.PutString(block.blockId);
    std::vector<uint8_t> record;
    if (!parameters.MakeRecord(record) || !file.Write(record.data(), record.size()))
        return Fail(std::string("cannot write a block record: ") + std::strerror(errno));
    if (!Report(block.elementId))
        return false;
    // Nothing to map or copy: the record alone stands for such an element.
    if (block.size == 0)
        return true;
    return CopyMemory(block.elementId, block.size,
                      [&](const BYTE* memory, ULONG, ULONG bytes) { return file.Write(memory, bytes); });
}

// Asks the service for the header and the infos before it creates a file, so an element that
// cannot be described leaves the disk untouched. After that, each return before Commit drops the
// temporary file and the old target stays as it was.
bool CVeskExperimentFile::Save(ULONG elementId, const CVeskString& path) {
    m_LastError.clear();
    CVeskString header, infos;
    if (!m_Vessamo.CreateXMLSaveHeader(elementId, header, infos))
        return Fail("the service made no save header");
    std::vector<Block> blocks;
    if (!ReadElementInfos(infos, blocks))
        return Fail("the service's element infos cannot be read");
    const std::unique_ptr<File> file = File::CreateBeside(path.ToUtf8());
    if (!file)
        return Fail("cannot create a file beside " + Describe(path) + ": " + std::strerror(errno));
    ParameterWriter parameters;
    parameters.PutString(header);
    std::vector<uint8_t> record;
    if (!parameters.MakeRecord(record) || !file->Write(record.data(), record.size()))
        return Fail(std::string("cannot write the header record: ") + std::strerror(errno));
    // The order matters: CheckFile expects the blocks in the order in which CollectHeaderBlocks
    // walks the header.
    for (const Block& block : blocks)
        if (!WriteBlock(*file, block))
            return false;
    if (!file->Commit())
        return Fail("cannot write " + Describe(path) + ": " + std::strerror(errno));
    return true;
}

// Lists an element before its children and each child's subtree before the next child: A with the
// children B and D, where B holds C, gives A, B, C, D. An element without a Memory node, or
// without its size or block id, makes the header invalid, even if it has no bytes.
bool CVeskExperimentFile::CollectHeaderBlocks(const CXML_DOMNode& element, std::vector<Block>& blocks,
                                              int depth) {
    // Bounds the recursion, since the nesting comes from the file and would otherwise decide how
    // much stack is used.
    if (depth > kMaxNesting)
        return false;
    const CXML_DOMNode memory = element.GetChildNode(u"Memory");
    Block block;
    if (!memory.HasValidNode() || !memory.GetAttribute(u"Size", block.size) ||
        !memory.GetAttribute(u"MemoryBlockID", block.blockId))
        return false;
    blocks.push_back(block);
    const CXML_DOMNode children = element.GetChildNode(u"Children");
    // An element without a Children node is a leaf, not an error.
    for (int i = 0; children.HasValidNode() && i < children.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = children.GetChildNode(i);
        if (child.GetName() == u"Element" && !CollectHeaderBlocks(child, blocks, depth + 1))
            return false;
    }
    return true;
}

// Walks the file from record to record without reading the raw blocks, compares each block record
// with the header and notes where its bytes begin. With a header text of 100 units the first
// record takes 8 + 5 + 200 = 213 bytes. A block record with an id of 4 units takes 8 + 5 + 5 + 8 =
// 26, so its data begins at 239, and with 4096 bytes of memory the next record is at 4335.
bool CVeskExperimentFile::CheckFile(File& file, CVeskString& header, std::vector<Block>& blocks) {
    // Never passes the file's size: each step forward is checked first, so the unsigned
    // differences below cannot wrap around.
    uint64_t at = 0;
    // One record from at: its tag, and a payload that lies inside the file.
    const auto readRecord = [&](std::vector<uint8_t>& payload) {
        uint8_t head[kRecordHeaderBytes];
        if (file.Size() - at < kRecordHeaderBytes || !file.ReadAt(at, head, sizeof head))
            return Fail("the file ends inside a record header");
        if (wire::GetUInt32(head) != kRecordTag)
            return Fail("a record has the tag " + std::to_string(wire::GetUInt32(head)) + ", not 112");
        const ULONG length = wire::GetUInt32(head + 4);
        at += kRecordHeaderBytes;
        // Checked before the buffer is resized, so a damaged length cannot ask for more memory
        // than the file has bytes.
        if (length > file.Size() - at)
            return Fail("a record's length of " + std::to_string(length) +
                        " bytes passes the end of the file");
        payload.resize(length);
        if (!file.ReadAt(at, payload.data(), length))
            return Fail(std::string("cannot read the file: ") + std::strerror(errno));
        at += length;
        return true;
    };
    std::vector<uint8_t> payload;
    if (!readRecord(payload))
        return false;
    ParameterReader headerRecord(payload);
    if (!headerRecord.GetString(header) || !headerRecord.AtEnd())
        return Fail("the header record is damaged");
    CXML_DOMDocument document;
    if (!document.LoadXML(header))
        return Fail("the save header is not XML");
    const CXML_DOMNode root = document.GetRootElementNode();
    const CXML_DOMNode top = root.HasValidNode() ? root.GetChildNode(u"Element") : CXML_DOMNode();
    blocks.clear();
    if (!root.HasValidNode() || root.GetName() != u"KetraVessamoHeader" || !top.HasValidNode() ||
        !CollectHeaderBlocks(top, blocks, 0))
        return Fail("the save header does not describe an element tree");
    for (Block& block : blocks) {
        if (!readRecord(payload))
            return false;
        ParameterReader blockRecord(payload);
        ULONG size = 0;
        CVeskString blockId;
        if (!blockRecord.GetULong(size) || !blockRecord.GetString(blockId) || !blockRecord.AtEnd())
            return Fail("a block record is damaged");
        // The header and the block record state the same two values, and a difference means that
        // the walk is at the wrong block.
        if (size != block.size || blockId != block.blockId)
            return Fail("the block " + Describe(blockId) + " does not match the save header");
        if (size > file.Size() - at)
            return Fail("the block " + Describe(blockId) + " passes the end of the file");
        block.dataOffset = at;
        at += size;
    }
    // Together with the checks above this means that the header, the records and the blocks
    // account for every byte of the file.
    if (at != file.Size())
        return Fail("the file goes on after its last block");
    return true;
}

// CheckFile has found the range inside the file, so a read that falls short here means that the
// file changed since or could not be read.
bool CVeskExperimentFile::ReadBlock(File& file, const Block& block) {
    if (!Report(block.elementId))
        return false;
    if (block.size == 0)
        return true;
    return CopyMemory(block.elementId, block.size, [&](BYTE* memory, ULONG offset, ULONG bytes) {
        return file.ReadAt(block.dataOffset + offset, memory, bytes);
    });
}

bool CVeskExperimentFile::Load(ULONG parentId, const CVeskString& path) {
    m_LastError.clear();
    const std::unique_ptr<File> file = File::OpenForReading(path.ToUtf8());
    if (!file)
        return Fail("cannot open " + Describe(path) + ": " + std::strerror(errno));
    CVeskString header;
    std::vector<Block> inFile;
    if (!CheckFile(*file, header, inFile))
        return false;
    CVeskString infos;
    // Only the creation is covered: a CVeskException raised by a later step passes on to the
    // caller, after the undo has run.
    try {
        if (!m_Vessamo.CreateElementsFromXMLSaveHeader(parentId, header, infos))
            return Fail("the service did not create the elements");
    } catch (const CVeskException& refusal) {
        // A header the service cannot build from is a fault of the file, not of the caller.
        return Fail("the service refused the file's header: " + refusal.GetDescription().ToUtf8());
    }
    std::vector<Block> created;
    const bool infosRead = ReadElementInfos(infos, created);
    // Whatever fails from here on, the store is left as it was.
    struct Undo {
        CVessamoInterface& vessamo;
        // The first created element, taken as the top of the new tree; 0 when there is none to
        // delete.
        ULONG topId;
        bool armed = true;
        ~Undo() {
            if (!armed || topId == 0)
                return;
            // An exception leaving a destructor would end the process, so a refused deletion stops
            // here.
            try {
                vessamo.DeleteElement(topId);
            } catch (const CVeskException&) {
                // the load reports its own failure; the element stays in the temporary element
            }
        }
    } undo{m_Vessamo, infosRead && !created.empty() ? created.front().elementId : 0};
    if (!infosRead)
        return Fail("the service's element infos cannot be read");
    // The two lists are paired by index below, which needs equal lengths.
    if (created.size() != inFile.size())
        return Fail("the service created " + std::to_string(created.size()) + " elements, the file holds " +
                    std::to_string(inFile.size()));
    for (size_t i = 0; i < created.size(); ++i) {
        // Size and block id are compared before the element's memory is touched, so bytes never go
        // into an element they do not belong to.
        if (created[i].size != inFile[i].size || created[i].blockId != inFile[i].blockId)
            return Fail("the element " + std::to_string(created[i].elementId) + " does not match its block");
        // The service's infos know nothing of the file, so the position comes from the checked
        // list.
        created[i].dataOffset = inFile[i].dataOffset;
        if (!ReadBlock(*file, created[i]))
            return false;
    }
    // Reached only when the last block is in place; an earlier return or an exception leaves the
    // undo armed.
    undo.armed = false;
    return true;
}

// The client's entry points.

bool CVessamoClient::SaveElement(ULONG elementId, const CVeskString& path, CVeskLoadSaveCallback& callback) {
    // An object for each call, so progress counts and the last error are not shared between calls.
    // Its stored reason ends with it, and the debug output keeps the text.
    return CVeskExperimentFile(*__Vessamo(), *InterfaceFactory(), callback).Save(elementId, path);
}

bool CVessamoClient::LoadElement(ULONG parentId, const CVeskString& path, CVeskLoadSaveCallback& callback) {
    return CVeskExperimentFile(*__Vessamo(), *InterfaceFactory(), callback).Load(parentId, path);
}

} // namespace KetraVessamo
