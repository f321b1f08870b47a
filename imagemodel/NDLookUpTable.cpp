/*
 * Stores a look-up table as a one-dimensional image whose samples are the entries. SetEntryCount
 * or SetIndexRange lays out the memory through Resize, and the fill methods then change colours
 * inside WithEntries, which opens the memory for one job under the image lock. Single colours are
 * read through a separate access that Resize keeps open, so any change of the data must go through
 * the same release and reopening.
 */
#include "imagemodel/NDLookUpTable.h"

#include "foundation/LMessageManager.h"
#include "imagemodel/NDColourSchemes.h"

namespace {

constexpr int32_t kColourKind = 40;
constexpr int32_t kSingleValueKind = 10;

void Check(bool condition, int32_t line) {
    CheckLUT(condition, L"NDLookUpTable", line);
}

} // namespace

// The failure is registered with the message manager and thrown as the error it returns; source
// and line only label the report.
void CheckLUT(bool condition, const wchar_t* source, int32_t line) {
    if (!condition)
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddGenericError(L"Internal Error (LLASSERT)", source, line));
}

// Creates the single dimension that Resize and WithEntries insist on.
CNDLookUpTable::CNDLookUpTable() {
    SetNameAndComment(L"LUT", L"");
    CNDDimensionSingle index;
    index.GetDegreeOfFreedom().SetKind(NDKind::Intensity);
    AddDimension(index, 0);
}

std::unique_ptr<CNDAImage> CNDLookUpTable::CreateEmpty() const {
    return std::make_unique<CNDLookUpTable>();
}

void CNDLookUpTable::SetEntryCount(uint32_t n) {
    Resize(n, 8, 4, kColourKind, 831);
}

// Position of the highest set bit from 16 down: 256 gives 8, 65536 gives 16, and both 1 and 0 give
// 0.
int32_t CNDLookUpTable::IndexBits(uint32_t n) {
    for (int32_t bit = 16; bit >= 0; --bit)
        if ((n >> bit) & 1u)
            return bit;
    return 0;
}

void CNDLookUpTable::SetIndexRange(uint32_t n) {
    Resize(n, IndexBits(n), GetIndexEntryBytes(n), kSingleValueKind, 863);
}

// Serves colour and index tables alike. The value assertLine is merely the number that a failed
// dimension check reports.
void CNDLookUpTable::Resize(uint32_t n, int32_t bits, int32_t bytes, int32_t kind, int32_t assertLine) {
    KetraVessamo::CThreadLock lock(GetImageLock());
    Check(GetDimensionCount() == 1, assertLine);
    CNDImageDescription& description = *GetDescription();
    CNDDimensionSingle& dimension = *description.GetDimension(0);
    // Must be worked out before the description is changed, since afterwards the sizes would match
    // in every case. When it holds, the present data and its contents are kept.
    const bool fits = HasData() && description.GetBytesPerSample() == bytes && dimension.GetSize() == n;
    description.SetBitsPerSample(bits);
    description.SetBytesPerSample(bytes);
    description.GetSampleDescription().SetKind(kind);
    dimension.SetSize(n);
    // The held access refers to the old data, so it is let go before that data can be released,
    // and opened again at the end.
    m_heldAccess.reset();
    // Data of another size cannot be kept: the entries would run past its end.
    if (!fits) {
        ReleaseData();
        CreateData();
    }
    m_heldAccess.reset(GetDataPointer(KetraVessamo::VeskFlushNone));
}

uint32_t CNDLookUpTable::GetEntryCount() const {
    CNDDimensionSingle dimension;
    return GetDimension(0, dimension) ? dimension.GetSize() : 0;
}

bool CNDLookUpTable::GetEntryRGB(uint32_t index, BYTE& red, BYTE& green, BYTE& blue) const {
    KetraVessamo::CThreadLock lock(GetImageLock());
    // Computed in 64 bits so that a large index cannot wrap around. With 1024 bytes held, index
    // 255 needs exactly 1024 and passes.
    if (GetDimensionCount() != 1 || index >= GetEntryCount() || !m_heldAccess ||
        (uint64_t(index) + 1) * 4 > m_heldAccess->GetSize())
        return false;
    const CNDLUTEntries entries(m_heldAccess->GetMemoryPtr(), index + 1);
    entries.GetRGB(index, red, green, blue);
    return true;
}

