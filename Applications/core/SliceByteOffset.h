#pragma once
// Where the slice that a position subject selects starts in an image's samples.

#include <cstdint>

class CImageAnalyser;
class CLSubject;
class CString;

// The position subject's count of the code, held as an unsigned or signed 32-bit value; false when the
// subject has none.
bool ReadPositionCount(const CLSubject& position, const CString& code, int64_t& count);

// The position subject holds one count per dimension code (unsigned or signed 32-bit); codes the image
// lacks and its first two dimensions (the slice's own) count for nothing. False for an invalid image or a
// position outside its dimension.
bool GetSliceByteOffset(const CImageAnalyser& analyser, const CLSubject& position, uint64_t& byteOffset);
