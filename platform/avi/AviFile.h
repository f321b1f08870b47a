#pragma once
// Writing AVI movies behind the calls of the platform's AVI file interface: a RIFF 'AVI ' file of video
// streams holding uncompressed DIB frames, with its 'idx1' index. Nothing is read back, and the only
// compression on offer is none (full frames).

#include "platform/DibHeader.h"
#include "platform/wintypes.h"

#include <functional>

using FOURCC = DWORD;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
    return FOURCC(BYTE(a)) | (FOURCC(BYTE(b)) << 8) | (FOURCC(BYTE(c)) << 16) | (FOURCC(BYTE(d)) << 24);
}

constexpr FOURCC streamtypeVIDEO = mmioFOURCC('v', 'i', 'd', 's');
constexpr FOURCC ICTYPE_VIDEO = mmioFOURCC('v', 'i', 'd', 'c');
// The handler of full, uncompressed frames.
constexpr FOURCC comptypeDIB = mmioFOURCC('D', 'I', 'B', ' ');

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_CREATE = 0x1000;

constexpr DWORD AVIIF_KEYFRAME = 0x10;
constexpr DWORD AVIF_HASINDEX = 0x10;

constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_UNSUPPORTED = HRESULT(0x80044065);
constexpr HRESULT AVIERR_BADFORMAT = HRESULT(0x80044066);
constexpr HRESULT AVIERR_MEMORY = HRESULT(0x80044067);
constexpr HRESULT AVIERR_BADPARAM = HRESULT(0x8004406A);
constexpr HRESULT AVIERR_BADSIZE = HRESULT(0x8004406B);
constexpr HRESULT AVIERR_BADHANDLE = HRESULT(0x8004406C);
constexpr HRESULT AVIERR_FILEWRITE = HRESULT(0x8004406E);
constexpr HRESULT AVIERR_FILEOPEN = HRESULT(0x8004406F);
constexpr HRESULT AVIERR_NOCOMPRESSOR = HRESULT(0x80044071);
constexpr HRESULT AVIERR_READONLY = HRESULT(0x80044072);
constexpr HRESULT AVIERR_USERABORT = HRESULT(0x800440C6);

struct AVISTREAMINFOW {
    FOURCC fccType;
    FOURCC fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;
    DWORD dwRate; // samples per second = dwRate / dwScale
    DWORD dwStart;
    DWORD dwLength;
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize;
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    WCHAR szName[64];
};

struct AVICOMPRESSOPTIONS {
    FOURCC fccType;
    FOURCC fccHandler;
    DWORD dwKeyFrameEvery;
    DWORD dwQuality;
    DWORD dwBytesPerSecond;
    DWORD dwFlags;
    void* lpFormat;
    DWORD cbFormat;
    void* lpParms;
    DWORD cbParms;
    DWORD dwInterleaveEvery;
};
using LPAVICOMPRESSOPTIONS = AVICOMPRESSOPTIONS*;

struct AviFileObject;
struct AviStreamObject;
using PAVIFILE = AviFileObject*;
using PAVISTREAM = AviStreamObject*;

// The version of the interface in the high word: 1.10.
DWORD VideoForWindowsVersion();
// Kept for the callers' symmetry; the writer needs no set-up.
void AVIFileInit();
void AVIFileExit();

// Creates (or empties) the file for writing: the mode must hold OF_WRITE and OF_CREATE. The handler
// must be null.
HRESULT AVIFileOpenW(PAVIFILE* file, const wchar_t* path, UINT mode, const GUID* handler);
// A new video stream of the file; its rate and scale must not be 0. Streams are only added before the
// first sample is written.
HRESULT AVIFileCreateStreamW(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFOW* info);
// Lets the user choose the compression of each stream through the installed chooser; FALSE when the
// choice was cancelled. The owner window is not used.
BOOL AVISaveOptions(void* owner, UINT flags, int streamCount, PAVISTREAM* streams,
                    LPAVICOMPRESSOPTIONS* options);
// A stream that writes through the source with the chosen compression: none (handler 0 or 'DIB ').
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS* options,
                                const GUID* handler);
// The stream's format: a BITMAPINFOHEADER of 8, 16, 24 or 32 bits without compression, then its palette.
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, const void* format, LONG size);
// Appends frames: start is the stream's length (or -1), bytes the frames' image size × samples.
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* buffer, LONG bytes,
                       DWORD flags, LONG* samplesWritten, LONG* bytesWritten);
// Each release returns the references left; the file is completed when its last reference goes.
ULONG AVIStreamRelease(PAVISTREAM stream);
ULONG AVIFileRelease(PAVIFILE file);
// Completes the file now (headers, index) and says whether that worked: a release cannot tell. Later
// writes are refused.
HRESULT AVIFileEndWriting(PAVIFILE file);

namespace platform::avi {

// What the user chose, given the stream it is for; false for a cancelled choice.
using CompressionChooser = std::function<bool(PAVISTREAM stream, AVICOMPRESSOPTIONS& options)>;

// Installs the chooser of AVISaveOptions and returns the previous one; an empty chooser restores the
// default, which takes full frames without asking, there being no other choice.
CompressionChooser SetCompressionChooser(CompressionChooser chooser);

} // namespace platform::avi