// Lock and access last until the job returns, so the job must not keep the entries or pointers
// into them. A wrong dimension count, missing memory or fewer than four bytes per entry raises an
// error before the job starts.
void CNDLookUpTable::WithEntries(KetraVessamo::EVeskMemoryFlushMode mode,
                                 const std::function<void(CNDLUTEntries&)>& job) {
    KetraVessamo::CThreadLock lock(GetImageLock());
    Check(GetDimensionCount() == 1, __LINE__);
    const uint32_t n = GetEntryCount();
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(GetDataPointer(mode));
    Check(access && access->GetMemoryPtr() && uint64_t(n) * 4 <= access->GetSize(), __LINE__);
    CNDLUTEntries entries(access->GetMemoryPtr(), n);
    job(entries);
}

// An identifier out of range returns false and leaves the entries alone.
bool CNDLookUpTable::FillScheme(int32_t id) {
    if (id < 0 || id >= NDColourScheme::Count)
        return false;
    // The glow table has always been written back at once; the others stay in the mapping.
    const auto mode = id == NDColourScheme::Glow ? KetraVessamo::VeskFlushSync : KetraVessamo::VeskFlushNone;
    WithEntries(mode, [id](CNDLUTEntries& entries) { entries.FillScheme(id); });
    return true;
}

void CNDLookUpTable::Invert() {
    // Held over both steps, so that other threads taking this lock do not find reversed colours
    // under the old name. WithEntries locks again on the same thread, so the lock has to allow
    // nesting.
    KetraVessamo::CThreadLock lock(GetImageLock());
    WithEntries(KetraVessamo::VeskFlushNone, [](CNDLUTEntries& entries) { entries.Reverse(); });
    // The name grows with each call: inverting "Red" twice restores the colours but leaves
    // "Inv(Inv(Red))".
    SetNameAndComment(L"Inv(" + GetName() + L")", L"");
}

// The named fills from here on pass a fixed scheme and drop FillScheme's result; errors from
// WithEntries still reach the caller. They change colours only, not the table's name.
void CNDLookUpTable::FillGreen() {
    FillScheme(NDColourScheme::Green);
}
void CNDLookUpTable::FillRed() {
    FillScheme(NDColourScheme::Red);
}
void CNDLookUpTable::FillBlue() {
    FillScheme(NDColourScheme::Blue);
}
void CNDLookUpTable::FillGray() {
    FillScheme(NDColourScheme::Gray);
}
void CNDLookUpTable::FillPColor2() {
    FillScheme(NDColourScheme::PColor2);
}
void CNDLookUpTable::FillPColor3() {
    FillScheme(NDColourScheme::PColor3);
}
// The one named fill that is flushed synchronously, through the mode FillScheme picks.
void CNDLookUpTable::FillGlow() {
    FillScheme(NDColourScheme::Glow);
}
void CNDLookUpTable::FillGlowOver() {
    FillScheme(NDColourScheme::GlowOver);
}
void CNDLookUpTable::FillGlowUnder() {
    FillScheme(NDColourScheme::GlowUnder);
}
void CNDLookUpTable::FillGlowOverUnder() {
    FillScheme(NDColourScheme::GlowOverUnder);
}
void CNDLookUpTable::FillPColor5() {
    FillScheme(NDColourScheme::PColor5);
}
void CNDLookUpTable::FillRB() {
    FillScheme(NDColourScheme::RB);
}
void CNDLookUpTable::FillPColor6() {
    FillScheme(NDColourScheme::PColor6);
}
void CNDLookUpTable::FillPColor4() {
    FillScheme(NDColourScheme::PColor4);
}
void CNDLookUpTable::FillPColor1() {
    FillScheme(NDColourScheme::PColor1);
}
void CNDLookUpTable::FillCyan() {
    FillScheme(NDColourScheme::Cyan);
}
void CNDLookUpTable::FillMagenta() {
    FillScheme(NDColourScheme::Magenta);
}
void CNDLookUpTable::FillYellow() {
    FillScheme(NDColourScheme::Yellow);
}
void CNDLookUpTable::FillGeoSea() {
    FillScheme(NDColourScheme::GeoSea);
}
void CNDLookUpTable::FillGeoLand() {
    FillScheme(NDColourScheme::GeoLand);
}
void CNDLookUpTable::FillGeoLandSea() {
    FillScheme(NDColourScheme::GeoLandSea);
}
void CNDLookUpTable::FillPColor7() {
    FillScheme(NDColourScheme::PColor7);
}
