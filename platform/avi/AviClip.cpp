/*
 * Reads uncompressed AVI video into frames of 32-bit pixels, top row first, and writes such frames
 * back as 24-bit video. Reading loads the whole file and walks its nested chunks: the header list
 * sets the picture format, by which the chunks of the movie list are then decoded. Every refusal
 * in the parser is an exception that ReadVideoClip turns into a result code. Writing goes through
 * the AVIFile calls and carries the first failure to the end, past the remaining steps.
 */
#include "platform/avi/AviClip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform::avi {

namespace {

// mmioFOURCC puts the first character into the lowest byte, so these compare directly with ids
// read by U32.
constexpr FOURCC kRiff = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC kAvi = mmioFOURCC('A', 'V', 'I', ' ');
constexpr FOURCC kList = mmioFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC kHeaderList = mmioFOURCC('h', 'd', 'r', 'l');
constexpr FOURCC kStreamList = mmioFOURCC('s', 't', 'r', 'l');
constexpr FOURCC kMovieList = mmioFOURCC('m', 'o', 'v', 'i');
constexpr FOURCC kMainHeader = mmioFOURCC('a', 'v', 'i', 'h');
constexpr FOURCC kStreamHeader = mmioFOURCC('s', 't', 'r', 'h');
constexpr FOURCC kStreamFormat = mmioFOURCC('s', 't', 'r', 'f');
// Frames of the first stream are taken under either id; chunks with other ids in the movie list
// are skipped.
constexpr FOURCC kFirstStreamFrame = mmioFOURCC('0', '0', 'd', 'b');
constexpr FOURCC kFirstStreamCompressed = mmioFOURCC('0', '0', 'd', 'c');
constexpr size_t kMainHeaderSize = 56;
constexpr size_t kStreamHeaderSize = 56;

// A chunk: its id, and its body as a range of the file.
struct Chunk {
    // The size is the one stored in the file: it counts neither the eight bytes of id and size nor
    // the padding byte after an odd body.
    FOURCC id;
    size_t body;
    size_t size;
};

// Thrown inside the reader only; the entry point answers its code.
struct Refusal {
    HRESULT code;
};

// Good for one Parse, which moves the clip out. It keeps a reference to the bytes, so they must
// outlive it.
class ClipParser {
public:
    explicit ClipParser(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}

    VideoClip Parse() {
        if (m_bytes.size() < 12 || U32(0) != kRiff || U32(8) != kAvi)
            throw Refusal{AVIERR_BADFORMAT};
        // The stored size counts from offset 8, form type included: a size of 100 ends the walk at
        // 108, and bytes after that are ignored.
        const size_t end = Within(8, U32(4));
        bool headers = false;
        for (size_t at = 12; at < end;) {
            const Chunk chunk = ChunkAt(at, end);
            // The body of a list begins with its four-byte type, so its chunks start at body + 4.
            if (IsList(chunk, kHeaderList)) {
                ReadHeaders(chunk.body + 4, chunk.body + chunk.size);
                headers = true;
            } else if (IsList(chunk, kMovieList)) {
                // Frames cannot be decoded before the format is known, so a movie list ahead of
                // the headers is refused.
                if (!headers)
                    throw Refusal{AVIERR_BADFORMAT};
                ReadFrames(chunk.body + 4, chunk.body + chunk.size);
            }
            at = Next(chunk);
        }
        // Fewer frames than the main header announces means a truncated clip; more are accepted.
        if (!headers || m_clip.frames.empty() || m_clip.frames.size() < m_totalFrames)
            throw Refusal{AVIERR_BADFORMAT};
        return std::move(m_clip);
    }

private:
    // Returns the end of the range, or refuses one that leaves the file. Comparing with the bytes
    // that remain, rather than adding first, keeps a huge size from wrapping round.
    size_t Within(size_t at, uint64_t size) const {
        if (at > m_bytes.size() || size > m_bytes.size() - at)
            throw Refusal{AVIERR_BADFORMAT};
        return at + size_t(size);
    }
    DWORD U32(size_t at) const {
        Within(at, 4);
        return DWORD(m_bytes[at]) | DWORD(m_bytes[at + 1]) << 8 | DWORD(m_bytes[at + 2]) << 16 |
               DWORD(m_bytes[at + 3]) << 24;
    }
    WORD U16(size_t at) const {
        Within(at, 2);
        return WORD(m_bytes[at] | m_bytes[at + 1] << 8);
    }
    // The chunk at the offset, which must end within its list.
    Chunk ChunkAt(size_t at, size_t listEnd) const {
        if (at + 8 > listEnd)
            throw Refusal{AVIERR_BADFORMAT};
        const Chunk chunk{U32(at), at + 8, U32(at + 4)};
        // Checked against the file and the list, so a chunk cannot reach into what follows its
        // parent.
        if (Within(chunk.body, chunk.size) > listEnd)
            throw Refusal{AVIERR_BADFORMAT};
        return chunk;
    }
    // Bodies are padded to an even length: a body at 20 of size 5 is followed by a chunk at 26.
    // The result may lie one past the end of the list, which is why the loops test for less than
    // the end.
    static size_t Next(const Chunk& chunk) { return chunk.body + chunk.size + (chunk.size & 1); }
    bool IsList(const Chunk& chunk, FOURCC type) const {
        return chunk.id == kList && chunk.size >= 4 && U32(chunk.body) == type;
    }

