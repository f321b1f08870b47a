/*
 * Builds one list of LUT descriptions at construction and hands out counted images filled from
 * descriptions on request. A request looks first among the images in use, then on the recycle
 * list, and only then makes a new image; the last release puts the image on the recycle list. The
 * constructor makes its object the current catalogue, so one that an owner constructed is also
 * what GetInstance returns. The images depend on the store's client, so a disconnect handler drops
 * them all while the descriptions stay.
 */
#include "imagemodel/DBLookUpTables.h"

#include "imagemodel/NDColourSchemes.h"
#include "imagemodel/NDLUTFilling.h"
#include "platform/Folders.h"
#include "store/client/VessamoClient.h"

#include <algorithm>
#include <cstdint>

namespace {

// The current catalogue, whoever owns it; the constructor sets it and the destructor hands it on.
CDBLookUpTables* g_instance = nullptr;
// The catalogue GetInstance made, as opposed to one its owner constructed. Not a static owner: its
// images live in the store, which is gone by the time static objects are destroyed.
CDBLookUpTables* g_created = nullptr;

constexpr size_t kFixedPlaces = 4;
// A colour table's entry: blue, green, red and a spare byte.
constexpr int32_t kColourEntryBytes = 4;

bool IsLUTFile(const std::filesystem::directory_entry& entry) {
    // With an error code, an entry whose state cannot be read counts as no LUT file instead of
    // throwing.
    std::error_code error;
    return entry.is_regular_file(error) &&
           CString(entry.path().extension().wstring()).CompareNoCase(L".lut") == 0;
}

} // namespace

CDBLookUpTables* CDBLookUpTables::GetInstance() {
    // The constructor sets g_instance itself; the assignment here only records what
    // DestroyInstance has to delete.
    if (!g_instance)
        g_created = new CDBLookUpTables(DefaultLUTFolder());
    return g_instance;
}

void CDBLookUpTables::DestroyInstance() {
    // The destructor reads g_created to choose the next current catalogue, so the pointer is
    // cleared only afterwards. A catalogue constructed by an owner is not touched.
    delete g_created;
    g_created = nullptr;
}

std::filesystem::path CDBLookUpTables::DefaultLUTFolder() {
    return platform::ShareDir() / "LUTs";
}

// m_storeHandler is the last member declared, so the containers that DropImages empties exist
// before the handler is registered.
CDBLookUpTables::CDBLookUpTables(const std::filesystem::path& lutFolder)
    : m_storeHandler(KetraVessamo::CVessamoClient::AddDisconnectHandler([this] { DropImages(); })) {
    g_instance = this;
    LoadBuiltInSchemes();
    LoadFiles(lutFolder);
    // Must follow LoadBuiltInSchemes, since the inverted forms are derived from entries already in
    // the list.
    AddInvertedSchemes();
}

CDBLookUpTables::~CDBLookUpTables() {
    // The handler captures this object, so it is removed before anything is torn down.
    KetraVessamo::CVessamoClient::RemoveDisconnectHandler(m_storeHandler);
    RemoveAll();
    // When an owner's catalogue goes, the one GetInstance made becomes current again, if there is
    // one.
    if (g_instance == this)
        g_instance = g_created == this ? nullptr : g_created;
    if (g_created == this)
        g_created = nullptr;
    // RemoveAll has just moved held images here. Each entry lets its two locks go before its image
    // is destroyed, as members are destroyed in reverse order of declaration.
    while (!m_recycled.empty())
        m_recycled.pop_front();
}

void CDBLookUpTables::DropImages() {
    // The holders of handed-out images no longer give them back.
    m_life = std::make_shared<bool>(true);
    // Cleared directly, because RemoveCompound would lock the images again and put them on the
    // recycle list.
    m_compounds.clear();
    while (!m_recycled.empty())
        m_recycled.pop_front();
}

void CDBLookUpTables::LoadBuiltInSchemes() {
    for (int32_t id = 0; id < NDColourScheme::Count; ++id)
        if (const CNDLUTDescription scheme = CNDLUTDescription::FromID(id); scheme.HasName())
            m_luts.push_back(scheme);
    // "Green", "Red", "Blue" and "Gray" lead; the other schemes follow by name.
    if (m_luts.size() > kFixedPlaces)
        std::stable_sort(m_luts.begin() + kFixedPlaces, m_luts.end(),
                         [](const CNDLUTDescription& a, const CNDLUTDescription& b) {
                             // Capitals sort before small letters here, and equal names keep the
                             // order of their IDs.
                             return a.GetName().Str() < b.GetName().Str();
                         });
}

