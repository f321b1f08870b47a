#pragma once
// Names a colour look-up table: a built-in colour scheme, a LUT file of the program's "LUTs" folder,
// or a composite that a viewer's LUT interactor built from two other tables.

#include "foundation/IODataBlockGenerator.h"
#include "foundation/LValidObject.h"
#include "foundation/QuantityRange.h"

#include <filesystem>
#include <memory>
#include <vector>

struct CLUTInteractorPersistentData;

class CNDLUTDescription : public CLValidObject<0> {
public:
    static constexpr DWORD kVersion = 1000;
    // Identifier of a table that is not a built-in scheme.
    static constexpr int32_t kNoBuiltInScheme = 22;
    // Tables larger than this are no LUT files; their colours are not read.
    static constexpr int32_t kMaxEntries = 1 << 24;

    CNDLUTDescription();
    CNDLUTDescription(const CNDLUTDescription& other);
    CNDLUTDescription& operator=(const CNDLUTDescription& other) {
        Assign(other);
        return *this;
    }
    ~CNDLUTDescription() override;

    static CNDLUTDescription FromName(const CString& name);
    static CNDLUTDescription FromID(int32_t id);
    // Name to identifier ignoring case (kNoBuiltInScheme when none) and back (empty when none).
    static int32_t GetBuiltInID(const CString& name);
    static CString GetBuiltInName(int32_t id);

    void Assign(const CNDLUTDescription& other);
    // A text with a comma names an inverted table: the name is what stands before the comma.
    void SetName(const CString& text);
    CString GetName() const { return m_name; }
    CString GetFullName() const { return m_inverted ? m_name + L",Inverted" : m_name; }
    CString GetDescriptionText() const { return m_description; }
    CString GetFilePath() const { return m_filePath; }
    bool HasName() const { return !m_name.IsEmpty(); }
    bool HasFile() const { return !m_filePath.IsEmpty(); }
    bool IsInverted() const { return m_inverted; }
    int32_t GetEntryCount() const { return m_entryCount; }
    int32_t GetDimensionCount() const { return m_dimensionCount; }
    const CLUTInteractorPersistentData* GetInteractorData() const { return m_interactorData.get(); }
    void SetInteractorData(std::unique_ptr<CLUTInteractorPersistentData> data);
    // Full names and inverted flags equal; the description text is not compared.
    bool IsEqual(const CNDLUTDescription& other) const;
    uint32_t GetCheckValue() const;

    // Name and description from the section "LUTHeader", the sizes from its keys "SizeDim0" to
    // "SizeDim2". False, storing no sizes, for a file without sizes or with sizes that are not a
    // table (zero, negative or more than kMaxEntries entries).
    bool ReadHeader(const std::filesystem::path& path);
    // The colours of the section "LUTColors", one entry 0x00RRGGBB per line in line order. False, with
    // no entries, when the file cannot be read or its sizes are not a table.
    bool ReadColors(std::vector<uint32_t>& entries) const;

    // False, writing nothing, when a text is longer than 254 characters.
    bool Write(CIODataBlockGenerator& generator) const;
    // False for another version or a text longer than 254 characters or than the bytes left.
    bool Read(CIODataBlockGenerator& generator);

private:
    std::unique_ptr<CLUTInteractorPersistentData> m_interactorData;
    CString m_name;
    CString m_description;
    CString m_filePath;
    int32_t m_dimensionCount = 1;
    int32_t m_entryCount = -1;
    bool m_inverted = false;
};

// The saved state of a viewer's LUT interactor that a composite table keeps: whether the composite
// is on (enable 0 or more), the window between the two tables on a 0 to 65536 scale, and the tables;
// the viewer's LUT strip also keeps the channel and the real-world range of its samples.
struct CLUTInteractorPersistentData {
    int32_t enable = -1;
    int32_t windowStart = 0;
    int32_t windowEnd = 65536;
    CNDLUTDescription inner;
    CNDLUTDescription outer;
    int32_t channel = 0;
    CQuantityRange range;

    // The composite switch is not compared.
    bool operator==(const CLUTInteractorPersistentData& other) const {
        return channel == other.channel && windowStart == other.windowStart && windowEnd == other.windowEnd &&
               range == other.range && inner.IsEqual(other.inner) && outer.IsEqual(other.outer);
    }
};