    void ReadHeaders(size_t at, size_t end) {
        bool main = false;
        for (; at < end;) {
            const Chunk chunk = ChunkAt(at, end);
            if (chunk.id == kMainHeader) {
                if (chunk.size != kMainHeaderSize)
                    throw Refusal{AVIERR_BADFORMAT};
                m_clip.microSecondsPerFrame = U32(chunk.body);
                m_totalFrames = U32(chunk.body + 16);
                main = true;
            } else if (IsList(chunk, kStreamList) && !m_format) {
                // Once a stream has given a format, later stream lists, such as one for sound, are
                // skipped.
                ReadStream(chunk.body + 4, chunk.body + chunk.size);
            }
            at = Next(chunk);
        }
        if (!main || !m_format)
            throw Refusal{AVIERR_BADFORMAT};
    }

    void ReadStream(size_t at, size_t end) {
        bool video = false;
        for (; at < end;) {
            const Chunk chunk = ChunkAt(at, end);
            if (chunk.id == kStreamHeader) {
                if (chunk.size != kStreamHeaderSize)
                    throw Refusal{AVIERR_BADFORMAT};
                // Reached only while no format is known, so a clip whose first stream is not video
                // is refused as unsupported.
                if (U32(chunk.body) != streamtypeVIDEO)
                    throw Refusal{AVIERR_UNSUPPORTED};
                video = true;
            } else if (chunk.id == kStreamFormat) {
                // The format's layout depends on the stream's type, so the stream header has to
                // come first.
                if (!video)
                    throw Refusal{AVIERR_BADFORMAT};
                ReadFormat(chunk);
            }
            at = Next(chunk);
        }
    }