// In file-name order, so that the list is the same on every machine.
void CDBLookUpTables::LoadFiles(const std::filesystem::path& lutFolder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A missing folder sets the error at once and adds no files; an error on the way ends the walk
    // but keeps the files found so far.
    for (std::filesystem::directory_iterator it(lutFolder, error), end; !error && it != end;
         it.increment(error))
        if (IsLUTFile(*it))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        if (CNDLUTDescription description; description.ReadHeader(file))
            m_luts.push_back(description);
}

void CDBLookUpTables::AddInvertedSchemes() {
    // The count is fixed beforehand so that the loop does not visit the entries it appends.
    const size_t loaded = m_luts.size();
    for (size_t i = 0; i < loaded; ++i) {
        // The push_back below may reallocate the list and invalidate this reference, so it is
        // fetched anew in each round and not used after the append.
        const CNDLUTDescription& scheme = m_luts[i];
        if (scheme.GetDimensionCount() != 1 || scheme.HasFile())
            continue;
        CNDLUTDescription inverted(scheme);
        // The scheme "Red" is given the name "Red,Inverted".
        inverted.SetName(scheme.GetName() + L",Inverted");
        if (inverted.HasName())
            m_luts.push_back(inverted);
    }
}

CNDLUTDescription CDBLookUpTables::GetLUTDescription(int32_t index) const {
    if (index < 0 || index >= GetLUTCount())
        return CNDLUTDescription();
    return m_luts[size_t(index)];
}

CNDLUTDescription CDBLookUpTables::FindByName(const CString& fullName) const {
    // Searching from the back lets a LUT file win over a built-in scheme with the same full name.
    const auto found = std::find_if(m_luts.rbegin(), m_luts.rend(), [&](const CNDLUTDescription& lut) {
        return lut.GetFullName().CompareNoCase(fullName.Str().c_str()) == 0;
    });
    return found == m_luts.rend() ? CNDLUTDescription() : *found;
}

bool CDBLookUpTables::IsCatalogueFile(const CString& path) const {
    return !path.IsEmpty() && std::any_of(m_luts.begin(), m_luts.end(), [&](const CNDLUTDescription& lut) {
        return lut.HasFile() && lut.GetFilePath() == path;
    });
}

CNDLookUpTable* CDBLookUpTables::AddLUTReference(const CNDLUTDescription& description, int32_t defaultCount,
                                                 bool useOwnCount) {
    // A negative own count means that the description has none. With a default of 256, an own
    // count of -1 gives 256 and one of 16 gives 16, while 0 is taken as it is and refused below.
    const int32_t count =
        useOwnCount && description.GetEntryCount() >= 0 ? description.GetEntryCount() : defaultCount;
    if (!description.HasName() || count < 1 || count > CNDLUTDescription::kMaxEntries)
        return nullptr;
    const uint32_t entries = uint32_t(count);
    // The entry count is part of the match, so one LUT requested with 256 and with 4096 entries
    // has two images.
    auto found = std::find_if(m_compounds.begin(), m_compounds.end(), [&](const auto& compound) {
        const CNDLookUpTable* image = compound->m_image.get();
        return CNDLookUpTable::IsValid(image) && compound->m_description.IsEqual(description) &&
               image->GetEntryCount() == entries;
    });
    if (found == m_compounds.end()) {
        ImagePtr image = GetFreeLUTImage(kColourEntryBytes, entries);
        if (!image)
            image.reset(new CNDLookUpTable());
        image->SetEntryCount(entries);
        // The store could not make the entries; it has filed why.
        if (!image->HasData())
            return nullptr;
        // A recycled image still holds the colours of its former LUT, so it is filled just like a
        // new one.
        FillLookUpTable(description, image.get(), *this);
        m_compounds.push_back(std::make_unique<CDBLUTCompound>(description, std::move(image)));
        found = m_compounds.end() - 1;
    }
    // A new compound starts at 0, so this one increment serves both the found and the new image.
    ++(*found)->m_referenceCount;
    return (*found)->m_image.get();
}

