#pragma once
// The LUTs of an image, entry i for channel i, indexed along one degree of freedom (as a rule "ch").

#include "foundation/IODataAkkumulator.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDLUTDescription.h"

#include <vector>

class CNDLUTAttachment {
public:
    static constexpr DWORD kBlockTag = 70;
    static constexpr DWORD kVersion = 2000;

    CNDLUTAttachment() = default;
    CNDLUTAttachment(const CNDLUTAttachment&) = default;
    CNDLUTAttachment& operator=(const CNDLUTAttachment&) = default;
    virtual ~CNDLUTAttachment() = default;

    bool operator==(const CNDLUTAttachment& other) const;
    int32_t GetSize() const { return int32_t(m_entries.size()); }
    // Raises std::invalid_argument for an index outside the entries.
    CNDLUTDescription& ElementAt(int32_t index);
    const CNDLUTDescription& ElementAt(int32_t index) const;
    void Add(const CNDLUTDescription& description) { m_entries.push_back(description); }
    void RemoveAll() { m_entries.clear(); }
    const CNDDegreeOfFreedom& GetDegreeOfFreedom() const { return m_degreeOfFreedom; }
    void SetKind(uint32_t kind) { m_degreeOfFreedom.SetKind(kind); }
    // 32 channels "Green", "Red", "Blue", "Green", ... along "ch".
    void SetDefault();
    uint32_t GetCheckValue() const;

    bool WriteToDataBlocks(CIODataAkkumulator& accumulator) const;
    // Without a block, or with an empty one, the default attachment. False for a block of another
    // version or whose entries do not fit its bytes.
    bool ReadFromDataBlocks(const CIODataAkkumulator& accumulator);

private:
    std::vector<CNDLUTDescription> m_entries;
    CNDDegreeOfFreedom m_degreeOfFreedom;
};