    void ReadFormat(const Chunk& chunk) {
        BITMAPINFOHEADER header{};
        if (chunk.size < sizeof header)
            throw Refusal{AVIERR_BADFORMAT};
        // Copied because the body need not be aligned for the structure. The fields are taken in
        // the machine's byte order, which must be little-endian like the file's.
        std::memcpy(&header, &m_bytes[chunk.body], sizeof header);
        // The header may be longer than the structure; biSize then tells where the palette begins.
        if (header.biSize < sizeof header || header.biSize > chunk.size || header.biPlanes != 1)
            throw Refusal{AVIERR_BADFORMAT};
        m_bits = header.biBitCount;
        if (header.biCompression != BI_RGB || (m_bits != 8 && m_bits != 24 && m_bits != 32))
            throw Refusal{AVIERR_UNSUPPORTED};
        // The height's sign gives the row order and is taken off below; INT32_MIN has no positive
        // counterpart, so abs would overflow on it.
        if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN)
            throw Refusal{AVIERR_BADFORMAT};
        const int32_t height = std::abs(header.biHeight);
        if (header.biWidth > kMaxReadSide || height > kMaxReadSide)
            throw Refusal{AVIERR_BADSIZE};
        m_clip.width = header.biWidth;
        m_clip.height = height;
        m_topDown = header.biHeight < 0;
        m_rowBytes = DibRowSize(header.biWidth, m_bits);
        if (m_bits == 8) {
            // Zero stands for the full palette of 256 colours.
            const DWORD colours = header.biClrUsed == 0 ? 256 : header.biClrUsed;
            const size_t table = chunk.body + header.biSize;
            // Each entry takes four bytes, and all of them must fit behind the header within the
            // chunk: 16 colours need 64 bytes there.
            if (colours > 256 || uint64_t(colours) * 4 > chunk.size - header.biSize)
                throw Refusal{AVIERR_BADFORMAT};
            // Entries the file leaves out are opaque black. With 256 in place any pixel byte is a
            // valid index, so Decode needs no check.
            m_palette.assign(256, 0xFF000000u);
            // An entry holds blue, green, red and a reserved byte, which U32 reads as 0x00RRGGBB
            // once the reserved byte is masked off.
            for (DWORD i = 0; i < colours; ++i)
                m_palette[i] = 0xFF000000u | (U32(table + 4 * i) & 0x00FFFFFFu);
        }
        // Set last, so that it stands only for a format that passed every check.
        m_format = true;
    }

    void ReadFrames(size_t at, size_t end) {
        const uint64_t frameBytes = uint64_t(m_rowBytes) * uint64_t(m_clip.height);
        const uint64_t framePixels = uint64_t(m_clip.width) * uint64_t(m_clip.height);
        for (; at < end;) {
            const Chunk chunk = ChunkAt(at, end);
            if (chunk.id == kFirstStreamFrame || chunk.id == kFirstStreamCompressed) {
                // The exact match lets Decode index the bytes without checking. It also refuses
                // empty chunks, which some writers use to repeat a frame.
                if (chunk.size != frameBytes)
                    throw Refusal{AVIERR_BADFORMAT};
                // The limit holds for the pixels of all frames together and is tested before the
                // next frame is allocated.
                if ((m_clip.frames.size() + 1) * framePixels > kMaxReadPixels)
                    throw Refusal{AVIERR_BADSIZE};
                m_clip.frames.push_back(Decode(chunk.body));
            }
            at = Next(chunk);
        }
    }

    std::vector<uint32_t> Decode(size_t frame) const {
        std::vector<uint32_t> pixels(size_t(m_clip.width) * size_t(m_clip.height));
        for (int32_t y = 0; y < m_clip.height; ++y) {
            // Bottom-up frames store the lowest row first: with a height of 3, output row 0 comes
            // from stored row 2.
            const size_t row = frame + size_t(m_topDown ? y : m_clip.height - 1 - y) * m_rowBytes;
            uint32_t* out = &pixels[size_t(y) * size_t(m_clip.width)];
            for (int32_t x = 0; x < m_clip.width; ++x) {
                if (m_bits == 8) {
                    out[x] = m_palette[m_bytes[row + size_t(x)]];
                    continue;
                }
                const size_t pixel = row + size_t(x) * (m_bits / 8);
                // The file stores blue, green, red. The fourth byte of 32-bit pixels is ignored
                // and every pixel made opaque.
                out[x] = 0xFF000000u | DWORD(m_bytes[pixel + 2]) << 16 | DWORD(m_bytes[pixel + 1]) << 8 |
                         DWORD(m_bytes[pixel]);
            }
        }
        return pixels;
    }

    const std::vector<BYTE>& m_bytes;
    VideoClip m_clip;
    DWORD m_totalFrames = 0;
    bool m_format = false;
    WORD m_bits = 0;
    bool m_topDown = false;
    DWORD m_rowBytes = 0;
    std::vector<uint32_t> m_palette;
};

} // namespace

HRESULT ReadVideoClip(const std::vector<BYTE>& bytes, VideoClip& clip) {
    // Emptied first, so a refused clip leaves no frames of an earlier one behind.
    clip = VideoClip{};
    if (bytes.size() > kMaxReadFileSize)
        return AVIERR_BADSIZE;
    try {
        clip = ClipParser(bytes).Parse();
        return AVIERR_OK;
    } catch (const Refusal& refusal) {
        return refusal.code;
    }
}

