#pragma once
// An experiment: the document holding the images that belong together, mirrored as an experiment
// element of the store (so the samples survive a crash), as image models and as the windows that show
// them. It saves itself as an experiment file or a single-image format, opens experiment files, exports
// one image, and can be rebuilt from an element a previous run left in the store.

#include "automation/core/MirellExperiment.h"
#include "automation/documents/ModelDocument.h"
#include "foundation/IODataAkkumulator.h"
#include "imagemodel/NDIDObject.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/files/IOImageFileAdapter.h"

#include <memory>
#include <vector>

class CModelImagesFace;
class CModelViewsFace;

namespace KetraVessamo {
class CVeskObject_Experiment;
class CVeskObject_Image;
} // namespace KetraVessamo

class CModelExperiment : public CModelDocument,
                         public CNDIDObject,
                         public CLComAutomationHelper<Experiment>,
                         public CMirellExperiment {
    DECLARE_DYNAMIC(CModelExperiment)
public:
    using CModelDocument::AddRef;
    using CModelDocument::QueryInterface;
    using CModelDocument::Release;

    // A new experiment with an element of its own in the store.
    CModelExperiment();
    // Rebuilt from an element of the store: one reference of the element passes to the experiment.
    explicit CModelExperiment(KetraVessamo::CVeskObject_Experiment* element);
    ~CModelExperiment() override;

    // True for the extensions ".tif" and ".xvk" without regard to case.
    static bool IsExperimentFile(const CString& path);

    // CModelDocument
    bool SetParent(CModel* parent) override;
    bool OpenWindow() override;
    void OnActivate() override;
    void NumberWindows() override;
    void GetFileFilter(CFileFormatArray& formats) override;
    // Raises the write's failure; the modified mark is cleared only after a written file.
    bool DoSaveAs(const CString& path, const SFileFormat& format) override;
    // False without writing when nothing is modified.
    bool DoSave() override;
    bool IsEmpty() override { return m_images.IsEmpty(); }
    CString NothingToSaveReason() const override {
        return L"The experiment holds no image: there is nothing to save.";
    }
    int32_t LeftOutImageCount() const override;
    bool LoadOrCreate(const CString& path) override;
    bool GetFileFlags(const CString& path, DWORD& flags) override;
    bool IsSupportedTarget() override;
    void SetName(const CString& name) override;
    void SetPathName(const CString& path, bool addToRecentList) override;
    bool IsModified() override;
    void MarkAllModified(bool flag) override;
    // Its file, and for a container the plane files the container lists.
    std::vector<std::filesystem::path> HeldFiles() const override;
    bool SaveReaches(const CString& path, const std::filesystem::path& file) const override;

    // Wraps an image element of the store and adds it; whether its image model was made.
    bool AddStoreImage(KetraVessamo::CVeskObject_Image* element);
    bool CanModify();
    bool Load(const CString& path);
    // Bit 0 a TIFF volume, bit 2 an AVI animation.
    static constexpr DWORD kExportTiff = 0x1, kExportAvi = 0x4;
    // The formats the element can be written in: every image as a volume, one with more than one plane
    // in time or depth also as an animation. False, with no flags, for anything that is no valid image.
    static bool GetExportFormats(CNDAImage* element, DWORD& flags);
    // Writes the element's image as a TIFF volume (".tif") or an AVI animation at the frame rate
    // (".avi"); false, writing nothing, for other names or an element that is no image. Raises, writing
    // nothing, for a file that holds an open experiment.
    bool ExportImage(CNDAImage* element, const CString& path, int32_t frameRate);
    void PublishImageWillBeRemoved(CNDAImage* image);

    // Kept in the store experiment and saved with the experiment file.
    void SetDescription(const CString& description);
    const CString& GetDescription() const { return m_description; }

    CModel* GetWindows() const { return m_pWindows; }
    CModel* GetImages() const { return m_pImages; }
    const SFileFormat& GetFileFormat() const { return m_fileFormat; }

    // CMirellExperiment. Save writes without the checks of the document's own save.
    bool Save() override { return DoSave(); }
    void SetNameAndDescription(const CString& name, const CString& description) override;
    bool RemoveImage(CNDAImage* image, bool force) override;
    bool SetPathAndFormat(const CString& path, const SFileFormat& format) override;
    DWORD GetModifiedDataSize() override;
    LONG GetImageCounter() override { return m_imageCounter; }
    LONG NextImageCounter() override { return ++m_imageCounter; }
    void GiveBackImageNumber(const CString& name) override;
    bool IsImageNameFree(const CString& name) override;
    CString MakeUniqueImageName(const CString& base) override;
    CNDImageCollection* GetImageCollection() override { return &m_images; }
    bool AddImage(CNDAImage* image, LONG unused) override;
    void UpdateParentGUI() override;
    CString GetPathName() override { return CModelDocument::GetPathName(); }

    // The fingerprint of the experiment's state; flag 2 clears the images' change marks afterwards.
    uint32_t GetCheckSum(uint32_t flags) const override;

    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;

    // Experiment; its IModelDocument part answers as the document's own.
    HRESULT get_FullName(BSTR* name) override { return CModelDocument::get_FullName(name); }
    HRESULT get_Name(BSTR* name) override { return CModelDocument::get_Name(name); }
    HRESULT get_Path(BSTR* path) override { return CModelDocument::get_Path(path); }
    HRESULT Close() override { return CModelDocument::Close(); }
    HRESULT raw_Save() override { return CModelDocument::raw_Save(); }
    HRESULT Activate() override { return CModelDocument::Activate(); }
    HRESULT Print() override { return CModelDocument::Print(); }
    HRESULT get_Windows(IDispatch** windows) override;
    HRESULT get_Images(IDispatch** images) override;
    HRESULT SaveAs(BSTR fileName, BSTR singleImageFileFormat, BOOL createSubDir) override;
    using CModelDocument::SaveAs;

private:
    void CreateModels();
    CModelViewsFace* Views() const;
    CModelImagesFace* ImageModels() const;
    // Empties the block store and writes the block of the file format, for that many images, into its
    // first set.
    void StartBlocks(int32_t imageCount, const SFileFormat& format);
    // Writes the experiment's files at the full path in the format; raises what fails.
    void WriteFiles(const CString& path, const SFileFormat& format);
    // The names of the images, those left out at opening included.
    std::vector<CString> ImageNames() const;
    // Adds an image model for the image and hangs its store element under the experiment's.
    bool AttachImage(CNDMultiDimImage& image);
    // Takes the images that could not be read whole out of the experiment and destroys them; the file
    // adapter keeps them as they were read for the experiment's later saves.
    void LeaveOut(const std::vector<CIOImageFileAdapter::SUnreadImage>& unread);
    void RestoreImages();
    [[noreturn]] static void Fail(const wchar_t* text, int32_t line);

    KetraVessamo::CVeskObject_Experiment* m_pStoreExperiment = nullptr;
    CModel* m_pWindows = nullptr;
    CModel* m_pImages = nullptr;
    SFileFormat m_fileFormat;
    CNDImageCollection m_images;
    std::unique_ptr<CIOImageFileAdapter> m_pFileAdapter;
    CIODataAkkumulator m_blocks;
    LONG m_imageCounter = 1;
    CString m_description;
};
