/*
 * Loads a whole movie into memory and turns it into plain structs that tests can compare field by
 * field. The walk goes down from the RIFF header through the top-level chunks to the header lists,
 * the frames and the index, and one bounds check guards the reads on the way. The result owns
 * copies of its data, so it stays valid after the reader and the file are gone.
 */
#pragma once
// Reads a written AVI movie back for tests: walks its RIFF structure with every size checked against the
// file and gives the headers, the frame chunks of 'movi' and the 'idx1' index. Throws on a malformed file.

#include "platform/avi/AviFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace avitest {

// The members stand in file order and are filled in sequence from the first one, so neither their
// order nor their type may change. They cover the first 40 of the chunk's 56 bytes.
struct MainHeader {
    DWORD microSecPerFrame, maxBytesPerSec, paddingGranularity, flags, totalFrames, initialFrames, streams,
        suggestedBufferSize, width, height;
};

// Also in file order: 16 bytes up to 'language', eight DWORDs from 'initialFrames' on that are
// filled in sequence, and four 16-bit values, 56 bytes in all.
struct StreamHeader {
    FOURCC type, handler;
    DWORD flags;
    WORD priority, language;
    DWORD initialFrames, scale, rate, start, length, suggestedBufferSize, quality, sampleSize;
    int16_t frame[4];
};

// The format is kept as the raw body of 'strf', so that a test can check its length as well as its
// content.
struct Stream {
    StreamHeader header;
    std::vector<BYTE> format;
};

struct Chunk {
    FOURCC id;
    DWORD offset; // of its header, from the 'movi' type word, as the index counts
    std::vector<BYTE> data;
};

struct IndexEntry {
    FOURCC id;
    DWORD flags, offset, size;
};

// Both sizes are kept because the reader accepts bytes after the RIFF chunk. A missing 'movi' or
// 'idx1' doesn't throw either; it shows in 'topLevel'.
struct Movie {
    uint64_t fileSize = 0;
    DWORD riffSize = 0;
    MainHeader main{};
    std::vector<Stream> streams;
    std::vector<Chunk> chunks;
    std::vector<IndexEntry> index;
    // The top-level chunks after 'hdrl', in order ('LIST' for 'movi', then 'idx1').
    std::vector<FOURCC> topLevel;
};

// The first character is in the lowest byte: 0x62643030 gives "00db".
inline std::string FourccText(FOURCC code) {
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += char((code >> (8 * i)) & 0xFF);
    return text;
}

class Reader {
public:
    explicit Reader(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot open " + path.string());
        m_bytes.assign(std::istreambuf_iterator<char>(in), {});
    }

    Movie Read() {
        Movie movie;
        movie.fileSize = m_bytes.size();
        if (U32(0) != mmioFOURCC('R', 'I', 'F', 'F') || U32(8) != mmioFOURCC('A', 'V', 'I', ' '))
            throw std::runtime_error("not a RIFF AVI file");
        movie.riffSize = U32(4);
        const size_t end = Within(8, movie.riffSize);
        // The first chunk follows 'RIFF', the size and 'AVI ', 4 bytes each.
        size_t at = 12;
        bool headers = false;
        while (at < end) {
            const FOURCC id = U32(at);
            const size_t size = U32(at + 4);
            const size_t body = at + 8;
            Within(body, size);
            if (id == mmioFOURCC('L', 'I', 'S', 'T') && U32(body) == mmioFOURCC('h', 'd', 'r', 'l')) {
                ReadHeaderList(body + 4, body + size, movie);
                headers = true;
            } else {
                if (!headers)
                    throw std::runtime_error("chunk before 'hdrl'");
                movie.topLevel.push_back(id);
                if (id == mmioFOURCC('L', 'I', 'S', 'T') && U32(body) == mmioFOURCC('m', 'o', 'v', 'i'))
                    ReadMovieList(body, body + size, movie);
                else if (id == mmioFOURCC('i', 'd', 'x', '1'))
                    ReadIndex(body, size, movie);
            }
            // Chunks start at even offsets, and the pad byte is not part of the size: a body of 5
            // bytes moves on by 8 + 5 + 1 = 14.
            at = body + size + (size & 1);
        }
        return movie;
    }

private:
    // Returns the end of the range, so that a caller can check and compute it in one step.
    size_t Within(size_t at, size_t size) const {
        if (at + size > m_bytes.size())
            throw std::runtime_error("chunk beyond the end of the file");
        return at + size;
    }
    // Puts the value together from its bytes, lowest first, which works at any alignment and on
    // any host byte order.
    DWORD U32(size_t at) const {
        Within(at, 4);
        return DWORD(m_bytes[at]) | DWORD(m_bytes[at + 1]) << 8 | DWORD(m_bytes[at + 2]) << 16 |
               DWORD(m_bytes[at + 3]) << 24;
    }
    WORD U16(size_t at) const {
        Within(at, 2);
        return WORD(m_bytes[at] | m_bytes[at + 1] << 8);
    }
    std::vector<BYTE> Bytes(size_t at, size_t size) const {
        Within(at, size);
        return std::vector<BYTE>(m_bytes.begin() + long(at), m_bytes.begin() + long(at + size));
    }

