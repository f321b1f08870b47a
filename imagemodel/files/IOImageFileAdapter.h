#pragma once
// The experiment document's gateway to image files: saves an experiment as an Xvk container with one
// image file per plane and the information file beside it, opens such an experiment again, reads
// single foreign image files, exports an image stack, and lists the file types on offer. The image
// files themselves are written and read by the file-adapter plug-ins (IOFileAdapterLibrary.h).
//
// Every path handed to a plug-in is absolute, the process's current directory is never changed, every
// plug-in result is checked, and plane files are opened and deleted only through the container's
// folder (IOPlaneFileFolder.h).

#include "commands/core/FileFormat.h"
#include "imagemodel/files/IOPlaneFileFolder.h"
#include "imagemodel/files/XvkBlocks.h"
#include "platform/classlib/CString.h"
#include "platform/plugins/FileAdapterInterface.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class CIODataAkkumulator;
class CIOInfoFileWriter;
class CIOCreatedFiles;
class CIOXvkFileWriter;
class CIOValueFinder;
class CNDAImage;
class CNDImageCollection;
class CNDImageDescription;
class CNDMultiDimImage;

class CIOImageFileAdapter {
public:
    // Palettes of 3 × 2^(bytes per sample × 8) entries (reds, greens, blues): one per LUT description,
    // coloured from the LUT catalogue (0 to 255), or else a grey ramp per channel (entry k = k); a
    // single empty palette for samples of three bytes or more.
    using CColorMaps = std::vector<std::vector<uint16_t>>;

    static constexpr DWORD kPlaneNameUnits = 256;

    // An image of an opened container with plane files that are missing or that the plug-in cannot
    // read: the caller leaves it out, and later saves keep it as it was read, listed with its blocks and
    // plane files, whose files are neither written over nor deleted as stale, so that it opens whole once
    // its files are repaired. A save into another container takes copies of the files there, as they are.
    struct SUnreadImage {
        int32_t index = 0; // in the collection that was read into
        CString name;
        std::vector<CString> unreadFiles;  // absolute paths
        std::vector<CString> missingFiles; // those of them that are not there at all
        SXvkPlaneFileList planeFiles;      // every plane file the container names for it
        CDataBlockArray blocks;            // its own blocks as read, without the plane file list
    };

    CIOImageFileAdapter();
    CIOImageFileAdapter(const CIOImageFileAdapter&) = delete;
    CIOImageFileAdapter& operator=(const CIOImageFileAdapter&) = delete;
    virtual ~CIOImageFileAdapter();

    // Reads the experiment's blocks into the emptied accumulator: an Xvk container's block sets, or one
    // set built from a foreign file's description (none when it lacks width or length). A container
    // that is damaged is refused before anything is added.
    virtual void ReadExperiment(const CString& path, CIODataAkkumulator& accumulator);
    // Fills the samples of the images the caller built from the blocks, one image per block set. An
    // image with a plane file missing or unreadable is filled as far as its files read and named by
    // GetUnreadImages; the other images are read on.
    virtual void ReadImageData(const CString& path, CIODataAkkumulator& accumulator,
                               CNDImageCollection& images, int32_t unused);
    // The images of the last ReadImageData that could not be read whole, in collection order.
    const std::vector<SUnreadImage>& GetUnreadImages() const { return m_unreadImages; }
    // How many of them a write of the experiment to the path keeps among the collection's images: all
    // for a container, none for a single image file.
    int32_t KeptImageCount(const CString& path) const;
    // The images kept by the last WriteExperiment into another container whose files were gone and so
    // are not in its folder: the copy lists them, but they open only once those files are put there.
    const std::vector<SUnreadImage>& GetKeptImagesNotCopied() const { return m_keptImagesNotCopied; }
    virtual bool CanSave(const CString& path, const SFileFormat& format,
                         const CNDImageCollection& images) const;
    // The accumulator holds the experiment's blocks, one set per image of the collection.
    virtual void WriteExperiment(const CString& path, const SFileFormat& format,
                                 CIODataAkkumulator& accumulator, CNDImageCollection& images);

    // Mode 0: the save formats; mode 1: the open formats. True.
    bool BuildFileFilter(CFileFormatArray& formats, int32_t mode);
    // Writes a four-dimensional 8-bit grey image (x, y or z, channels, and slices along z or y or frames
    // along t) as one multi-page file; an image of another kind raises "Export image failed" with the
    // reason.
    void ExportStack(const CString& path, CIODataAkkumulator* unused, CNDMultiDimImage& image);
    // Writes the image's N-dimensional view as an AVI movie of that frame rate.
    void ExportMovie(const CString& path, CIODataAkkumulator* unused, CNDAImage& image, int32_t frameRate);
    // 4, plus 1 for an image that ExportStack takes. True.
    bool GetExportFlags(const CNDMultiDimImage& image, DWORD& flags) const;

