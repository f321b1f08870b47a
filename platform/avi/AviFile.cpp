#include "platform/avi/AviFile.h"

#include "platform/Utf.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Sizes in a RIFF file are 32-bit; some players read them signed, so a movie stays below 2 GiB.
constexpr uint64_t kMaxFileSize = 0x7FFFFFFF;
constexpr uint32_t kMainHeaderSize = 56;
constexpr uint32_t kStreamHeaderSize = 56;
constexpr uint32_t kIndexEntrySize = 16;
constexpr uint64_t kChunkHeaderSize = 8;
constexpr uint64_t kListHeaderSize = 12;

uint64_t PaddedToEven(uint64_t size) {
    return size + (size & 1);
}

// Little-endian bytes of a header, built field by field.
class ByteWriter {
public:
    void Put16(uint32_t value) {
        m_bytes.push_back(BYTE(value));
        m_bytes.push_back(BYTE(value >> 8));
    }
    void Put32(uint32_t value) {
        Put16(value & 0xFFFF);
        Put16(value >> 16);
    }
    void PutBytes(const std::vector<BYTE>& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    void PadToEven() {
        if (m_bytes.size() & 1)
            m_bytes.push_back(0);
    }
    void Patch32(size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + size_t(i)] = BYTE(value >> (8 * i));
    }
    size_t Size() const { return m_bytes.size(); }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

    // Starts a LIST of the type; EndList writes its size.
    size_t BeginList(FOURCC type) {
        Put32(mmioFOURCC('L', 'I', 'S', 'T'));
        const size_t at = Size();
        Put32(0);
        Put32(type);
        return at;
    }
    void EndList(size_t at) { Patch32(at, uint32_t(Size() - at - 4)); }

private:
    std::vector<BYTE> m_bytes;
};

bool WriteAt(int fd, const void* data, size_t size, uint64_t offset) {
    const auto* bytes = static_cast<const BYTE*>(data);
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, bytes, size, off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= size_t(written);
        offset += uint64_t(written);
    }
    return true;
}

struct StreamRecord {
    AVISTREAMINFOW info{};
    std::vector<BYTE> format;
    uint64_t frameBytes = 0; // of one uncompressed frame, once the format is known
    DWORD length = 0;
    DWORD largestChunk = 0;
};

struct IndexEntry {
    FOURCC id;
    DWORD flags;
    DWORD offset; // from the 'movi' type word
    DWORD size;
};

FOURCC ChunkId(size_t streamNumber) {
    return mmioFOURCC(char('0' + streamNumber / 10), char('0' + streamNumber % 10), 'd', 'b');
}

std::mutex g_chooserLock;
platform::avi::CompressionChooser g_chooser;

bool ChooseFullFrames(PAVISTREAM, AVICOMPRESSOPTIONS& options) {
    options = AVICOMPRESSOPTIONS{};
    options.fccType = ICTYPE_VIDEO;
    options.fccHandler = comptypeDIB;
    return true;
}

} // namespace

struct AviFileObject {
    ~AviFileObject() {
        Finish();
        if (fd >= 0)
            ::close(fd);
    }

    // Reserves the headers in front of the frames; streams and formats are fixed from here on.
    void LayOut() {
        uint64_t size = kListHeaderSize + kListHeaderSize + kChunkHeaderSize + kMainHeaderSize;
        for (const StreamRecord& stream : streams)
            size += kListHeaderSize + kChunkHeaderSize + kStreamHeaderSize + kChunkHeaderSize +
                    PaddedToEven(stream.format.size());
        moviList = size;
        end = moviList + kListHeaderSize;
        laidOut = true;
    }