CNDLookUpTable* CDBLookUpTables::AddLUTReferenceForImage(const CNDLUTDescription& description,
                                                         const CNDMultiDimImage* image) {
    if (!image)
        return nullptr;
    // Samples of 8 bits give 256 entries and 12 bits give 4096; 31 bits would give 2147483648,
    // which does not fit the int32_t count and is refused.
    const uint64_t values = uint64_t(1) << (uint32_t(image->GetBitsPerSample()) % 32);
    if (values > uint64_t(INT32_MAX))
        return nullptr;
    return AddLUTReference(description, int32_t(values), false);
}

CNDLookUpTable* CDBLookUpTables::AddLUTReferenceByName(const CString& fullName, int32_t defaultCount,
                                                       bool useOwnCount) {
    const CNDLUTDescription description = FindByName(fullName);
    return description.HasName() ? AddLUTReference(description, defaultCount, useOwnCount) : nullptr;
}

// Found by the image alone: a table named after its file, inverted or composite still comes back.
void CDBLookUpTables::ReleaseLUTReference(CNDLookUpTable* image) {
    if (!image)
        return;
    // Only addresses are compared, so the pointer passed in is never read through. Going backwards
    // keeps the remaining indices right after a removal.
    for (size_t i = m_compounds.size(); i-- > 0;) {
        if (m_compounds[i]->m_image.get() != image)
            continue;
        if (--m_compounds[i]->m_referenceCount <= 0)
            RemoveCompound(i);
    }
}

CNDLUTDescription CDBLookUpTables::GetCompoundDescription(int32_t index) const {
    if (index < 0 || index >= GetCompoundCount())
        return CNDLUTDescription();
    return m_compounds[size_t(index)]->m_description;
}

int32_t CDBLookUpTables::GetReferenceCount(const CNDLookUpTable* image) const {
    int32_t count = 0;
    for (const auto& compound : m_compounds)
        if (compound->m_image.get() == image)
            count += compound->m_referenceCount;
    return count;
}

std::vector<const CNDLookUpTable*> CDBLookUpTables::GetRecycledImages() const {
    std::vector<const CNDLookUpTable*> images;
    for (const SRecycled& entry : m_recycled)
        images.push_back(entry.image.get());
    return images;
}

// Ignores the reference counts. With eight valid images held, indices 7 down to 0 are recycled in
// turn, and those at 4 to 0 are the ones that stay.
void CDBLookUpTables::RemoveAll() {
    for (size_t i = m_compounds.size(); i-- > 0;)
        RemoveCompound(i);
}

CDBLookUpTables::ImagePtr CDBLookUpTables::GetFreeLUTImage(int32_t entryWidth, uint32_t entryCount) {
    const auto found = std::find_if(m_recycled.begin(), m_recycled.end(), [&](const SRecycled& entry) {
        const CNDLookUpTable* image = entry.image.get();
        return CNDLookUpTable::IsValid(image) && image->GetDescription()->GetBytesPerSample() == entryWidth &&
               image->GetEntryCount() == entryCount;
    });
    if (found == m_recycled.end())
        return nullptr;
    // Moved out first, because erasing the entry destroys whatever it still owns; the erase then
    // only lets the locks go.
    ImagePtr image = std::move(found->image);
    m_recycled.erase(found);
    return image;
}

void CDBLookUpTables::AddFreeLUTImage(ImagePtr image) {
    // The parameter owns the image, so one that is not valid is destroyed on return.
    if (!CNDLookUpTable::IsValid(image.get()))
        return;
    while (m_recycled.size() >= size_t(kRecycleCapacity))
        m_recycled.pop_front();
    SRecycled entry;
    // Both locks are taken through the image before the move below leaves the pointer null.
    entry.memoryLock.reset(image->LockMemory(false));
    entry.dataLock.reset(image->LockData());
    entry.image = std::move(image);
    m_recycled.push_back(std::move(entry));
}

void CDBLookUpTables::RemoveCompound(size_t index) {
    if (index >= m_compounds.size())
        return;
    std::unique_ptr<CDBLUTCompound> compound = std::move(m_compounds[index]);
    m_compounds.erase(m_compounds.begin() + ptrdiff_t(index));
    AddFreeLUTImage(std::move(compound->m_image));
}
