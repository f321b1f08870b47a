/*
 * Reads and appends the named records of a scanner setting. The typed readers go through ReadAs to
 * Read, which looks the record up, converts it and logs a value that does not convert. They assign
 * their output only after a successful conversion, so a caller can preset a default and ignore the
 * answer.
 */
#include "scanning/core/ScannerSettingValues.h"

#include "foundation/LMessageManager.h"

namespace scanner_setting_values {

namespace {

const wchar_t* const kSource = L"ScannerSetting";

const wchar_t* TypeName(VARTYPE type) {
    switch (type) {
    case VT_I4:
        return L"I4";
    case VT_UI1:
        return L"UI1";
    case VT_R8:
        return L"R8";
    case VT_BSTR:
        return L"BSTR";
    case VT_BOOL:
        return L"BOOL";
    default:
        return L"another type";
    }
}

} // namespace

bool Read(const CScannerSetting& setting, const CString& identifier, VARTYPE type, CLVariant& value) {
    VARIANT stored;
    VariantInit(&stored);
    DWORD data = 0;
    const bool found = setting.GetValue(identifier, stored, data);
    // Made before stored is cleared, because the conversion below still needs the value; clearing
    // at this point covers every return.
    const CLVariant record(stored);
    VariantClear(&stored);
    // An absent record is an ordinary case and leaves no log entry, unlike a failed conversion.
    if (!found)
        return false;
    if (FAILED(value.ChangeType(type, &record))) {
        CString text;
        text.Format(L"The scanner setting record \"%s\" is skipped: its value is no %s.",
                    identifier.GetString(), TypeName(type));
        CLMessageManager::GetInstance()->AddGenericError(text, kSource, __LINE__);
        return false;
    }
    return true;
}

namespace {

// The record converted to the type, then taken out of the variant.
template <typename Value, typename Take>
bool ReadAs(const CScannerSetting& setting, const CString& identifier, VARTYPE type, Value& value,
            Take take) {
    // Converting into a local keeps the caller's value intact on failure: a LONG preset to -3 is
    // still -3 after reading the text "twelve".
    CLVariant converted;
    if (!Read(setting, identifier, type, converted))
        return false;
    value = take(converted);
    return true;
}

} // namespace

bool ReadLong(const CScannerSetting& setting, const CString& identifier, LONG& value) {
    return ReadAs(setting, identifier, VT_I4, value, [](const CLVariant& v) { return LONG(v.lVal); });
}

bool ReadDouble(const CScannerSetting& setting, const CString& identifier, double& value) {
    return ReadAs(setting, identifier, VT_R8, value, [](const CLVariant& v) { return v.dblVal; });
}

bool ReadString(const CScannerSetting& setting, const CString& identifier, CString& value) {
    return ReadAs(setting, identifier, VT_BSTR, value, [](const CLVariant& v) { return v.GetAsString(); });
}

bool ReadByteFlag(const CScannerSetting& setting, const CString& identifier, bool& value) {
    // Compares with exactly 1, so a stored byte 2 reads as off; ReadBool instead takes everything
    // but VARIANT_FALSE as on.
    return ReadAs(setting, identifier, VT_UI1, value, [](const CLVariant& v) { return v.bVal == 1; });
}

bool ReadBool(const CScannerSetting& setting, const CString& identifier, bool& value) {
    return ReadAs(setting, identifier, VT_BOOL, value,
                  [](const CLVariant& v) { return v.boolVal != VARIANT_FALSE; });
}

void Add(CScannerSetting& setting, const CString& identifier, const CString& description,
         const VARIANT& value, const CString& unit) {
    CScannerSettingRecord record;
    record.Set(identifier, value, 0, unit, description);
    setting.AddRecord(record);
}

} // namespace scanner_setting_values
