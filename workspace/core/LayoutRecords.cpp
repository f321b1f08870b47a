/*
 * Moves rectangles through an archive as four LONGs, steps over bytes, and turns a bad record into
 * a thrown CLErrorPtr.
 */
#include "workspace/core/LayoutRecords.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <vector>

void ThrowLayoutFormatError(const wchar_t* source, int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_UI_INVALIDPROFILE, source, line));
}

void SkipBytes(CArchive& archive, UINT bytes) {
    std::vector<BYTE> skipped(bytes);
    // A zero count reads nothing; a short read throws rather than leave later fields misaligned.
    if (bytes != 0 && archive.Read(skipped.data(), bytes) != bytes)
        throw CArchiveException(CArchiveException::endOfFile);
}

void WriteRect(CArchive& archive, const RECT& rect) {
    archive << LONG(rect.left) << LONG(rect.top) << LONG(rect.right) << LONG(rect.bottom);
}

RECT ReadRect(CArchive& archive) {
    LONG left = 0, top = 0, right = 0, bottom = 0;
    // The order must match WriteRect's.
    archive >> left >> top >> right >> bottom;
    return {left, top, right, bottom};
}