    HRESULT AppendChunk(FOURCC id, DWORD flags, const BYTE* data, DWORD size) {
        const uint64_t chunk = kChunkHeaderSize + PaddedToEven(size);
        const uint64_t completed = end + chunk + kChunkHeaderSize + kIndexEntrySize * (index.size() + 1);
        if (completed > kMaxFileSize)
            return AVIERR_FILEWRITE;
        ByteWriter header;
        header.Put32(id);
        header.Put32(size);
        const BYTE pad = 0;
        if (!WriteAt(fd, header.Bytes().data(), header.Size(), end) ||
            !WriteAt(fd, data, size, end + kChunkHeaderSize) ||
            ((size & 1) && !WriteAt(fd, &pad, 1, end + kChunkHeaderSize + size)))
            return failure = AVIERR_FILEWRITE;
        index.push_back(IndexEntry{id, flags, DWORD(end - (moviList + 8)), size});
        end += chunk;
        return AVIERR_OK;
    }

    ByteWriter Headers() const {
        ByteWriter out;
        out.Put32(mmioFOURCC('R', 'I', 'F', 'F'));
        out.Put32(0); // patched by the caller, who knows the whole size
        out.Put32(mmioFOURCC('A', 'V', 'I', ' '));
        const size_t hdrl = out.BeginList(mmioFOURCC('h', 'd', 'r', 'l'));
        const StreamRecord* first = streams.empty() ? nullptr : &streams.front();
        const auto frameWidth = [](const AVISTREAMINFOW& info) {
            return DWORD(info.rcFrame.right - info.rcFrame.left);
        };
        const auto frameHeight = [](const AVISTREAMINFOW& info) {
            return DWORD(info.rcFrame.bottom - info.rcFrame.top);
        };
        DWORD bytesPerSecond = 0;
        DWORD suggested = 0;
        for (const StreamRecord& stream : streams) {
            bytesPerSecond += DWORD(uint64_t(stream.largestChunk) * stream.info.dwRate / stream.info.dwScale);
            suggested = std::max({suggested, stream.largestChunk, stream.info.dwSuggestedBufferSize});
        }
        out.Put32(mmioFOURCC('a', 'v', 'i', 'h'));
        out.Put32(kMainHeaderSize);
        out.Put32(first ? DWORD(uint64_t(1000000) * first->info.dwScale / first->info.dwRate) : 0);
        out.Put32(bytesPerSecond);
        out.Put32(0); // padding granularity
        out.Put32(AVIF_HASINDEX);
        out.Put32(first ? first->length : 0);
        out.Put32(0); // initial frames
        out.Put32(DWORD(streams.size()));
        out.Put32(suggested);
        out.Put32(first ? frameWidth(first->info) : 0);
        out.Put32(first ? frameHeight(first->info) : 0);
        for (int i = 0; i < 4; ++i)
            out.Put32(0);
        for (const StreamRecord& stream : streams) {
            const AVISTREAMINFOW& info = stream.info;
            const size_t strl = out.BeginList(mmioFOURCC('s', 't', 'r', 'l'));
            out.Put32(mmioFOURCC('s', 't', 'r', 'h'));
            out.Put32(kStreamHeaderSize);
            out.Put32(info.fccType);
            out.Put32(info.fccHandler);
            out.Put32(info.dwFlags);
            out.Put16(info.wPriority);
            out.Put16(info.wLanguage);
            out.Put32(info.dwInitialFrames);
            out.Put32(info.dwScale);
            out.Put32(info.dwRate);
            out.Put32(info.dwStart);
            out.Put32(stream.length);
            out.Put32(std::max(stream.largestChunk, info.dwSuggestedBufferSize));
            out.Put32(info.dwQuality);
            out.Put32(info.dwSampleSize);
            out.Put16(uint16_t(info.rcFrame.left));
            out.Put16(uint16_t(info.rcFrame.top));
            out.Put16(uint16_t(info.rcFrame.right));
            out.Put16(uint16_t(info.rcFrame.bottom));
            out.Put32(mmioFOURCC('s', 't', 'r', 'f'));
            out.Put32(DWORD(stream.format.size()));
            out.PutBytes(stream.format);
            out.PadToEven();
            out.EndList(strl);
        }
        out.EndList(hdrl);
        const size_t movi = out.BeginList(mmioFOURCC('m', 'o', 'v', 'i'));
        out.Patch32(movi, uint32_t(end - (moviList + 8)));
        return out;
    }