    // Starts behind the 'hdrl' type word. Chunks of other kinds are skipped, and streams are added
    // in file order, so the position in the vector is the stream number.
    void ReadHeaderList(size_t at, size_t end, Movie& movie) {
        while (at < end) {
            const FOURCC id = U32(at);
            const size_t size = U32(at + 4);
            const size_t body = at + 8;
            Within(body, size);
            if (id == mmioFOURCC('a', 'v', 'i', 'h')) {
                if (size != 56)
                    throw std::runtime_error("'avih' of a wrong size");
                DWORD* fields = &movie.main.microSecPerFrame;
                for (size_t i = 0; i < 10; ++i)
                    fields[i] = U32(body + 4 * i);
            } else if (id == mmioFOURCC('L', 'I', 'S', 'T') && U32(body) == mmioFOURCC('s', 't', 'r', 'l')) {
                movie.streams.push_back(ReadStreamList(body + 4, body + size));
            }
            at = body + size + (size & 1);
        }
    }

    Stream ReadStreamList(size_t at, size_t end) const {
        Stream stream{};
        while (at < end) {
            const FOURCC id = U32(at);
            const size_t size = U32(at + 4);
            const size_t body = at + 8;
            Within(body, size);
            if (id == mmioFOURCC('s', 't', 'r', 'h')) {
                if (size != 56)
                    throw std::runtime_error("'strh' of a wrong size");
                StreamHeader& h = stream.header;
                h.type = U32(body);
                h.handler = U32(body + 4);
                h.flags = U32(body + 8);
                h.priority = U16(body + 12);
                h.language = U16(body + 14);
                DWORD* fields = &h.initialFrames;
                for (size_t i = 0; i < 8; ++i)
                    fields[i] = U32(body + 16 + 4 * i);
                // The rectangle holds signed 16-bit values, unlike the DWORDs before it, and
                // begins at byte 16 + 8 × 4 = 48.
                for (size_t i = 0; i < 4; ++i)
                    h.frame[i] = int16_t(U16(body + 48 + 2 * i));
            } else if (id == mmioFOURCC('s', 't', 'r', 'f')) {
                stream.format = Bytes(body, size);
            }
            at = body + size + (size & 1);
        }
        return stream;
    }

    // Takes the position of the type word itself, because index offsets count from there; the
    // first chunk therefore has offset 4. The list is read flat, so a nested list would appear as
    // one chunk.
    void ReadMovieList(size_t typeWord, size_t end, Movie& movie) const {
        size_t at = typeWord + 4;
        while (at < end) {
            const size_t size = U32(at + 4);
            movie.chunks.push_back(Chunk{U32(at), DWORD(at - typeWord), Bytes(at + 8, size)});
            at += 8 + size + (size & 1);
        }
    }

    void ReadIndex(size_t at, size_t size, Movie& movie) const {
        // An entry is four DWORDs, 16 bytes, so three frames need an index of 48. A remainder
        // means a cut entry.
        if (size % 16 != 0)
            throw std::runtime_error("'idx1' of a wrong size");
        for (size_t i = 0; i < size; i += 16)
            movie.index.push_back(
                IndexEntry{U32(at + i), U32(at + i + 4), U32(at + i + 8), U32(at + i + 12)});
    }

    std::vector<BYTE> m_bytes;
};

inline Movie ReadMovie(const std::filesystem::path& path) {
    return Reader(path).Read();
}

} // namespace avitest
