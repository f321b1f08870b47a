#include "platform/classlib/VariantArchive.h"

#include "platform/com/OleVariant.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kReadStep = 0x10000;

} // namespace

std::vector<BYTE> ReadArchiveBytes(CArchive& archive, DWORD size) {
    std::vector<BYTE> bytes;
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
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
        break;
    case VT_BOOL:
        archive << WORD(value.boolVal);
        break;
    case VT_I1:
    case VT_UI1:
        archive << value.bVal;
        break;
    case VT_I2:
    case VT_UI2:
        archive << WORD(value.uiVal);
        break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        archive << value.lVal;
        break;
    case VT_I8:
    case VT_UI8:
        archive << value.llVal;
        break;
    case VT_R4:
        archive << value.fltVal;
        break;
    case VT_R8:
    case VT_DATE:
        archive << value.dblVal;
        break;
    case VT_CY:
        archive << value.cyVal.int64;
        break;
    case VT_DECIMAL:
        archive << value.decVal.scale << value.decVal.sign << value.decVal.Hi32 << value.decVal.Lo64;
        break;
    case VT_BSTR: {
        const DWORD bytes = SysStringByteLen(value.bstrVal);
        archive << bytes;
        if (bytes > 0)
            archive.Write(value.bstrVal, bytes);
        break;
    }
    default:
        throw CArchiveException(CArchiveException::genericException, "variant type cannot be archived");
    }
}

void LoadVariant(CArchive& archive, VARIANT& value) {
    VariantClear(&value);
    WORD type = 0;
    archive >> type;
    VARIANT loaded;
    VariantInit(&loaded);
    loaded.vt = type;
    switch (type) {
    case VT_EMPTY:
    case VT_NULL:
        break;
    case VT_BOOL:
    case VT_I2:
    case VT_UI2: {
        WORD word = 0;
        archive >> word;
        loaded.uiVal = word;
        break;
    }
    case VT_I1:
    case VT_UI1:
        archive >> loaded.bVal;
        break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        archive >> loaded.lVal;
        break;
    case VT_I8:
    case VT_UI8:
        archive >> loaded.llVal;
        break;
    case VT_R4:
        archive >> loaded.fltVal;
        break;
    case VT_R8:
    case VT_DATE:
        archive >> loaded.dblVal;
        break;
    case VT_CY:
        archive >> loaded.cyVal.int64;
        break;
    case VT_DECIMAL: {
        archive >> loaded.decVal.scale >> loaded.decVal.sign >> loaded.decVal.Hi32 >> loaded.decVal.Lo64;
        if (loaded.decVal.scale > DECIMAL_MAX_SCALE || (loaded.decVal.sign & ~DECIMAL_NEG))
            throw CArchiveException(CArchiveException::genericException, "decimal out of range");
        break;
    }
    case VT_BSTR: {
        DWORD bytes = 0;
        archive >> bytes;
        if (bytes % 2 != 0)
            throw CArchiveException(CArchiveException::genericException, "odd string length");
        const std::vector<BYTE> units = ReadArchiveBytes(archive, bytes);
        std::u16string text(bytes / 2, u'\0');
        if (bytes > 0)
            std::memcpy(text.data(), units.data(), bytes);
        loaded.bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
        if (!loaded.bstrVal)
            throw std::bad_alloc();
        break;
    }
    default:
        throw CArchiveException(CArchiveException::badClass, "variant type");
    }
    value = loaded;
}
