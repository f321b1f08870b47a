/*
 * Translates between scheme names and identifiers, reads LUT text files and stores descriptions in
 * a binary stream. A description holds only names, path, sizes and flags; the colours stay in the
 * file until ReadColors fetches them into the caller's list. ReadHeader and ReadColors both take
 * the sizes from the file through ReadSizes, so they apply the same limits. Write and Read must
 * keep the same field order, and the interactor data takes no part in that stream.
 */
#include "imagemodel/NDLUTDescription.h"

#include "imagemodel/NDBlockText.h"
#include "numerics/core/Crc32.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <utility>

namespace {

// Both lookups search by content, so the order of the rows carries no meaning. The identifiers 0
// to 21 each occur once, which leaves 22 free for kNoBuiltInScheme.
constexpr std::array<std::pair<int32_t, const wchar_t*>, 22> kBuiltInSchemes{{
    {0, L"Green"},      {1, L"Red"},       {2, L"Blue"},       {11, L"R&B"},       {3, L"Gray"},
    {6, L"Glow"},       {7, L"Glow (O)"},  {8, L"Glow (U)"},   {9, L"Glow (O&U)"}, {14, L"P.Color 1"},
    {4, L"P.Color 2"},  {5, L"P.Color 3"}, {13, L"P.Color 4"}, {10, L"P.Color 5"}, {12, L"P.Color 6"},
    {21, L"P.Color 7"}, {15, L"Cyan"},     {16, L"Magenta"},   {17, L"Yellow"},    {20, L"Geo (L&S)"},
    {19, L"Geo (L)"},   {18, L"Geo (S)"},
}};

constexpr const wchar_t* kHeaderSection = L"LUTHeader";
// Profile buffers of the header keys, in characters.
constexpr DWORD kHeaderTextSize = 100;
// A writer keeps texts to 254 characters and their zero.
constexpr DWORD kMaxTextBytes = 510;
constexpr size_t kMaxColorLine = 255;

// The dimensions and entries that the SizeDim keys give; false when they are not a table.
bool ReadSizes(const std::filesystem::path& path, int32_t& dimensions, int32_t& entries) {
    dimensions = 0;
    // 64 bits keep the multiplication from overflowing: before each step the product is at most
    // 2^24, and the factor is below 2^31.
    int64_t product = 1;
    for (int i = 0; i < 3; ++i) {
        CString key;
        key.Format(L"SizeDim%d", i);
        // A result of -1 stands for an absent key, which is skipped and not counted. With
        // SizeDim0=256 and SizeDim2=4 alone, the table has two dimensions and 1024 entries.
        const int32_t size = platform::GetPrivateProfileInt(kHeaderSection, key, -1, path);
        if (size == -1)
            continue;
        if (size <= 0)
            return false;
        ++dimensions;
        product *= size;
        if (product > CNDLUTDescription::kMaxEntries)
            return false;
    }
    entries = int32_t(product);
    // Without any size key the product is still 1, so only the dimension count shows that there is
    // no table.
    return dimensions > 0;
}

// Feeds UTF-16 units, low byte first, so that the check value does not depend on the width of
// wchar_t.
void FeedText(CCrc32& crc, const CString& text) {
    for (const char16_t unit : text.ToUtf16()) {
        const BYTE bytes[2] = {BYTE(unit), BYTE(unit >> 8)};
        crc.Update(bytes, 2);
    }
}

void FeedWord(CCrc32& crc, uint32_t word) {
    const BYTE bytes[4] = {BYTE(word), BYTE(word >> 8), BYTE(word >> 16), BYTE(word >> 24)};
    crc.Update(bytes, 4);
}

// The casts matter: std::tolower is undefined for negative values, which a plain char above 127
// can have.
bool StartsWithNoCase(const std::string& line, const std::string& prefix) {
    if (line.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

} // namespace

CNDLUTDescription::CNDLUTDescription() = default;

// The base is built before Assign runs, because Assign tests this object's validity as well. If
// the source is invalid, the member defaults stay: one dimension and -1 entries.
CNDLUTDescription::CNDLUTDescription(const CNDLUTDescription& other) : CLValidObject<0>() {
    Assign(other);
}

// Defaulted here because the class body sees CLUTInteractorPersistentData only as a forward
// declaration, and unique_ptr needs the complete type to delete it.
CNDLUTDescription::~CNDLUTDescription() = default;

CNDLUTDescription CNDLUTDescription::FromName(const CString& name) {
    CNDLUTDescription description;
    description.SetName(name);
    return description;
}

// An identifier outside the table, kNoBuiltInScheme included, gives a description with an empty
// name.
CNDLUTDescription CNDLUTDescription::FromID(int32_t id) {
    return FromName(GetBuiltInName(id));
}

int32_t CNDLUTDescription::GetBuiltInID(const CString& name) {
    for (const auto& [id, scheme] : kBuiltInSchemes)
        if (name.CompareNoCase(scheme) == 0)
            return id;
    return kNoBuiltInScheme;
}

CString CNDLUTDescription::GetBuiltInName(int32_t id) {
    for (const auto& [schemeId, scheme] : kBuiltInSchemes)
        if (schemeId == id)
            return scheme;
    return CString();
}

void CNDLUTDescription::Assign(const CNDLUTDescription& other) {
    if (&other == this || !IsValid(this) || !IsValid(&other))
        return;
    m_name = other.m_name;
    m_description = other.m_description;
    m_filePath = other.m_filePath;
    m_dimensionCount = other.m_dimensionCount;
    m_entryCount = other.m_entryCount;
    m_inverted = other.m_inverted;
    // A deep copy: the two descriptions never share a record, and copying it runs Assign again for
    // its inner and outer tables.
    m_interactorData = other.m_interactorData
                           ? std::make_unique<CLUTInteractorPersistentData>(*other.m_interactorData)
                           : nullptr;
}

void CNDLUTDescription::SetName(const CString& text) {
    // The first comma decides, whatever follows it. "Red,Inverted" becomes the name "Red" with the
    // flag set, from which GetFullName builds the same text again.
    const int comma = text.Find(L',');
    if (comma >= 0) {
        m_name = text.Left(comma);
        m_inverted = true;
        return;
    }
    m_name = text;
}

void CNDLUTDescription::SetInteractorData(std::unique_ptr<CLUTInteractorPersistentData> data) {
    m_interactorData = std::move(data);
}

// Path, sizes and interactor data do not count here either, though GetCheckValue includes them;
// equal descriptions can therefore have different check values.
bool CNDLUTDescription::IsEqual(const CNDLUTDescription& other) const {
    return GetFullName() == other.GetFullName() && m_inverted == other.m_inverted;
}

uint32_t CNDLUTDescription::GetCheckValue() const {
    CCrc32 crc;
    FeedText(crc, m_name);
    FeedText(crc, m_description);
    FeedText(crc, m_filePath);
    FeedWord(crc, uint32_t(m_dimensionCount));
    FeedWord(crc, uint32_t(m_entryCount));
    const BYTE inverted = m_inverted ? 1 : 0;
    crc.Update(&inverted, 1);
    // The interactor state gets a checksum of its own that enters as a single word, with the inner
    // and outer tables contributing theirs by recursion. Its channel and range are left out, and
    // without interactor data nothing is fed.
    if (m_interactorData) {
        CCrc32 interactor;
        FeedWord(interactor, uint32_t(m_interactorData->enable));
        FeedWord(interactor, uint32_t(m_interactorData->windowStart));
        FeedWord(interactor, uint32_t(m_interactorData->windowEnd));
        FeedWord(interactor, m_interactorData->inner.GetCheckValue());
        FeedWord(interactor, m_interactorData->outer.GetCheckValue());
        FeedWord(crc, interactor.GetValue());
    }
    return crc.GetValue();
}

bool CNDLUTDescription::ReadHeader(const std::filesystem::path& path) {
    CString text;
    platform::GetPrivateProfileString(kHeaderSection, L"Name", L"", text, kHeaderTextSize, path);
    // Stored directly rather than through SetName, so a comma in the file's name stays part of it
    // and the inverted flag is not touched.
    m_name = text;
    platform::GetPrivateProfileString(kHeaderSection, L"Description", L"", text, kHeaderTextSize, path);
    m_description = text;
    m_filePath = CString(path.wstring());
    int32_t dimensions = 0;
    int32_t entries = 0;
    // Name, description and path are already replaced at this point; a false return protects only
    // the two sizes.
    if (!ReadSizes(path, dimensions, entries))
        return false;
    m_dimensionCount = dimensions;
    m_entryCount = entries;
    return true;
}

bool CNDLUTDescription::ReadColors(std::vector<uint32_t>& entries) const {
    entries.clear();
    int32_t dimensions = 0;
    int32_t count = 0;
    const std::filesystem::path path(m_filePath.Str());
    if (!ReadSizes(path, dimensions, count))
        return false;
    std::ifstream file(path);
    if (!file)
        return false;
    // Entries start as 0, so a file with fewer colour lines than its sizes promise yields black
    // for the rest and still succeeds.
    std::vector<uint32_t> table(size_t(count), 0);
    size_t filled = 0;
    bool inColors = false;
    std::string line;
    // The count is tested before a line is read, so surplus lines are ignored.
    while (filled < table.size() && std::getline(file, line)) {
        line.resize(std::min(line.size(), kMaxColorLine));
        // A line of blanks only finds no position, and erasing up to npos empties it.
        line.erase(0, line.find_first_not_of(" \t"));
        if (!inColors) {
            inColors = StartsWithNoCase(line, "[LUTColors]");
            continue;
        }
        // The next section header ends the colours.
        if (!line.empty() && line.front() == '[')
            break;
        int index = 0;
        int red = 0;
        int green = 0;
        int blue = 0;
        // Lines without four numbers, such as blank ones, are skipped without using up an entry.
        // The index is parsed but not used: "7 255 128 0" as the first colour line fills entry 0
        // with 0x00FF8000.
        if (std::sscanf(line.c_str(), "%d %d %d %d", &index, &red, &green, &blue) != 4)
            continue;
        table[filled++] =
            (uint32_t(red & 0xFF) << 16) | (uint32_t(green & 0xFF) << 8) | uint32_t(blue & 0xFF);
    }
    entries = std::move(table);
    return true;
}

// The limit counts UTF-16 units and the closing zero: 254 units make (254 + 1) * 2 = 510 bytes and
// pass, 255 make 512 and fail.
bool CNDLUTDescription::Write(CIODataBlockGenerator& generator) const {
    // What a reader could not take back is not written.
    for (const CString* text : {&m_description, &m_filePath, &m_name})
        if ((text->ToUtf16().size() + 1) * 2 > kMaxTextBytes)
            return false;
    return generator.WriteValue(kVersion) && generator.WriteValue(uint8_t(m_inverted ? 1 : 0)) &&
           generator.WriteText(m_description) && generator.WriteText(m_filePath) &&
           generator.WriteText(m_name) && generator.WriteValue(m_entryCount) &&
           generator.WriteValue(m_dimensionCount);
}

bool CNDLUTDescription::Read(CIODataBlockGenerator& generator) {
    // All fields go into locals first, so a stream that breaks off midway leaves the description
    // unchanged.
    uint8_t inverted = 0;
    CString description;
    CString path;
    CString name;
    int32_t entries = 0;
    int32_t dimensions = 0;
    if (!ReadVersion(generator, kVersion) || !generator.ReadValue(inverted) ||
        !generator.ReadText(description, kMaxTextBytes) || !generator.ReadText(path, kMaxTextBytes) ||
        !generator.ReadText(name, kMaxTextBytes) || !generator.ReadValue(entries) ||
        !generator.ReadValue(dimensions))
        return false;
    m_inverted = inverted != 0;
    m_description = description;
    m_filePath = path;
    m_name = name;
    m_entryCount = entries;
    m_dimensionCount = dimensions;
    return true;
}