    // Writes the index behind the frames and the headers in front of them; once only.
    HRESULT Finish() {
        if (finished)
            return failure;
        finished = true;
        if (!laidOut)
            LayOut();
        ByteWriter idx1;
        idx1.Put32(mmioFOURCC('i', 'd', 'x', '1'));
        idx1.Put32(DWORD(index.size() * kIndexEntrySize));
        for (const IndexEntry& entry : index) {
            idx1.Put32(entry.id);
            idx1.Put32(entry.flags);
            idx1.Put32(entry.offset);
            idx1.Put32(entry.size);
        }
        ByteWriter headers = Headers();
        headers.Patch32(4, uint32_t(end + idx1.Size() - 8));
        const bool written = WriteAt(fd, idx1.Bytes().data(), idx1.Size(), end) &&
                             WriteAt(fd, headers.Bytes().data(), headers.Size(), 0) &&
                             ::ftruncate(fd, off_t(end + idx1.Size())) == 0;
        const int closed = ::close(fd);
        fd = -1;
        if ((!written || closed != 0) && failure == AVIERR_OK)
            failure = AVIERR_FILEWRITE;
        return failure;
    }

    ULONG references = 1;
    int fd = -1;
    std::vector<StreamRecord> streams;
    bool laidOut = false;
    bool finished = false;
    HRESULT failure = AVIERR_OK; // the first write failure stays
    uint64_t moviList = 0;       // offset of the LIST 'movi'
    uint64_t end = 0;            // where the next chunk goes
    std::vector<IndexEntry> index;
};

struct AviStreamObject {
    ~AviStreamObject() {
        if (source)
            AVIStreamRelease(source);
        AVIFileRelease(file);
    }

    StreamRecord& Record() const { return file->streams[number]; }

    ULONG references = 1;
    PAVIFILE file;
    size_t number;
    PAVISTREAM source = nullptr; // the stream a compressed stream writes through
};

DWORD VideoForWindowsVersion() {
    return 0x010A0000;
}

void AVIFileInit() {}

void AVIFileExit() {}

