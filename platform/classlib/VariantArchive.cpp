/*
 * Writes a variant as its type word followed by a value whose form depends on that type, and reads
 * it back the same way. StoreVariant and LoadVariant choose between decimals, strings, the two
 * valueless types and values held in the variant itself, which go through StoreFixed and LoadFixed
 * by width. Both sides must make the same choices in the same order, because nothing but the type
 * word tells the reader what follows.
 */
#include "platform/classlib/VariantArchive.h"

#include "platform/com/OleVariant.h"
#include "platform/com/ValueSize.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kReadStep = 0x10000;

// The width of a value held in the variant itself; 0 for strings, objects, decimals and other types.
ULONG FixedWidth(VARTYPE type) {
    // Width 0 keeps pointers from being archived as raw bits; strings and decimals have branches
    // of their own in StoreVariant and LoadVariant.
    if (type == VT_BSTR || type == VT_DISPATCH || type == VT_UNKNOWN || type == VT_VARIANT ||
        type == VT_DECIMAL)
        return 0;
    return platform::com::ValueSize(type);
}

void StoreFixed(CArchive& archive, const VARIANT& value) {
    // The members of the union share storage, so the unsigned member of the same width carries the
    // bits of any type: a double goes out unchanged through ullVal.
    switch (FixedWidth(value.vt)) {
    case 1:
        archive << value.bVal;
        break;
    case 2:
        archive << WORD(value.uiVal);
        break;
    case 4:
        archive << DWORD(value.ulVal);
        break;
    case 8:
        archive << value.ullVal;
        break;
    default:
        throw CArchiveException(CArchiveException::genericException, "variant type cannot be archived");
    }
}

void LoadFixed(CArchive& archive, VARIANT& value) {
    switch (FixedWidth(value.vt)) {
    case 1:
        archive >> value.bVal;
        break;
    case 2: {
        WORD word = 0;
        archive >> word;
        value.uiVal = word;
        break;
    }
    case 4: {
        DWORD word = 0;
        archive >> word;
        value.ulVal = word;
        break;
    }
    case 8:
        archive >> value.ullVal;
        break;
    default:
        throw CArchiveException(CArchiveException::badClass, "variant type");
    }
}

void LoadDecimal(CArchive& archive, DECIMAL& decimal) {
    archive >> decimal.scale >> decimal.sign >> decimal.Hi32 >> decimal.Lo64;
    // In the sign byte no bit other than DECIMAL_NEG may be set.
    if (decimal.scale > DECIMAL_MAX_SCALE || (decimal.sign & ~DECIMAL_NEG))
        throw CArchiveException(CArchiveException::genericException, "decimal out of range");
}

BSTR LoadString(CArchive& archive) {
    DWORD bytes = 0;
    archive >> bytes;
    if (bytes % 2 != 0)
        throw CArchiveException(CArchiveException::genericException, "odd string length");
    const std::vector<BYTE> units = ReadArchiveBytes(archive, bytes);
    std::u16string text(bytes / 2, u'\0');
    // The data pointer of an empty vector may be null, which memcpy must not be given.
    if (bytes > 0)
        std::memcpy(text.data(), units.data(), bytes);
    BSTR string = SysAllocStringLen(text.data(), UINT(text.size()));
    if (!string)
        throw std::bad_alloc();
    return string;
}

} // namespace

std::vector<BYTE> ReadArchiveBytes(CArchive& archive, DWORD size) {
    std::vector<BYTE> bytes;
    // A size of 150000 is read in steps of 65536, 65536 and 18928 bytes; a size of 0 reads
    // nothing.
    while (bytes.size() < size) {
        const size_t offset = bytes.size();
        const DWORD step = std::min<DWORD>(kReadStep, DWORD(size - offset));
        bytes.resize(offset + step);
        if (archive.Read(bytes.data() + offset, step) != step)
            throw CArchiveException(CArchiveException::endOfFile, "variant or block bytes");
    }
    return bytes;
}

void StoreVariant(CArchive& archive, const VARIANT& source) {
    COleVariant value;
    if (FAILED(VariantCopyInd(&value, &source)))
        throw CArchiveException(CArchiveException::genericException, "variant reference");
    archive << WORD(value.vt);
    if (value.vt == VT_DECIMAL) {
        archive << value.decVal.scale << value.decVal.sign << value.decVal.Hi32 << value.decVal.Lo64;
    } else if (value.vt == VT_BSTR) {
        // A null string also has byte length 0, so it is stored like an empty one and comes back
        // as an empty, non-null string.
        const DWORD bytes = SysStringByteLen(value.bstrVal);
        archive << bytes;
        if (bytes > 0)
            archive.Write(value.bstrVal, bytes);
    } else if (value.vt != VT_EMPTY && value.vt != VT_NULL) {
        StoreFixed(archive, value);
    }
}

void LoadVariant(CArchive& archive, VARIANT& value) {
    // VariantClear looks at the old type, so the caller must pass an initialised variant.
    VariantClear(&value);
    WORD type = 0;
    archive >> type;
    VARIANT loaded;
    VariantInit(&loaded);
    loaded.vt = type;
    if (type == VT_DECIMAL)
        LoadDecimal(archive, loaded.decVal);
    else if (type == VT_BSTR)
        loaded.bstrVal = LoadString(archive);
    else if (type != VT_EMPTY && type != VT_NULL)
        LoadFixed(archive, loaded);
    // Assigning last is what leaves value empty after an exception. The plain copy hands the
    // string over to value, so loaded must not be cleared.
    value = loaded;
}
