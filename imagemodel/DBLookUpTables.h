#pragma once
// The process-wide catalogue of colour look-up tables (the built-in schemes, their inverted forms and
// the LUT files of the folder "LUTs") and the cache of the LUT images made from them: one image per
// LUT and entry count, shared by every caller that asks for it and counted, with the last five
// released images kept, their memory locked, for reuse.

#include "imagemodel/NDLUTDescription.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/VeskReleasing.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

class CDBLookUpTables {
public:
    // Destroys a LUT image together with its stored entries.
    struct SImageDestroy {
        void operator()(CNDLookUpTable* image) const { image->Destroy(); }
    };
    using ImagePtr = std::unique_ptr<CNDLookUpTable, SImageDestroy>;

    // One LUT image handed out, with the number of callers holding it.
    class CDBLUTCompound {
    public:
        CDBLUTCompound(const CNDLUTDescription& description, ImagePtr image)
            : m_description(description), m_image(std::move(image)) {}

        CNDLUTDescription m_description;
        ImagePtr m_image;
        int32_t m_referenceCount = 0;
    };

    static constexpr int32_t kRecycleCapacity = 5;

    // The catalogue of the folder "LUTs" of the program's read-only data, made on first use.
    static CDBLookUpTables* GetInstance();
    // Destroys the catalogue that GetInstance made, and its images.
    static void DestroyInstance();
    static std::filesystem::path DefaultLUTFolder();

    // Loads the catalogue with the LUT files of that folder and becomes the process's catalogue.
    explicit CDBLookUpTables(const std::filesystem::path& lutFolder);
    CDBLookUpTables(const CDBLookUpTables&) = delete;
    CDBLookUpTables& operator=(const CDBLookUpTables&) = delete;
    virtual ~CDBLookUpTables();

    int32_t GetLUTCount() const { return int32_t(m_luts.size()); }
    // An empty description for an index outside the list.
    CNDLUTDescription GetLUTDescription(int32_t index) const;
    // The last entry whose full name equals the text ignoring case; an empty description for none.
    CNDLUTDescription FindByName(const CString& fullName) const;
    // True for the path of a LUT file that the catalogue read: the only files LUT images are filled from.
    bool IsCatalogueFile(const CString& path) const;

    // The shared image of the LUT with the description's own entry count (when asked to use it and it
    // has one) or the default count, made and filled on first demand; the catalogue keeps ownership.
    // Null for a description without name or an entry count that is no table.
    CNDLookUpTable* AddLUTReference(const CNDLUTDescription& description, int32_t defaultCount,
                                    bool useOwnCount);
    // As many entries as the image's samples have values.
    CNDLookUpTable* AddLUTReferenceForImage(const CNDLUTDescription& description,
                                            const CNDMultiDimImage* image);
    CNDLookUpTable* AddLUTReferenceByName(const CString& fullName, int32_t defaultCount, bool useOwnCount);
    // One caller less for the image; the last one moves it to the recycle list. An image the
    // catalogue did not hand out changes nothing.
    void ReleaseLUTReference(CNDLookUpTable* image);

    int32_t GetCompoundCount() const { return int32_t(m_compounds.size()); }
    CNDLUTDescription GetCompoundDescription(int32_t index) const;
    // The callers holding the image, 0 for one not handed out.
    int32_t GetReferenceCount(const CNDLookUpTable* image) const;
    // The released images waiting for reuse, oldest first.
    std::vector<const CNDLookUpTable*> GetRecycledImages() const;
    // Releases every image handed out, the last ones staying on the recycle list.
    void RemoveAll();

    // A released table of that entry width in bytes and entry count, taken off the recycle list and
    // handed over to the caller, its entries as they were; null for none.
    ImagePtr GetFreeLUTImage(int32_t entryWidth, uint32_t entryCount);
    // Puts a table the caller no longer needs on the recycle list, whose oldest one then may leave.
    void AddFreeLUTImage(ImagePtr image);

    // Expires when the catalogue goes, and with it every image it handed out: a holder of images
    // across calls gives them back only while the token lives. The images also go, and the token
    // expires, when the store's client goes first; the catalogue's list stays and makes new images
    // once a client is back.
    std::weak_ptr<const void> GetLifeToken() const { return m_life; }

private:
    // A released image whose memory stays mapped and locked while it waits.
    struct SRecycled {
        ImagePtr image;
        VeskHeld<KetraVessamo::CVeskMemoryLock> memoryLock;
        VeskHeld<KetraVessamo::CVeskObjectDataLock> dataLock;
    };

    // Destroys every image, held or recycled, while the store still answers.
    void DropImages();
    void LoadBuiltInSchemes();
    void LoadFiles(const std::filesystem::path& lutFolder);
    void AddInvertedSchemes();
    void RemoveCompound(size_t index);

    std::vector<CNDLUTDescription> m_luts;
    std::vector<std::unique_ptr<CDBLUTCompound>> m_compounds;
    std::deque<SRecycled> m_recycled;
    std::shared_ptr<const void> m_life = std::make_shared<bool>(true);
    const int m_storeHandler;
};