    // The file name of the plane at the outer coordinates (the dimensions after the plane's own).
    static CString MakePlaneFileName(const CString& baseName, const CNDImageDescription& description,
                                     int32_t planeDimensions, const std::vector<int32_t>& outerCoordinates,
                                     const CString& extension);
    static CColorMaps BuildColorMaps(const CNDMultiDimImage& image);

    // The files that hold the experiment saved at the path: a container and the plane files it lists, or
    // the single image file.
    static std::vector<std::filesystem::path> ExperimentFiles(const CString& path);
    // Whether a save of the images to the path may write over the file: the file itself, and for a
    // container a file of its folder named as a plane file of one of the images or of the kept ones.
    bool SaveReaches(const CString& path, const CNDImageCollection& images,
                     const std::filesystem::path& file) const;

    // Raises when no file can be made beside the path; the test file is removed again.
    static void CheckPathWritable(const CString& path);
    // Raises when the path's file system (the storage directory's without an object) has less free
    // space than the object's modified samples and a tenth, or the existing file at the path.
    static void CheckDiskSpace(const CString& path, const CNDAImage* object);

private:
    // Writes the plane files (with a folder) or the single file; the plane file names written.
    // Notes in created (null without a folder) the files it makes.
    std::vector<CString> WriteImages(const CString& path, const CIOPlaneFileFolder* folder,
                                     CIOCreatedFiles* created, const CString& extension,
                                     CIODataAkkumulator& accumulator, CNDImageCollection& images);
    void WritePlanes(const CString& path, const CIOPlaneFileFolder& folder, CIOCreatedFiles& created,
                     const CString& extension, int32_t imageNumber, int32_t imageCount,
                     CNDMultiDimImage& image, CIOValueFinder& values, const CColorMaps& palettes,
                     SXvkPlaneFileList& list, FileAdapterWriteImage writeImage, DWORD flags);
    void ReadPlanes(const CString& path, CIODataAkkumulator& accumulator, CNDImageCollection& images);
    // The plane file names a container lists, and its folder under the base name they carry.
    struct SContainerPlanes {
        CIOPlaneFileFolder folder;
        std::vector<CString> names;
    };
    // Those of the container at the path; no names when there is none or it is damaged.
    static SContainerPlanes ReadContainerPlanes(const CString& path);
    // Deletes the files of the old names that the new names do not hold (each new name excuses one old).
    static void RemoveStaleFiles(const CIOPlaneFileFolder& folder, const std::vector<CString>& oldNames,
                                 const std::vector<CString>& newNames);
    // The image left out at opening whose plane file of that name in the folder is kept; null for none.
    const SUnreadImage* UnreadImageOwning(const CIOPlaneFileFolder& folder, const CString& name) const;
    // The names of the image's plane files in the folder: as read in the container they came from, with
    // the folder's base name in place of that container's in another.
    std::vector<CString> KeptPlaneNames(const SUnreadImage& image, const CIOPlaneFileFolder& folder) const;
    // Adds a block set for each image kept, at its index as read where the collection's sets reach that
    // far and after them otherwise, copying the files that are there into another container's folder,
    // and the names of the files it has there to the plane names; the copies it makes go into created.
    // Returns the kept images with files that are gone and so could not be copied, naming those files.
    std::vector<SUnreadImage> AddKeptImages(const CIOPlaneFileFolder& folder, CIOCreatedFiles& created,
                                            CIODataAkkumulator& accumulator,
                                            std::vector<CString>& planeNames) const;
    // The images' plane files, the kept images' among them, are those of the container written now.
    void MovePlanesTo(const CIOPlaneFileFolder& folder);
    void ReadForeignExperiment(const CString& path, CIODataAkkumulator& accumulator);

    std::unique_ptr<CIOXvkFileWriter> m_xvkWriter;
    std::unique_ptr<CIOInfoFileWriter> m_infoWriter;
    std::vector<SUnreadImage> m_unreadImages;
    // Where the images' plane files are: in the container read or written last; none before either.
    std::optional<CIOPlaneFileFolder> m_planesFolder;
    std::vector<SUnreadImage> m_keptImagesNotCopied;
};
