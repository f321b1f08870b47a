/*
 * Identifies a degree of freedom by a kind, a code of one or two characters packed into 32 bits. A
 * fixed table links each known code with a display name, a related kind and a store identifier,
 * and the static lookups search it from the top. An object may hold a kind that the table lacks,
 * since SetFromCode does not consult it; IsValidObject tells such kinds apart.
 */
#include "imagemodel/NDDegreeOfFreedom.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <array>

namespace {

struct SKindEntry {
    const wchar_t* code;
    const wchar_t* name;
    const wchar_t* related;
    int32_t dimensionId; // 0: not in the store's map
};

// A one-character code takes its terminator as the second character, so that half is 0. An empty
// code returns before anything past its end is read.
constexpr uint32_t PackCode(const wchar_t* code) {
    return code[0] == 0 ? 0 : NDKind::Pack(code[0], code[1]);
}

// Order counts where names repeat: "Intensity" stands in four rows and FromName yields the first,
// I. Codes differ by case, x and X being separate kinds.
constexpr std::array<SKindEntry, 32> kKinds{{
    {L"x", L"X", L"Nx", 1},
    {L"y", L"Y", L"Ny", 2},
    {L"z", L"Z", L"Nz", 3},
    {L"t", L"t", L"Nt", 4},
    {L"ch", L"Channel", L"Nc", 0},
    {L"la", L"Wavelength", L"Nl", 5},
    {L"rt", L"Rotation", L"Nr", 0},
    {L"X", L"X (Coarse Actor)", L"NX", 0},
    {L"Y", L"Y (Coarse Actor)", L"NX", 0},
    {L"Z", L"Z (Coarse Actor)", L"NX", 0},
    {L"U", L"User Parameter (1)", L"", 0},
    {L"U1", L"User Parameter (2)", L"", 0},
    {L"U2", L"User Parameter (3)", L"", 0},
    {L"A0", L"Angle", L"NA", 6},
    {L"I", L"Intensity", L"", 1},
    {L"I1", L"Intensity", L"", 0},
    {L"I2", L"Intensity", L"", 0},
    {L"I3", L"Intensity", L"", 0},
    {L"f", L"Frequency", L"", 0},
    {L"No", L"Numbers", L"No", 0},
    {L"Nx", L"Logical X", L"", 0},
    {L"Ny", L"Logical Y", L"", 0},
    {L"Nz", L"Logical Z", L"", 0},
    {L"Nt", L"Logical t", L"", 7},
    {L"Nc", L"Logical Intensity", L"", 0},
    {L"Nl", L"Logical Lambda", L"", 0},
    {L"Nr", L"Logical Rotation", L"", 0},
    {L"NX", L"", L"", 0},
    {L"NY", L"", L"", 0},
    {L"NZ", L"", L"", 0},
    {L"NA", L"", L"", 0},
    {L"NT", L"Logical t2", L"", 8},
}};

const SKindEntry* FindKind(uint32_t kind) {
    if (kind == NDKind::Undefined)
        return nullptr;
    for (const SKindEntry& entry : kKinds)
        if (PackCode(entry.code) == kind)
            return &entry;
    return nullptr;
}

} // namespace

bool CNDDegreeOfFreedom::IsValidObject() const {
    return m_kind == NDKind::Undefined || FindKind(m_kind) != nullptr;
}

CString CNDDegreeOfFreedom::GetCode() const {
    // The first character lies in the lower half. An upper half of 0 adds nothing, so x comes back
    // as one character and ch as two.
    CString code;
    if (const wchar_t low = wchar_t(m_kind & 0xFFFF))
        code += low;
    if (const wchar_t high = wchar_t(m_kind >> 16))
        code += high;
    return code;
}

bool CNDDegreeOfFreedom::SetFromCode(const CString& code) {
    // Characters after the second are dropped: "chan" is stored as ch, whereas FromCode compares
    // the whole text and answers Undefined.
    const wchar_t first = code.GetLength() > 0 ? code[0] : 0;
    const wchar_t second = code.GetLength() > 1 ? code[1] : 0;
    m_kind = NDKind::Pack(wchar_t(first & 0xFFFF), wchar_t(second & 0xFFFF));
    return true;
}

uint32_t CNDDegreeOfFreedom::FromCode(const CString& code) {
    for (const SKindEntry& entry : kKinds)
        if (code == entry.code)
            return PackCode(entry.code);
    return NDKind::Undefined;
}

CString CNDDegreeOfFreedom::GetName(uint32_t kind) {
    const SKindEntry* entry = FindKind(kind);
    return entry ? CString(entry->name) : CString();
}

uint32_t CNDDegreeOfFreedom::FromName(const CString& name) {
    // Some rows have an empty name, which an empty argument would otherwise match.
    for (const SKindEntry& entry : kKinds)
        if (!name.IsEmpty() && name == entry.name)
            return PackCode(entry.code);
    return NDKind::Undefined;
}

uint32_t CNDDegreeOfFreedom::GetRelatedKind(uint32_t kind) {
    const SKindEntry* entry = FindKind(kind);
    // A known kind whose related code is empty yields 0 from PackCode.
    return entry ? PackCode(entry->related) : NDKind::Undefined;
}

bool CNDDegreeOfFreedom::AssertValid() const {
    // The failure leaves as an exception, so the method never returns false.
    if (!IsValidChecked(this))
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Internal Error (LLASSERT)",
                                                                          L"NDAbstractDimension", 162));
    return true;
}

std::optional<int32_t> CNDDegreeOfFreedom::FindDimensionIdentifier(uint32_t kind) {
    const SKindEntry* entry = FindKind(kind);
    // Unknown kinds and known ones without an identifier get the same answer.
    if (!entry || entry->dimensionId == 0)
        return std::nullopt;
    return entry->dimensionId;
}