HRESULT AVIFileOpenW(PAVIFILE* file, const wchar_t* path, UINT mode, const GUID* handler) {
    if (!file)
        return AVIERR_BADPARAM;
    *file = nullptr;
    if (!path || !*path || handler)
        return AVIERR_BADPARAM;
    if ((mode & (OF_WRITE | OF_CREATE)) != (OF_WRITE | OF_CREATE))
        return AVIERR_UNSUPPORTED;
    const int fd = ::open(platform::WideToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return AVIERR_FILEOPEN;
    *file = new AviFileObject;
    (*file)->fd = fd;
    return AVIERR_OK;
}

HRESULT AVIFileCreateStreamW(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFOW* info) {
    if (!stream)
        return AVIERR_BADPARAM;
    *stream = nullptr;
    if (!file)
        return AVIERR_BADHANDLE;
    if (!info || info->dwRate == 0 || info->dwScale == 0)
        return AVIERR_BADPARAM;
    if (info->fccType != streamtypeVIDEO || file->streams.size() >= 100)
        return AVIERR_UNSUPPORTED;
    if (file->laidOut || file->finished)
        return AVIERR_READONLY;
    file->streams.push_back(StreamRecord{*info, {}, 0, 0, 0});
    ++file->references;
    *stream = new AviStreamObject{1, file, file->streams.size() - 1};
    return AVIERR_OK;
}

BOOL AVISaveOptions(void*, UINT, int streamCount, PAVISTREAM* streams, LPAVICOMPRESSOPTIONS* options) {
    if (streamCount < 1 || !streams || !options)
        return FALSE;
    platform::avi::CompressionChooser chooser;
    {
        std::lock_guard lock(g_chooserLock);
        chooser = g_chooser;
    }
    for (int i = 0; i < streamCount; ++i) {
        if (!streams[i] || !options[i])
            return FALSE;
        if (!(chooser ? chooser(streams[i], *options[i]) : ChooseFullFrames(streams[i], *options[i])))
            return FALSE;
    }
    return TRUE;
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS* options,
                                const GUID* handler) {
    if (!compressed)
        return AVIERR_BADPARAM;
    *compressed = nullptr;
    if (!source)
        return AVIERR_BADHANDLE;
    if (!options || handler)
        return AVIERR_BADPARAM;
    if (options->fccHandler != 0 && options->fccHandler != comptypeDIB)
        return AVIERR_NOCOMPRESSOR;
    ++source->references;
    ++source->file->references;
    *compressed = new AviStreamObject{1, source->file, source->number, source};
    return AVIERR_OK;
}

HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, const void* format, LONG size) {
    if (!stream)
        return AVIERR_BADHANDLE;
    if (position != 0)
        return AVIERR_UNSUPPORTED;
    if (stream->file->laidOut || stream->file->finished)
        return AVIERR_READONLY;
    BITMAPINFOHEADER header;
    if (!format || size < LONG(sizeof header))
        return AVIERR_BADFORMAT;
    std::memcpy(&header, format, sizeof header);
    const WORD bits = header.biBitCount;
    if (header.biSize < sizeof header || header.biSize > DWORD(size) || header.biPlanes != 1 ||
        header.biCompression != BI_RGB || (bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
        header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN)
        return AVIERR_BADFORMAT;
    const uint64_t frameBytes =
        uint64_t(DibRowSize(header.biWidth, bits)) * uint64_t(std::abs(header.biHeight));
    if (frameBytes > kMaxFileSize)
        return AVIERR_BADSIZE;
    StreamRecord& record = stream->Record();
    const auto* bytes = static_cast<const BYTE*>(format);
    record.format.assign(bytes, bytes + size);
    record.frameBytes = frameBytes;
    return AVIERR_OK;
}

HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* buffer, LONG bytes,
                       DWORD flags, LONG* samplesWritten, LONG* bytesWritten) {
    if (samplesWritten)
        *samplesWritten = 0;
    if (bytesWritten)
        *bytesWritten = 0;
    if (!stream)
        return AVIERR_BADHANDLE;
    AviFileObject& file = *stream->file;
    StreamRecord& record = stream->Record();
    if (file.finished)
        return AVIERR_READONLY;
    if (record.frameBytes == 0)
        return AVIERR_BADFORMAT;
    if ((start != -1 && start != LONG(record.length)) || samples < 1 || !buffer || bytes < 0)
        return AVIERR_BADPARAM;
    if (uint64_t(bytes) != record.frameBytes * uint64_t(samples))
        return AVIERR_BADSIZE;
    if (!file.laidOut)
        file.LayOut();
    const auto* frame = static_cast<const BYTE*>(buffer);
    for (LONG i = 0; i < samples; ++i, frame += record.frameBytes) {
        const HRESULT result =
            file.AppendChunk(ChunkId(stream->number), flags, frame, DWORD(record.frameBytes));
        if (FAILED(result))
            return result;
        ++record.length;
        record.largestChunk = std::max(record.largestChunk, DWORD(record.frameBytes));
        if (samplesWritten)
            ++*samplesWritten;
        if (bytesWritten)
            *bytesWritten += LONG(record.frameBytes);
    }
    return AVIERR_OK;
}

ULONG AVIStreamRelease(PAVISTREAM stream) {
    if (!stream)
        return 0;
    const ULONG left = --stream->references;
    if (left == 0)
        delete stream;
    return left;
}

ULONG AVIFileRelease(PAVIFILE file) {
    if (!file)
        return 0;
    const ULONG left = --file->references;
    if (left == 0)
        delete file;
    return left;
}

HRESULT AVIFileEndWriting(PAVIFILE file) {
    return file ? file->Finish() : AVIERR_BADHANDLE;
}

namespace platform::avi {

CompressionChooser SetCompressionChooser(CompressionChooser chooser) {
    std::lock_guard lock(g_chooserLock);
    return std::exchange(g_chooser, std::move(chooser));
}

} // namespace platform::avi
