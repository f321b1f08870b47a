/*
 * Converts between wide text and the bytes on the wire, one byte per character in both directions,
 * and builds the range error without throwing it, which is left to the caller.
 */
#include "drivers/transport/TransportText.h"

#include "foundation/LMessageManager.h"

std::vector<BYTE> SingleByteText(const CString& text) {
    std::vector<BYTE> bytes;
    bytes.reserve(size_t(text.GetLength()));
    // Only the low byte survives: U+00B5 goes out as B5, but U+03BC becomes BC. No terminator is
    // appended.
    for (const wchar_t character : text.Str())
        bytes.push_back(BYTE(character & 0xFF));
    return bytes;
}

CString TextUpToZero(const BYTE* bytes, size_t size) {
    std::wstring text;
    for (size_t i = 0; i < size && bytes[i] != 0; ++i)
        text += wchar_t(bytes[i]);
    return CString(std::move(text));
}

CLMessageBase* OutOfRangeError(const wchar_t* unit, int line, const CString& device, const wchar_t* quantity,
                               LONG value, LONG most) {
    return CLMessageManager::GetInstance()
        ->AddErrorGeneral(E_VAL_OUTOFRANGE, unit, line)
        ->AddParam(device)
        ->AddParam(quantity)
        ->AddParamInt(value)
        ->AddParamInt(0)
        ->AddParamInt(most);
}