HRESULT ReadVideoClip(const std::filesystem::path& path, VideoClip& clip) {
    clip = VideoClip{};
    std::error_code error;
    // Asked before reading, so an oversized file is never loaded. The overload with an error code
    // reports a missing file instead of throwing.
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return AVIERR_FILEOPEN;
    if (size > kMaxReadFileSize)
        return AVIERR_BADSIZE;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return AVIERR_FILEOPEN;
    const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad())
        return AVIERR_FILEOPEN;
    // Checks the size again on the bytes actually read, as the file may have grown since it was
    // asked.
    return ReadVideoClip(bytes, clip);
}

HRESULT WriteVideoClip(const std::filesystem::path& path, const VideoClip& clip) {
    // Computed before the sizes are checked, hence the clamp: a negative side would turn into a
    // huge size_t.
    const size_t pixels = size_t(std::max(clip.width, 0)) * size_t(std::max(clip.height, 0));
    if (clip.width <= 0 || clip.height <= 0 || clip.frames.empty())
        return AVIERR_BADPARAM;
    for (const auto& frame : clip.frames)
        if (frame.size() != pixels)
            return AVIERR_BADSIZE;
    BITMAPINFOHEADER format{};
    format.biSize = sizeof format;
    format.biWidth = clip.width;
    // A positive height declares bottom-up rows, the order in which the loop below fills them.
    format.biHeight = clip.height;
    format.biPlanes = 1;
    format.biBitCount = 24;
    format.biCompression = BI_RGB;
    const DWORD rowBytes = DibRowSize(clip.width, 24);
    format.biSizeImage = rowBytes * DWORD(clip.height);

    PAVIFILE file = nullptr;
    HRESULT result = AVIFileOpenW(&file, path.wstring().c_str(), OF_WRITE | OF_CREATE, nullptr);
    if (FAILED(result))
        return result;
    AVISTREAMINFOW info{};
    info.fccType = streamtypeVIDEO;
    info.fccHandler = comptypeDIB;
    // The frame rate is dwRate / dwScale: 40000 microseconds a frame give 1000000 / 40000 = 25
    // frames a second. The minimum of 1 keeps the divisor from being zero.
    info.dwScale = std::max<DWORD>(clip.microSecondsPerFrame, 1);
    info.dwRate = 1000000;
    info.dwSuggestedBufferSize = format.biSizeImage;
    info.rcFrame = RECT{0, 0, clip.width, clip.height};
    PAVISTREAM stream = nullptr;
    result = AVIFileCreateStreamW(file, &stream, &info);
    if (SUCCEEDED(result))
        result = AVIStreamSetFormat(stream, 0, &format, sizeof format);
    // One buffer serves every frame. It starts zeroed and only pixels are written, so any padding
    // at the row ends stays zero.
    std::vector<BYTE> bytes(format.biSizeImage);
    for (size_t n = 0; SUCCEEDED(result) && n < clip.frames.size(); ++n) {
        for (int32_t y = 0; y < clip.height; ++y) {
            // Rows bottom-up.
            const uint32_t* in = &clip.frames[n][size_t(clip.height - 1 - y) * size_t(clip.width)];
            BYTE* out = &bytes[size_t(y) * rowBytes];
            for (int32_t x = 0; x < clip.width; ++x) {
                // Blue, green, red, with the top byte dropped: 0xFF112233 is stored as 33 22 11.
                out[3 * x] = BYTE(in[x]);
                out[3 * x + 1] = BYTE(in[x] >> 8);
                out[3 * x + 2] = BYTE(in[x] >> 16);
            }
        }
        // A start of -1 appends the frame after the last one written.
        result = AVIStreamWrite(stream, -1, 1, bytes.data(), LONG(bytes.size()), AVIIF_KEYFRAME, nullptr,
                                nullptr);
    }
    // Writing is finished only if every frame went in; after a failure the code goes straight to
    // the releases.
    if (SUCCEEDED(result))
        result = AVIFileEndWriting(file);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
    return result;
}

} // namespace platform::avi
