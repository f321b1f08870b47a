/*
 * Saves, opens and exports images through file-adapter plug-ins, either as a single image file or
 * as an xvk container that names plane files lying beside it. A save puts the experiment header
 * into the first block set, walks images and block sets in step while the plane files are written,
 * and replaces the container last. Opening takes two calls in this order: ReadExperiment fills the
 * block sets, then ReadImageData loads the samples into the caller's images. For a container the
 * second call also remembers the folder the planes came from and the images that could not be read
 * whole. A later save uses both to decide which plane files are rewritten, left in place or
 * copied.
 */
#include "imagemodel/files/IOImageFileAdapter.h"

#include "Applications/core/GloProgress.h"
#include "automation/core/ModelMessages.h"
#include "foundation/IOValueFinder.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LPublisher.h"
#include "foundation/MemManager.h"
#include "foundation/Path.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/files/AVIFileWriter.h"
#include "imagemodel/files/IOAdapterErrors.h"
#include "imagemodel/files/IOCreatedFiles.h"
#include "imagemodel/files/IOFileAdapterLibrary.h"
#include "imagemodel/files/IOForeignDescription.h"
#include "imagemodel/files/IOInfoFileWriter.h"
#include "imagemodel/files/IOPlaneFileFolder.h"
#include "imagemodel/files/IOXvkFileWriter.h"
#include "imagemodel/files/XvkBlocks.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "platform/UiHooks.h"
#include "platform/plugins/FileAdapterInterface.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

namespace {

// The suffix is compared as plain text, so a dot is demanded only where the caller passes one. The
// length is tested first because a path shorter than the suffix cannot match.
bool EndsWithNoCase(const CString& path, const wchar_t* suffix) {
    const int length = int(std::wcslen(suffix));
    return path.GetLength() >= length && path.Right(length).CompareNoCase(suffix) == 0;
}

// The plug-ins take paths in UTF-16. Some callers pass c_str() of the returned temporary directly;
// it lives until the end of the full expression, hence until the plug-in has returned.
std::u16string PluginPath(const std::filesystem::path& path) {
    return CString(path.wstring()).ToUtf16();
}

// The message is reference-counted: it is given up with Release after Publish has returned, never
// deleted, so the sender drops no more than its own hold on it.
template <typename Message, typename... Args> void PublishMessage(Args&&... args) {
    auto* message = new Message(std::forward<Args>(args)...);
    CLPublisher::Publish(typeid(Message), message);
    message->Release();
}

// Closes the progress display however the operation ends.
class ProgressDialogCloser {
public:
    ~ProgressDialogCloser() { PublishMessage<TM_GLO_Progress_Dialog>(false); }
};

// The progress of one image's planes; silent when not shown.
class PlaneProgress {
public:
    // The three reports frame one image: the constructor sends position 0 with the first flag set,
    // Update sends the position alone, and the destructor sends the full count with the last flag
    // set. The destructor also runs when a plane raises, so a display that was begun is ended too.
    // The image number counts from 1.
    PlaneProgress(bool shown, const CString& path, int32_t imageNumber, int32_t imageCount, int32_t planes)
        : m_shown(shown), m_planes(planes) {
        m_text = path + FormatAdapterText(L" (%d of %d)", imageNumber, imageCount);
        if (m_shown)
            PublishMessage<TM_GLO_Progress>(m_text, 0, m_planes, 0, true, false);
    }
    void Update(int32_t plane) const {
        if (m_shown)
            PublishMessage<TM_GLO_Progress>(m_text, 0, m_planes, plane, false, false);
    }
    ~PlaneProgress() {
        if (m_shown)
            PublishMessage<TM_GLO_Progress>(m_text, 0, m_planes, m_planes, false, true);
    }

private:
    bool m_shown;
    int32_t m_planes;
    CString m_text;
};

// The samples of an image (whole or a sub-image) in the store, mapped while this lives. Nothing is
// flushed: the mapping shares its pages with every process at once, the store's block file is scratch
// that no crash needs, and the samples read stay in the files they came from.
class SampleAccess {
public:
    // An object that was constructed has a memory pointer that is not null, so the users of Bytes
    // need no test of their own.
    explicit SampleAccess(const CNDMultiDimImage& image)
        : m_access(image.GetDataPointer(KetraVessamo::VeskFlushNone)) {
        if (!m_access || !m_access->GetMemoryPtr())
            RaiseAdapterError(
                FormatAdapterText(L"The samples of the image '%s' cannot be reached.", image.GetName()));
    }
    SampleAccess(const SampleAccess&) = delete;
    SampleAccess& operator=(const SampleAccess&) = delete;
    ~SampleAccess() { m_access->Release(); }

    BYTE* Bytes() const { return m_access->GetMemoryPtr(); }
    uint64_t Size() const { return m_access->GetSize(); }
    // Maps every page at once ahead of a plug-in that reads them all: one call in place of a page fault
    // for each page.
    void Prefault() const {
        // madvise wants a start on a page boundary, so the address is rounded down and the length
        // grows by the same amount. With pages of 4096 bytes, 5000 bytes at address 10000 become
        // 6808 bytes from 8192. The result is ignored: if the call fails, the pages come in one by
        // one when they are read.
        const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
        const auto first = reinterpret_cast<uintptr_t>(Bytes()) / page * page;
        const auto end = reinterpret_cast<uintptr_t>(Bytes()) + Size();
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_READ);
    }
    // Stores the bytes at the start through the element's file, without touching the mapping's pages.
    void Fill(std::span<const BYTE> bytes) const {
        // Fewer bytes than the element holds are accepted and leave the rest as it was; more are
        // refused before anything is written.
        if (bytes.size() > Size() || !m_access->Write(bytes.data(), ULONG(bytes.size())))
            RaiseAdapterError(L"The samples cannot be stored.");
    }

private:
    KetraVessamo::CVeskMemoryAccess* m_access;
};

bool IsColour(const CNDImageDescription& description) {
    return description.GetSampleDescription().GetKind() == NDSampleKind::Rgb;
}

// Colour samples are stored blue first; the plug-ins take and give red first.
void ExchangeRedAndBlue(BYTE* samples, uint64_t size, int32_t bytesPerPixel) {
    // Swaps the first and third component of each pixel. At 3 bytes per pixel bytes 0 and 2 change
    // places; at 6 bytes a component has two, so 0 goes with 4 and 1 with 5. An incomplete pixel
    // at the end is left alone. Applying it twice restores the samples, which is why reading and
    // writing can share it.
    const uint64_t component = bytesPerPixel >= 6 ? 2 : 1;
    const uint64_t pixel = 3 * component;
    for (uint64_t at = 0; at + pixel <= size; at += pixel)
        for (uint64_t b = 0; b < component; ++b)
            std::swap(samples[at + b], samples[at + 2 * component + b]);
}

// Planes are two-dimensional; colour images with their channels among the first three dimensions keep
// them in the plane.
int32_t PlaneDimensionCount(const CNDImageDescription& description) {
    // A colour image with dimensions x, y, ch, z has 3 plane dimensions, a grey one with the same
    // dimensions has 2. Writing, reading and the naming of plane files all split the image at this
    // number, so they must go on asking the same function.
    if (IsColour(description)) {
        const int32_t channel = description.FindDimensionIndex(CNDDegreeOfFreedom(NDKind::Channel));
        if (channel >= 0 && channel < 3)
            return std::min(3, description.GetDimensionCount());
    }
    return std::min(2, description.GetDimensionCount());
}

// A dimension the image lacks counts as one element, which lets a one-dimensional image have a
// length of 1.
DWORD DimensionSize(const CNDImageDescription& description, int32_t index) {
    return index < description.GetDimensionCount() ? description.GetDimension(index)->GetSize() : 1;
}

// Multiplies the sizes of the dimensions outside the plane: a grey image with 3 channels and 10
// sections has 30 planes, an image without outer dimensions has 1.
int64_t PlaneCount(const CNDImageDescription& description) {
    int64_t planes = 1;
    for (int32_t i = PlaneDimensionCount(description); i < description.GetDimensionCount(); ++i)
        planes *= DimensionSize(description, i);
    return planes;
}

// The sample layout of the plane files: 12 used bits are stored as 16, 8 or fewer as 8. The names
// stay empty. ReadPlanes compares a stored list with the result, so a change of these rules would
// make it refuse containers already saved.
SXvkPlaneFileList PlaneGeometry(const CNDImageDescription& description) {
    SXvkPlaneFileList list;
    list.width = DimensionSize(description, 0);
    list.length = DimensionSize(description, 1);
    list.bitsPerSample = description.GetBitsPerSample() > 8 ? 16 : 8;
    list.samplesPerPixel = IsColour(description) ? 3 : 1;
    return list;
}

// The base of an image's plane file names: the container's base name, "_" and the image's name, in
// which a "/" would lead out of the container's folder.
CString PlaneBaseName(const CString& containerBaseName, CString imageName) {
    // The name is taken by value, so the replacement does not reach the image's own name.
    imageName.Replace(L'/', L'_');
    return containerBaseName + L"_" + imageName;
}

// The folder of the container whose blocks the accumulator holds, under the base name its plane files
// carry. Those of a container renamed since its save carry the name it was saved under: what precedes
// the first plane file name of its first image as a save makes it from the image's own blocks. Leaves
// the accumulator at its first set.
CIOPlaneFileFolder PlaneFolderOf(const CString& path, CIODataAkkumulator& accumulator,
                                 const SXvkExperimentHeader& header) {
    const CIOPlaneFileFolder own(path);
    accumulator.FirstBlockSet();
    SXvkPlaneFileList list;
    CNDImageDescription description;
    // The order of the conditions matters: names are looked at only when the list could be read,
    // and the description is read only when the first name is not of this container.
    const bool renamed = list.ReadFrom(accumulator, header.nameUnits) && !list.names.empty() &&
                         !own.IsOwnName(list.names.front()) && description.ReadFromDataBlocks(accumulator);
    accumulator.FirstBlockSet();
    if (!renamed)
        return own;
    const CString& first = list.names.front();
    // Rebuilds the first plane's name without a base. No coordinates are given, which
    // MakePlaneFileName takes as zeros. For an image "Cell" with the codes ch and z this is
    // "_Cell_z000_ch00.tif"; if the stored name is "Old_Cell_z000_ch00.tif", what precedes the
    // match is "Old".
    const CString rest =
        CIOImageFileAdapter::MakePlaneFileName(PlaneBaseName(L"", description.GetName()), description,
                                               PlaneDimensionCount(description), {}, header.extension);
    // A name that does not end this way, or that would leave an empty base, says nothing about an
    // earlier container name, so the container's present name is used.
    if (first.GetLength() <= rest.GetLength() || first.Right(rest.GetLength()) != rest)
        return own;
    return CIOPlaneFileFolder(path, first.Left(first.GetLength() - rest.GetLength()));
}

// Reads from the set the accumulator stands at, so the caller must have moved it to the image's
// own set. A set without the block is accepted; one whose block cannot be parsed raises.
void AppendBlockRecords(const CIODataAkkumulator& accumulator, DWORD tag, CIOValueFinder& values) {
    DWORD version = 0, size = 0;
    const BYTE* bytes = nullptr;
    if (accumulator.GetBlock(tag, version, size, bytes) && !values.AppendBlock({bytes, size}))
        RaiseAdapterError(FormatAdapterText(L"The parameter block of tag %u is damaged.", tag));
}

// The spacing of a dimension's elements in µm; none for a dimension whose length is no length. A plane
// dimension's range is its whole extent, a stack's runs from its first section to its last.
std::optional<float> SpacingInMicrometres(const CNDDimensionSingle& dimension, bool sections) {
    // The absolute value lets a dimension that runs backwards report a positive spacing. Writing
    // the test as !(step > 0) turns away NaN as well as 0. A step of 0.00000025 m gives 0.25.
    const double step = std::abs(sections ? dimension.GetSampleSpacing() : dimension.GetStepSize());
    if (dimension.GetLength().GetUnitText() != L"m" || !(step > 0) || !std::isfinite(step))
        return std::nullopt;
    return float(step * 1e6);
}

// The calibration records of the plug-ins, for the dimensions that are lengths.
void AddCalibration(const CNDImageDescription& description, const std::vector<int32_t>& dimensions,
                    CIOValueFinder& values) {
    // The position in the caller's list selects the record, not the dimension's index: {0, 1, 3}
    // pairs the image's fourth dimension with the plane spacing. Dimensions the image does not
    // have are skipped, so callers need not shorten the list.
    static constexpr const wchar_t* kRecords[][2] = {{L"dblPixelWidth", L"Pixel-Width\t[µm]"},
                                                     {L"dblPixelLength", L"Pixel-Length\t[µm]"},
                                                     {L"dblPlaneSpacing", L"Plane-Spacing\t[µm]"}};
    constexpr size_t kPlaneSpacing = 2;
    for (size_t i = 0; i < dimensions.size() && i < std::size(kRecords); ++i)
        if (dimensions[i] < description.GetDimensionCount())
            if (const auto spacing =
                    SpacingInMicrometres(*description.GetDimension(dimensions[i]), i == kPlaneSpacing))
                values.AddFloat(kRecords[i][0], *spacing, kRecords[i][1]);
}

// The values that WriteImage receives with every plane of the image.
void FillWriteValues(const CNDMultiDimImage& image, const CIODataAkkumulator& accumulator,
                     const CString* seriesName, CIOValueFinder& values) {
    const CNDImageDescription& description = *image.GetDescription();
    const SXvkPlaneFileList geometry = PlaneGeometry(description);
    // One value finder serves all images of a save, so the records of the image before must go
    // first.
    values.Clear();
    values.AddShort(L"dwVersion", 2000, L"FileVersion");
    // Placeholders, which WritePlanes replaces with the stamp of a plane where the image has one.
    values.AddString(L"tcDateTime", L"0000:00:00 00:00:00", L"Date/Time");
    values.AddString(L"tcDateTimeEx", L"0000:00:00,00:00:00:000", L"Date/Time + ms");
    values.AddString(L"tcUserName", L"Mirell User", L"User Name");
    // Both counts are 1 whatever the image holds, because the plug-in receives a single plane with
    // each call.
    values.AddShort(L"nLoadCount", 1, L"");
    values.AddShort(L"nChannelCount", 1, L"");
    values.AddShort(L"nImageWidth", int32_t(geometry.width), L"Width");
    values.AddShort(L"nImageLength", int32_t(geometry.length), L"Length");
    values.AddShort(L"nBitsPerSample", int32_t(geometry.bitsPerSample), L"Bits per Sample");
    values.AddShort(L"nFilledBitsPerSample", description.GetBitsPerSample(), L"Used Bits per Sample");
    values.AddShort(L"nSamplesPerPixel", int32_t(geometry.samplesPerPixel), L"Samples per Pixel");
    values.AddShort(L"nPhotoMetric", IsColour(description) ? 2 : 3, L"");
    values.AddString(L"tcScanMode", description.GetDimensionCodeText(), L"ScanMode");
    AppendBlockRecords(accumulator, xvk_tags::kFilterSetting, values);
    AppendBlockRecords(accumulator, xvk_tags::kScannerSetting, values);
    // The series name is passed for container saves only; a single image file has none.
    if (seriesName)
        values.AddString(L"tcSeriesName", *seriesName, L"Series Name");
    AddCalibration(description, {0, 1}, values);
}

void CheckPlaneFileAccess(const std::filesystem::path& file) {
    const CString name(file.wstring());
    // A file that does not exist yet passes: whether the folder takes new files is the business of
    // CheckPathWritable.
    if (::access(file.c_str(), F_OK) != 0)
        return;
    if (::access(file.c_str(), W_OK) != 0)
        RaiseAdapterError(FormatAdapterText(L"The File '%s' is write-protected !", name));
    if (::access(file.c_str(), R_OK) != 0)
        RaiseAdapterError(FormatAdapterText(
            L"The File '%s' is not accessable.\n Perhaps you have lost your access-rights !", name));
}

// Parses "A|B|C" into description A, extension and adapter B, fourth text C.
bool ParseFormatText(std::u16string_view text, SFileFormat& format) {
    // "TIFF|tif|X" gives the description "TIFF", extension and adapter "tif" and the type name
    // "X". Further bars stay in the type name. A text with fewer than two bars returns false
    // before any field is set.
    const size_t first = text.find(u'|');
    const size_t second = first == std::u16string_view::npos ? first : text.find(u'|', first + 1);
    if (second == std::u16string_view::npos)
        return false;
    format.description = CString::FromUtf16(text.substr(0, first));
    format.extension = CString::FromUtf16(text.substr(first + 1, second - first - 1));
    format.adapter = format.extension;
    format.typeName = CString::FromUtf16(text.substr(second + 1));
    return true;
}

// Calls a format-text export; false when the library lacks it or it fails.
template <typename Function>
bool QueryFormat(const CIOFileAdapterLibrary& library, const char* name, uint8_t mode, SFileFormat& format) {
    const auto query = library.Find<Function>(name);
    if (!query)
        return false;
    // The buffer starts zeroed and its last unit is set to zero again after the call, so a text
    // that fills it completely still ends within it.
    std::vector<char16_t> text(fileadapter::kFormatTextBytes / 2, 0);
    if (!query(text.data(), mode))
        return false;
    text.back() = 0;
    return ParseFormatText(text.data(), format);
}

// The plane index within the channel dimension, for the palette of the plane's channel.
size_t ChannelOfPlane(const CNDImageDescription& description, int32_t planeDimensions,
                      const std::vector<int32_t>& outer) {
    // The outer coordinates begin at the first dimension outside the plane. For x, y, ch, z with
    // the coordinates {2, 5}, the channel is dimension 2, its entry is 0 and the result is 2. An
    // image without channels, or with them inside the plane, gives a negative entry and so channel
    // 0.
    const int32_t channel = description.FindDimensionIndex(CNDDegreeOfFreedom(NDKind::Channel));
    const int32_t entry = channel - planeDimensions;
    return entry >= 0 && entry < int32_t(outer.size()) ? size_t(outer[size_t(entry)]) : 0;
}

// Why the stack export cannot take the image; empty when it can. The stack export takes 8- and 16-bit
// grey samples of the dimensions x, then y or z, then the channels, then the planes along y or z
// (slices) or t (frames); a single section may lack the planes, and a single channel the channels too.
std::optional<CString> StackExportProblem(const CNDMultiDimImage& image) {
    // Returns the first obstacle found as the text for the user. GetExportFlags needs just the yes
    // or no of it, ExportStack raises the text, so the offer and the export follow one rule.
    const CNDImageDescription* description = image.GetDescription();
    if (!description)
        return CString(L"Export image failed: the image has no description.");
    const int32_t count = description->GetDimensionCount();
    const auto kind = [&](int32_t d) { return description->GetDimension(d)->GetDegreeOfFreedom().GetKind(); };
    const auto isYOrZ = [](uint32_t k) { return k == NDKind::Y || k == NDKind::Z; };
    // The count is tested ahead of the kinds: with at least two dimensions, kind(0) and kind(1)
    // exist, and the later ones are asked for only when the count reaches them.
    if (count < 2 || count > 4 || kind(0) != NDKind::X || !isYOrZ(kind(1)) ||
        (count > 2 && kind(2) != NDKind::Channel) ||
        (count > 3 && !(isYOrZ(kind(3)) || kind(3) == NDKind::T))) {
        CString dimensions;
        for (int32_t d = 0; d < count; ++d)
            dimensions +=
                (d > 0 ? L", " : L"") + description->GetDimension(d)->GetDegreeOfFreedom().GetCode();
        return FormatAdapterText(L"Export image failed: the stack export takes the dimensions x, y or z, ch, "
                                 L"and z, y or t, in this order, the last one or two of them optional; this "
                                 L"image has %s.",
                                 dimensions);
    }
    if (description->GetSampleDescription().GetKind() != NDSampleKind::Single)
        return CString(L"Export image failed: the stack export writes grey samples only, and this image has "
                       L"colour samples.");
    if (description->GetBytesPerSample() != 1 && description->GetBytesPerSample() != 2)
        return FormatAdapterText(L"Export image failed: the stack export writes 8- and 16-bit samples only, "
                                 L"and this image has %d bits per sample.",
                                 description->GetBitsPerSample());
    return std::nullopt;
}

} // namespace

CIOImageFileAdapter::CIOImageFileAdapter()
    : m_xvkWriter(std::make_unique<CIOXvkFileWriter>()), m_infoWriter(std::make_unique<CIOInfoFileWriter>()) {
}

CIOImageFileAdapter::~CIOImageFileAdapter() = default;

void CIOImageFileAdapter::CheckPathWritable(const CString& path) {
    // Tries the folder by really making a file in it, which covers rights, read-only mounts and
    // lost drives in one test.
    const std::filesystem::path folder = CIOPlaneFileFolder(path).GetFolder();
    // An empty file of a name of its own: a file of the user's is never taken for it and removed, and,
    // holding no blocks, it costs the file system no block freeing (a discard that waits behind the
    // save's writes on some disks) when it goes again.
    std::string probe = (folder / ".testfileXXXXXX").string();
    // mkostemp writes the name it chose over the X characters, so the string must be writable, and
    // the same string is later used to remove the file.
    const int descriptor = ::mkostemp(probe.data(), O_CLOEXEC);
    if (descriptor < 0)
        RaiseAdapterError(FormatAdapterText(
            L"The Path %s is not writable or Network-Drive is not accessible !", folder.wstring()));
    ::close(descriptor);
    ::unlink(probe.c_str());
}

// Serves both directions. With an object it is a save, and the space is sought in the target's
// folder; without one it is a read, and the space is sought where the memory manager stores
// samples.
void CIOImageFileAdapter::CheckDiskSpace(const CString& path, const CNDAImage* object) {
    uint64_t needed = 0;
    CString drive;
    std::error_code error;
    if (object) {
        needed = object->GetDataSize(true);
        // One tenth is added for what is written beside the samples: 200 MB of data ask for 220
        // MB.
        needed += needed / 10;
        drive = CString(CIOPlaneFileFolder(path).GetFolder().wstring());
    } else {
        // A file whose size cannot be found counts as 0 bytes and passes here; the open that
        // follows reports it.
        const uintmax_t size = std::filesystem::file_size(path.Str(), error);
        needed = error ? 0 : uint64_t(size);
        // The instance is given back once the directory has been copied out; the pointer must not
        // be used after that.
        CMemManager* manager = CMemManager::GetInstance();
        manager->GetStorageDirectory(drive);
        CMemManager::Release();
    }
    DWORD high = 0, low = 0;
    // Not being able to ask is no reason to stop: the user is told and the operation goes on.
    if (!GetDiskFreeSpaceOfPath(drive, high, low)) {
        platform::ShowMessageBox(L"Unable to check disc-space.", platform::ApplicationName(), MB_OK);
        return;
    }
    // The high half is widened to 64 bits before the shift, or it would be lost: high 1 and low 0
    // mean 4294967296 bytes.
    if ((uint64_t(high) << 32 | low) < needed)
        RaiseAdapterError(
            FormatAdapterText(L"Not enough (%.2f MB) drive space free.", double(needed) / 1048576.0));
}

// A container takes any number of images, a single image file at most one. Both need a format that
// names an adapter, since the plug-in is what writes the samples.
bool CIOImageFileAdapter::CanSave(const CString& path, const SFileFormat& format,
                                  const CNDImageCollection& images) const {
    if (EndsWithNoCase(path, L".xvk"))
        return !format.adapter.IsEmpty();
    if (EndsWithNoCase(path, L".tif"))
        return !format.adapter.IsEmpty() && images.GetCount() < 2;
    return false;
}

bool CIOImageFileAdapter::GetExportFlags(const CNDMultiDimImage& image, DWORD& flags) const {
    // The result is 4 or 5: the bit of value 1 is added when StackExportProblem has nothing to
    // object.
    flags = 4 | (StackExportProblem(image) ? 0 : 1);
    return true;
}

CString CIOImageFileAdapter::MakePlaneFileName(const CString& baseName,
                                               const CNDImageDescription& description,
                                               int32_t planeDimensions,
                                               const std::vector<int32_t>& outerCoordinates,
                                               const CString& extension) {
    // Walks from the last dimension down to the first one outside the plane. With the base
    // "Exp_Cell", dimensions x, y, ch, z and the coordinates {1, 12} the name is
    // "Exp_Cell_z012_ch01.tif". PlaneFolderOf rebuilds names with this method to recognise a
    // renamed container, so a changed pattern would no longer match the files of earlier saves.
    CString name = baseName;
    for (int32_t d = description.GetDimensionCount() - 1; d >= planeDimensions; --d) {
        const size_t entry = size_t(d - planeDimensions);
        // Coordinates that are not given count as 0, so an empty list names the first plane.
        const int32_t coordinate = entry < outerCoordinates.size() ? outerCoordinates[entry] : 0;
        name += L"_" + description.GetDimension(d)->GetDegreeOfFreedom().GetCode();
        // The widths are minimums: the second outer dimension gets three digits, the others two,
        // and a larger number is written in full.
        name.AppendFormat(entry == 1 ? L"%03d" : L"%02d", coordinate);
    }
    return name + L"." + extension;
}

// Makes one palette for each LUT, or one for each channel when there are none. A palette holds all
// red entries, then all green, then all blue. The result is never empty, and callers rely on that
// when they take the first or the last one.
CIOImageFileAdapter::CColorMaps CIOImageFileAdapter::BuildColorMaps(const CNDMultiDimImage& image) {
    const CNDImageDescription& description = *image.GetDescription();
    const int32_t bytes = description.GetBytesPerSample();
    // Pixels of three bytes or more are colour samples and need no palette. The single empty one
    // makes the callers pass null to the plug-in.
    if (bytes >= 3)
        return CColorMaps(1);
    // A palette covers every value the bytes can hold, but only those of the used bits are filled.
    // For 12 bits in 2 bytes there are 65536 entries for each colour, of which the first 4096 are
    // set and the rest stay 0.
    const size_t entries = size_t(1) << (8 * bytes);
    const size_t filled = std::min(entries, size_t(1) << std::clamp(description.GetBitsPerSample(), 0, 16));
    const auto fill = [&](std::vector<uint16_t>& palette, const CNDLookUpTable* lut) {
        for (size_t k = 0; k < filled; ++k) {
            BYTE red = 0, green = 0, blue = 0;
            if (!lut) {
                palette[k] = palette[entries + k] = palette[2 * entries + k] = uint16_t(k);
                continue;
            }
            // An entry the LUT cannot give becomes black.
            if (!lut->GetEntryRGB(uint32_t(k), red, green, blue))
                red = green = blue = 0;
            palette[k] = red;
            palette[entries + k] = green;
            palette[2 * entries + k] = blue;
        }
    };
    CColorMaps palettes;
    const CNDLUTAttachment* luts = description.GetLUTAttachment();
    if (luts && luts->GetSize() > 0) {
        CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
        for (int32_t i = 0; i < luts->GetSize(); ++i) {
            // Takes a reference that is given back once the palette is filled. A name the
            // catalogue does not resolve gives null: its palette becomes a grey ramp, which keeps
            // palette i with LUT i, and there is nothing to release.
            CNDLookUpTable* lut =
                catalogue->AddLUTReferenceByName(luts->ElementAt(i).GetFullName(), int32_t(filled), false);
            fill(palettes.emplace_back(3 * entries, 0), lut);
            if (lut)
                catalogue->ReleaseLUTReference(lut);
        }
        return palettes;
    }
    // Grey ramps, entry k = k also past 255: the plug-ins take them for an image without LUTs.
    const CNDDimensionSingle* channels = description.FindChannelDimension();
    // A channel dimension of size 0 still gets one palette.
    const size_t count = channels ? std::max<size_t>(1, channels->GetSize()) : 1;
    for (size_t c = 0; c < count; ++c)
        fill(palettes.emplace_back(3 * entries, 0), nullptr);
    return palettes;
}

void CIOImageFileAdapter::WriteExperiment(const CString& path, const SFileFormat& format,
                                          CIODataAkkumulator& accumulator, CNDImageCollection& images) {
    // Declared first so that it is destroyed last, after the progress of the images, and also when
    // a check below raises.
    const ProgressDialogCloser closer;
    // Cleared ahead of everything that can raise, so the list never speaks of an earlier save.
    m_keptImagesNotCopied.clear();
    CheckPathWritable(path);
    CheckDiskSpace(path, &images);
    // WriteImages moves one block set on for each image, so there must be at least as many sets as
    // images. Further sets are tolerated.
    if (images.GetCount() < 1 || accumulator.GetSetCount() < images.GetCount())
        RaiseAdapterError(L"The experiment has no block set for every image.");
    accumulator.FirstBlockSet();
    SXvkExperimentHeader header;
    // Counts the unread images too, although their block sets are added later by AddKeptImages.
    // With 3 images and 1 kept the header says 4, the number ReadPlanes will compare with the
    // images when the container is opened.
    header.imageCount = DWORD(images.GetCount() + KeptImageCount(path));
    header.nameUnits = kPlaneNameUnits;
    header.extension = format.adapter;
    header.AddTo(accumulator);

    // A single image file has no container, no plane list and no kept images, so the work ends
    // with the plug-in's call.
    if (!EndsWithNoCase(path, L"xvk")) {
        WriteImages(path, nullptr, nullptr, format.adapter, accumulator, images);
        return;
    }
    const CIOPlaneFileFolder folder(path);
    // Read now, while the old container is still in place; after the rename its list of names
    // would be gone.
    const std::vector<CString> oldNames = ReadContainerPlanes(path).names;
    CIOCreatedFiles created;
    std::vector<CString> newNames = WriteImages(path, &folder, &created, format.adapter, accumulator, images);
    // Must follow WriteImages: it inserts block sets, and doing so earlier would put images and
    // sets out of step.
    std::vector<SUnreadImage> notCopied = AddKeptImages(folder, created, accumulator, newNames);

    // The new container replaces the old one only once it is complete, and only then are the old
    // container's stale plane files deleted: a failed save keeps the old container and its files.
    const std::filesystem::path container = folder.GetContainerPath();
    const std::filesystem::path partial = container.string() + ".partial";
    accumulator.FirstBlockSet();
    if (!m_xvkWriter->Create(CString(partial.wstring())))
        RaiseAdapterError(FormatAdapterText(
            L"The File %s could not be written ! Maybe you have no access rights.", container.wstring()));
    std::error_code error;
    try {
        m_xvkWriter->WriteBlocks(accumulator);
        m_xvkWriter->Close(true);
    } catch (...) {
        // The partial file is closed before it is removed, then the error goes on to the caller.
        // The old container has not been touched at this point.
        m_xvkWriter->Close(false);
        std::filesystem::remove(partial, error);
        throw;
    }
    // Both names lie in the same folder, so the rename puts the new container in the old one's
    // place in a single step.
    std::filesystem::rename(partial, container, error);
    if (error) {
        std::filesystem::remove(partial, error);
        RaiseAdapterError(FormatAdapterText(
            L"The File %s could not be written ! Maybe you have no access rights.", container.wstring()));
    }
    // From here the save counts as done. The plane files are kept and the members that describe
    // the experiment change only now, so a save that raised earlier leaves them describing the
    // state as read.
    created.Keep();
    m_keptImagesNotCopied = std::move(notCopied);
    MovePlanesTo(folder);
    // Only files of the container's own name go: those of the name a renamed container was saved under
    // may still be another copy's.
    RemoveStaleFiles(folder, oldNames, newNames);
    // The info file is an extra. If it cannot be made the save still succeeds, as container and
    // planes are complete.
    if (m_infoWriter->Create(CString(container.wstring())))
        m_infoWriter->Close(true);
}

// folder and created go together: both are given for a container, both are null for a single file.
// The accumulator must stand at the set of the first image and is left at that of the last.
// Returns the plane names of all images, including planes that were not written again.
std::vector<CString> CIOImageFileAdapter::WriteImages(const CString& path, const CIOPlaneFileFolder* folder,
                                                      CIOCreatedFiles* created, const CString& extension,
                                                      CIODataAkkumulator& accumulator,
                                                      CNDImageCollection& images) {
    // writeImage points into this library, which is unloaded with the object, so the object has to
    // live until the last call.
    const std::unique_ptr<CIOFileAdapterLibrary> library = CIOFileAdapterLibrary::LoadForExtension(extension);
    const auto writeImage = library->Require<FileAdapterWriteImage>("WriteImage");
    std::vector<CString> planeNames;
    CIOValueFinder values;
    for (int32_t i = 0; i < images.GetCount(); ++i) {
        CNDMultiDimImage* image = images.GetAt(i) ? images.GetAt(i)->AsMultiDimImage() : nullptr;
        if (!image || !image->GetDescription())
            RaiseAdapterError(
                FormatAdapterText(L"Image %d of the experiment is no image with samples.", i + 1));
        const CColorMaps palettes = BuildColorMaps(*image);
        const CString seriesName(std::filesystem::path(path.Str()).filename().wstring());
        // Reads the settings blocks of the current set, so it has to run before the move to the
        // next one.
        FillWriteValues(*image, accumulator, folder ? &seriesName : nullptr, values);
        const DWORD flags = IsColour(*image->GetDescription()) ? fileadapter::kWriteColour : 0;
        if (folder) {
            SXvkPlaneFileList list = PlaneGeometry(*image->GetDescription());
            WritePlanes(path, *folder, *created, extension, i + 1, images.GetCount(), *image, values,
                        palettes, list, writeImage, flags);
            planeNames.insert(planeNames.end(), list.names.begin(), list.names.end());
            image->SetModified(false);
            // Goes into the current image's set, and only after WritePlanes has filled in the
            // names.
            if (!list.AddTo(accumulator, kPlaneNameUnits))
                RaiseAdapterError(L"The plane file list cannot be stored.");
        } else {
            // The plug-in writes one page: the other planes would be lost or the file refused blind.
            if (const int64_t planes = PlaneCount(*image->GetDescription()); planes > 1)
                RaiseAdapterError(FormatAdapterText(
                    L"Write image failed: a single image file holds one plane, and the image '%s' has %d. "
                    L"Save it as an experiment, or export it as a stack.",
                    image->GetName(), int(planes)));
            // The mapping must last through the plug-in's call, which reads the samples straight
            // from it.
            const SampleAccess samples(*image);
            const std::span<const BYTE> block = values.MakeBlock();
            const std::u16string file = PluginPath(std::filesystem::absolute(path.Str()));
            if (!writeImage(file.c_str(), block.data(),
                            palettes.front().empty() ? nullptr : palettes.front().data(), samples.Bytes(),
                            samples.Size(), flags))
                RaiseAdapterError(L"Write image failed");
            image->SetModified(false);
        }
        // No step after the last image, so the accumulator does not run past the sets that belong
        // to images.
        if (i + 1 < images.GetCount())
            accumulator.NextBlockSet();
    }
    return planeNames;
}

// Names every plane of the image in list, and writes the files of those that need it. The checks
// on a name come before the test for changes, so a name that is too long or taken is refused even
// when nothing would be written.
void CIOImageFileAdapter::WritePlanes(const CString& path, const CIOPlaneFileFolder& folder,
                                      CIOCreatedFiles& created, const CString& extension, int32_t imageNumber,
                                      int32_t imageCount, CNDMultiDimImage& image, CIOValueFinder& values,
                                      const CColorMaps& palettes, SXvkPlaneFileList& list,
                                      FileAdapterWriteImage writeImage, DWORD flags) {
    const CNDImageDescription& description = *image.GetDescription();
    const int32_t planeDimensions = PlaneDimensionCount(description);
    CNDILSubSpaceIterator planes;
    planes.Attach(&image);
    planes.AttachWithDescription(planeDimensions);
    // Planes not modified stay in their files, unless those were read or written under other names.
    const bool modified = image.IsModified() || (m_planesFolder && !(*m_planesFolder == folder));
    const PlaneProgress progress(modified, path, imageNumber, imageCount, planes.GetCount());
    const CString baseName = PlaneBaseName(folder.GetBaseName(), image.GetName());
    const CNDTimeInfo* timeInfo = description.GetTimeInfo();
    for (int32_t p = 0; p < planes.GetCount(); ++p) {
        planes.SetPosition(p);
        // The position of the plane in the dimensions outside it, lowest dimension first, as
        // MakePlaneFileName and ChannelOfPlane expect.
        const std::vector<int32_t> outer = planes.GetRange().Begin().Entries();
        if (timeInfo && timeInfo->GetTimeStampCount() > 0) {
            CNDGenericCoordinate coordinate;
            // The stamps are looked up by a full coordinate, so zeros stand for the dimensions
            // inside the plane: two plane dimensions and the outer position {1, 12} give {0, 0, 1,
            // 12}.
            coordinate.Fill(planeDimensions, 0);
            for (int32_t entry : outer)
                coordinate.Add(entry);
            if (CNDTimeStamp* stamp = timeInfo->GetTimeStampAt(coordinate)) {
                values.SetString(L"tcDateTime", stamp->FormatShort());
                values.SetString(L"tcDateTimeEx", stamp->Format());
            }
        }
        const CString name = MakePlaneFileName(baseName, description, planeDimensions, outer, extension);
        // The list and the header are stored with kPlaneNameUnits as the size of a name, and a
        // name has to stay below it.
        if (name.GetLength() >= int(kPlaneNameUnits))
            RaiseAdapterError(FormatAdapterText(L"The plane file name '%s' is too long.", name));
        if (const SUnreadImage* unread = UnreadImageOwning(folder, name))
            RaiseAdapterError(FormatAdapterText(
                L"The image '%s' is not saved: its plane file '%s' holds a plane of the image '%s', which "
                L"could not be read when the experiment was opened. Rename the image and save again.",
                image.GetName(), name, unread->name));
        list.names.push_back(name);
        // The name is already in the list, so the container and the removal of stale files still
        // count this plane's file as in use.
        if (!modified)
            continue;
        // Asked again for each plane, so a folder that goes away in the middle of a long save is
        // reported as such and not as a failure of the plug-in.
        CheckPathWritable(path);
        // The value of PathOf is taken without a test. That rests on the name starting with this
        // folder's own base and on PlaneBaseName having replaced each "/" of the image name.
        const std::filesystem::path file = *folder.PathOf(name);
        CheckPlaneFileAccess(file);
        // Has to stand between the access check and the plug-in's call: once the plug-in has
        // written, whether the file was there before can no longer be seen.
        created.NoteBeforeWriting(file);
        std::unique_ptr<CNDMultiDimImage> plane = planes.CreateSubImage();
        if (!plane)
            RaiseAdapterError(
                FormatAdapterText(L"The plane %d of the image '%s' cannot be reached.", p, image.GetName()));
        {
            // The enclosing block ends the mapping before the sub-image it belongs to is given
            // back.
            const SampleAccess access(*plane);
            access.Prefault();
            std::vector<BYTE> swapped;
            const BYTE* samples = access.Bytes();
            if (IsColour(description)) {
                // The exchange is made in a copy, because the mapping is the image itself and must
                // stay blue first.
                swapped.assign(access.Bytes(), access.Bytes() + access.Size());
                ExchangeRedAndBlue(swapped.data(), swapped.size(), description.GetBytesPerSample());
                samples = swapped.data();
            }
            // When there are fewer palettes than channels, the last one serves the rest: channel 4
            // with 3 palettes uses index 2.
            const size_t channel =
                std::min(ChannelOfPlane(description, planeDimensions, outer), palettes.size() - 1);
            const std::vector<uint16_t>& palette = palettes[channel];
            // Made anew for each plane, since the time stamp in the values may have changed.
            const std::span<const BYTE> block = values.MakeBlock();
            if (!writeImage(PluginPath(file).c_str(), block.data(),
                            palette.empty() ? nullptr : palette.data(), samples, access.Size(), flags))
                RaiseAdapterError(FormatAdapterText(
                    L"The File %s could not be written ! Maybe you have no access rights.", file.wstring()));
        }
        planes.ReleaseSubImage(std::move(plane));
        progress.Update(p + 1);
    }
}

// Lists the container first, then its plane files; any other path stands for itself. Names that
// PathOf does not accept are left out, but the files are not checked for existence. A container
// that cannot be read gives its own path alone.
std::vector<std::filesystem::path> CIOImageFileAdapter::ExperimentFiles(const CString& path) {
    if (!EndsWithNoCase(path, L"xvk"))
        return {std::filesystem::path(path.Str())};
    const SContainerPlanes planes = ReadContainerPlanes(path);
    std::vector<std::filesystem::path> files{planes.folder.GetContainerPath()};
    for (const CString& name : planes.names)
        if (std::optional<std::filesystem::path> plane = planes.folder.PathOf(name))
            files.push_back(*plane);
    return files;
}

// Tells whether a save to path could write, replace or keep the given file. Paths are compared as
// they are written, without resolving links or relative parts, so both should come in the same
// form.
bool CIOImageFileAdapter::SaveReaches(const CString& path, const CNDImageCollection& images,
                                      const std::filesystem::path& file) const {
    if (!EndsWithNoCase(path, L"xvk"))
        return std::filesystem::path(path.Str()) == file;
    const CIOPlaneFileFolder folder(path);
    if (file == folder.GetContainerPath())
        return true;
    // Plane files lie directly in the container's folder, so a file elsewhere is out of reach.
    if (file.parent_path() != folder.GetFolder())
        return false;
    const CString name(file.filename().wstring());
    // A plane file's name is its image's base and the plane's coordinates, each after "_", and the extension.
    for (int32_t i = 0; i < images.GetCount(); ++i) {
        const CNDMultiDimImage* image = images.GetAt(i) ? images.GetAt(i)->AsMultiDimImage() : nullptr;
        if (!image)
            continue;
        const CString base = PlaneBaseName(folder.GetBaseName(), image->GetName());
        // The character after the base decides. For the base "Exp_Cell", "Exp_Cell_z000.tif"
        // matches, while "Exp_Cell2_z000.tif" belongs to another image. The test leans to the wide
        // side: any name that goes on with "_" or "." counts, whatever follows.
        if (name.Left(base.GetLength()) == base &&
            (name.Mid(base.GetLength(), 1) == L"_" || name.Mid(base.GetLength(), 1) == L"."))
            return true;
    }
    // Plane files of unread images are carried along by a save, under the names they would have in
    // this folder.
    for (const SUnreadImage& image : m_unreadImages)
        for (const CString& kept : KeptPlaneNames(image, folder))
            if (kept == name)
                return true;
    return false;
}

// Reads with a reader and an accumulator of its own, so neither the blocks of the running save nor
// m_xvkWriter is disturbed. A container that is absent, damaged or without header gives an empty
// list of names and its own folder.
CIOImageFileAdapter::SContainerPlanes CIOImageFileAdapter::ReadContainerPlanes(const CString& path) {
    SContainerPlanes planes{CIOPlaneFileFolder(path), {}};
    CIODataAkkumulator old;
    CIOXvkFileWriter reader;
    try {
        if (!reader.Open(CString(planes.folder.GetContainerPath().wstring())))
            return planes;
        reader.ReadBlocks(old);
        reader.Close(false);
    } catch (const CLErrorPtr&) {
        // A damaged old container names nothing that can be trusted: its files stay. The error is logged.
        return planes;
    }
    old.FirstBlockSet();
    SXvkExperimentHeader header;
    if (old.GetSetCount() < 1 || !header.ReadFrom(old))
        return planes;
    // Also puts the accumulator back at its first set, where the loop below has to begin.
    planes.folder = PlaneFolderOf(path, old, header);
    for (int32_t set = 0; set < old.GetSetCount(); ++set, old.NextBlockSet()) {
        SXvkPlaneFileList list;
        // A set whose list cannot be read is passed over; the names of the others still count.
        if (list.ReadFrom(old, header.nameUnits))
            planes.names.insert(planes.names.end(), list.names.begin(), list.names.end());
    }
    return planes;
}

void CIOImageFileAdapter::RemoveStaleFiles(const CIOPlaneFileFolder& folder,
                                           const std::vector<CString>& oldNames,
                                           const std::vector<CString>& newNames) {
    std::map<CString, int> kept;
    for (const CString& name : newNames)
        ++kept[name];
    for (const CString& name : oldNames) {
        if (auto found = kept.find(name); found != kept.end() && found->second > 0) {
            --found->second;
            continue;
        }
        std::error_code error;
        // ExistingFileOf vouches that the name belongs to this folder, so a name that leads
        // elsewhere is logged and never deleted. A removal that fails is ignored, because the new
        // container is already in place.
        if (const auto file = folder.ExistingFileOf(name))
            std::filesystem::remove(*file, error);
        else
            LogAdapterError(FormatAdapterText(
                L"The old plane file name '%s' is not removed: it does not name a file of the experiment.",
                name));
    }
}

// Must agree with AddKeptImages, which adds one block set for each unread image, or the count in
// the header would be wrong. A single image file cannot carry such images, hence 0.
int32_t CIOImageFileAdapter::KeptImageCount(const CString& path) const {
    return EndsWithNoCase(path, L"xvk") ? int32_t(m_unreadImages.size()) : 0;
}

// The names an unread image's planes have, or would get, in the given folder. m_planesFolder must
// be set; it is whenever there are unread images, because ReadPlanes sets it before it records the
// first.
std::vector<CString> CIOImageFileAdapter::KeptPlaneNames(const SUnreadImage& image,
                                                         const CIOPlaneFileFolder& folder) const {
    if (folder == *m_planesFolder)
        return image.planeFiles.names;
    // Names read from the container are its own, so each starts with the base name its plane files carry.
    const int readBase = m_planesFolder->GetPlaneBaseName().GetLength();
    // Exchanges the base and keeps the rest: planes read under "Old" and saved to a container
    // "New" turn "Old_Cell_z000.tif" into "New_Cell_z000.tif". The length cut off is that of the
    // plane files' base, which differs from the container's own after a renaming.
    std::vector<CString> names;
    for (const CString& name : image.planeFiles.names)
        names.push_back(folder.GetBaseName() + name.Mid(readBase));
    return names;
}

// Compares with the names as they would be in the target folder, so a clash is found for a save
// under another name too. The pointer leads into m_unreadImages and holds only while that list is
// unchanged.
const CIOImageFileAdapter::SUnreadImage*
CIOImageFileAdapter::UnreadImageOwning(const CIOPlaneFileFolder& folder, const CString& name) const {
    for (const SUnreadImage& image : m_unreadImages) {
        const std::vector<CString> names = KeptPlaneNames(image, folder);
        if (std::find(names.begin(), names.end(), name) != names.end())
            return &image;
    }
    return nullptr;
}

// Carries the unread images into the new container so that a save does not drop them: their plane
// files are left or copied, and their stored blocks go back as a block set. Adds to planeNames the
// files that must survive, and returns the images that had files missing during a copy.
std::vector<CIOImageFileAdapter::SUnreadImage>
CIOImageFileAdapter::AddKeptImages(const CIOPlaneFileFolder& folder, CIOCreatedFiles& created,
                                   CIODataAkkumulator& accumulator, std::vector<CString>& planeNames) const {
    if (m_unreadImages.empty())
        return {};
    // Dereferenced only after the early return above, as an experiment without unread images may
    // have no folder.
    const CIOPlaneFileFolder& read = *m_planesFolder;
    const bool copied = !(folder == read);
    std::vector<SUnreadImage> notCopied;
    for (const SUnreadImage& image : m_unreadImages) {
        SUnreadImage gone;
        gone.name = image.name;
        SXvkPlaneFileList list = image.planeFiles;
        list.names = KeptPlaneNames(image, folder);
        for (size_t p = 0; p < list.names.size(); ++p) {
            const CString& name = list.names[p];
            // Saving to the same folder leaves the files where they are; naming them is enough to
            // keep RemoveStaleFiles away from them.
            if (!copied) {
                planeNames.push_back(name);
                continue;
            }
            if (name.GetLength() >= int(kPlaneNameUnits))
                RaiseAdapterError(FormatAdapterText(L"The plane file name '%s' is too long.", name));
            // A file that is gone stays gone: a replaced container's file of its name goes as stale
            // rather than stand in for it. One that is damaged is copied as it is.
            const std::optional<std::filesystem::path> source =
                read.ExistingFileOf(image.planeFiles.names[p]);
            const std::optional<std::filesystem::path> target = folder.PathOf(name);
            if (!source) {
                // The report prefers the full path and falls back to the bare name when the folder
                // does not accept it.
                const std::optional<std::filesystem::path> missing = read.PathOf(image.planeFiles.names[p]);
                gone.missingFiles.push_back(missing ? CString(missing->wstring())
                                                    : image.planeFiles.names[p]);
            }
            if (!source || !target)
                continue;
            // Reached only with a source to copy. A plane without one stays out of planeNames, and
            // so its old file in the target is not protected from removal.
            planeNames.push_back(name);
            CheckPlaneFileAccess(*target);
            created.NoteBeforeWriting(*target);
            std::error_code error;
            if (!std::filesystem::copy_file(*source, *target,
                                            std::filesystem::copy_options::overwrite_existing, error))
                RaiseAdapterError(
                    FormatAdapterText(L"The File %s could not be written ! Maybe you have no access rights.",
                                      target->wstring()));
        }
        // At its place among the images as read, as far as the images saved reach: the container's
        // own blocks stay in the first set when it goes first.
        const int32_t place = std::min(image.index, int32_t(accumulator.GetSetCount()));
        // The images were recorded in rising order, so each insertion finds the earlier ones in
        // place. If B and D of A, B, C, D were unread and A and C are saved, B goes in at 1 and
        // gives A, B, C, then D goes in at 3.
        accumulator.InsertBlockSet(place);
        // The set that was first is now set 1 and still holds the experiment's header and texts.
        // They have to move to the new first set, because the header is read from there when the
        // container is opened.
        if (place == 0)
            for (DWORD tag : {xvk_tags::kExperimentTexts, xvk_tags::kExperimentHeader})
                accumulator.MoveBlocks(1, tag);
        // These blocks were stored without header, texts and plane list, so adding the list below
        // does not double it.
        for (const SDataBlock& block : image.blocks)
            if (!accumulator.AddBlock(block.tag, block.version, block.size, block.bytes.get()))
                RaiseAdapterError(
                    FormatAdapterText(L"The blocks of the image '%s' cannot be stored.", image.name));
        // The list keeps the names of missing files as well: ReadPlanes demands one name for each
        // plane of the image.
        if (!list.AddTo(accumulator, kPlaneNameUnits))
            RaiseAdapterError(L"The plane file list cannot be stored.");
        if (!gone.missingFiles.empty()) {
            gone.unreadFiles = gone.missingFiles;
            notCopied.push_back(std::move(gone));
        }
    }
    return notCopied;
}

void CIOImageFileAdapter::MovePlanesTo(const CIOPlaneFileFolder& folder) {
    // The names must be worked out while m_planesFolder is still the old folder, because
    // KeptPlaneNames cuts off the old base. With the assignment first, they would keep the old
    // base.
    if (m_planesFolder && !(*m_planesFolder == folder))
        for (SUnreadImage& image : m_unreadImages)
            image.planeFiles.names = KeptPlaneNames(image, folder);
    m_planesFolder = folder;
}

// The first half of opening: fills the accumulator with block sets and reads no samples. Those
// follow with ReadImageData, once the caller has images for the sets.
void CIOImageFileAdapter::ReadExperiment(const CString& path, CIODataAkkumulator& accumulator) {
    CheckDiskSpace(path, nullptr);
    if (!EndsWithNoCase(path, L"xvk")) {
        ReadForeignExperiment(path, accumulator);
        return;
    }
    if (!m_xvkWriter->Open(path))
        RaiseAdapterError(FormatAdapterText(L"The file '%s' does not exist.", path));
    try {
        m_xvkWriter->ReadBlocks(accumulator);
    } catch (...) {
        // The file is closed on the failing way too, so that the member can open another one
        // later.
        m_xvkWriter->Close(false);
        throw;
    }
    m_xvkWriter->Close(false);
}

void CIOImageFileAdapter::ReadForeignExperiment(const CString& path, CIODataAkkumulator& accumulator) {
    // The plug-in is chosen by the last three characters of the path.
    const std::unique_ptr<CIOFileAdapterLibrary> library =
        CIOFileAdapterLibrary::LoadForExtension(path.Right(3));
    const auto getDescription = library->Require<FileAdapterGetDescription>("GetDescription");
    uint8_t* block = nullptr;
    const std::u16string file = PluginPath(std::filesystem::absolute(path.Str()));
    // A call that fails may have left a block all the same, so it is freed here; free accepts
    // null.
    if (!getDescription(file.c_str(), &block) || !block) {
        std::free(block);
        RaiseAdapterError(L"This file-format is not supported.");
    }
    // The plug-in hands over memory that is released with free, not delete. From here it is freed
    // on every way out, including the raises below.
    const std::unique_ptr<uint8_t, decltype(&std::free)> owned(block, &std::free);
    CIOValueFinder description;
    // The block tells its own size: the fixed header is looked at first, then as many bytes as it
    // names are parsed.
    if (!description.ReadBlock(
            {block, size_t(CIOValueFinder::GetBlockSize({block, CIOValueFinder::kHeaderSize}))}))
        RaiseAdapterError(L"This file-format is not supported.");
    BuildForeignBlocks(description, accumulator);
}

void CIOImageFileAdapter::ReadImageData(const CString& path, CIODataAkkumulator& accumulator,
                                        CNDImageCollection& images, int32_t /*unused*/) {
    const ProgressDialogCloser closer;
    // Cleared before anything is read, or a later save would carry over images of the experiment
    // opened before.
    m_unreadImages.clear();
    if (EndsWithNoCase(path, L"xvk")) {
        ReadPlanes(path, accumulator, images);
        return;
    }
    // Other extensions, and a collection without images, end here without an error and without
    // samples.
    if (!EndsWithNoCase(path, L"tif") || images.GetCount() < 1)
        return;
    CNDMultiDimImage* image = images.GetAt(0) ? images.GetAt(0)->AsMultiDimImage() : nullptr;
    if (!image || !image->GetDescription())
        RaiseAdapterError(L"Read image failed");
    image->SetNameAndComment(L"Tif-File", image->GetComment());
    // The samples need their place in the store before SampleAccess can map them.
    if (!image->CreateData())
        RaiseAdapterError(L"Read image failed");
    const std::unique_ptr<CIOFileAdapterLibrary> library = CIOFileAdapterLibrary::LoadForExtension(L"tif");
    const auto readImage = library->Require<FileAdapterReadImage>("ReadImage");
    // The plug-in is given room for a palette, but its contents are not used afterwards.
    std::vector<uint16_t> palette(fileadapter::kReadPaletteBytes / 2, 0);
    const SampleAccess samples(*image);
    const std::u16string file = PluginPath(std::filesystem::absolute(path.Str()));
    if (!readImage(file.c_str(), nullptr, palette.data(), samples.Bytes(), samples.Size()))
        RaiseAdapterError(L"Read image failed");
    // The plug-in has written into the mapping itself, so the exchange to blue first is done in
    // place.
    if (IsColour(*image->GetDescription()))
        ExchangeRedAndBlue(samples.Bytes(), samples.Size(), image->GetDescription()->GetBytesPerSample());
}

// Expects the accumulator as ReadExperiment left it and one image for each set the header counts.
// Damage to the header or to a plane list refuses the whole container; a lost or unreadable plane
// file only marks its image as unread.
void CIOImageFileAdapter::ReadPlanes(const CString& path, CIODataAkkumulator& accumulator,
                                     CNDImageCollection& images) {
    images.SetNameAndComment(L"Xvk-File", L"");
    accumulator.FirstBlockSet();
    SXvkExperimentHeader header;
    if (accumulator.GetSetCount() < 1 || !header.ReadFrom(accumulator))
        RaiseAdapterError(FormatAdapterText(L"The experiment '%s' has no experiment header.", path));
    if (header.imageCount != DWORD(images.GetCount()) || accumulator.GetSetCount() < images.GetCount())
        RaiseAdapterError(FormatAdapterText(L"The experiment '%s' does not hold the images it names.", path));
    // Set before the first image, since the unread images recorded below are named relative to it.
    // It also leaves the accumulator at the first set, where the loop starts.
    m_planesFolder = PlaneFolderOf(path, accumulator, header);
    const CIOPlaneFileFolder& folder = *m_planesFolder;
    // The header says which plug-in wrote the planes; the path's own extension is that of the
    // container.
    const std::unique_ptr<CIOFileAdapterLibrary> library =
        CIOFileAdapterLibrary::LoadForExtension(header.extension);
    const auto readImage = library->Require<FileAdapterReadImage>("ReadImage");
    std::vector<uint16_t> palette(fileadapter::kReadPaletteBytes / 2, 0);
    std::vector<BYTE> planeSamples;
    for (int32_t i = 0; i < images.GetCount(); ++i) {
        CNDMultiDimImage* image = images.GetAt(i) ? images.GetAt(i)->AsMultiDimImage() : nullptr;
        if (!image || !image->GetDescription())
            RaiseAdapterError(
                FormatAdapterText(L"Image %d of the experiment is no image with samples.", i + 1));
        const CNDImageDescription& description = *image->GetDescription();
        SXvkPlaneFileList list;
        if (!list.ReadFrom(accumulator, header.nameUnits))
            RaiseAdapterError(
                FormatAdapterText(L"The plane file list of the image '%s' is damaged.", image->GetName()));
        const int32_t planeDimensions = PlaneDimensionCount(description);
        CNDILSubSpaceIterator planes;
        planes.Attach(image);
        planes.AttachWithDescription(planeDimensions);
        const SXvkPlaneFileList expected = PlaneGeometry(description);
        // Checked before the samples are made and before any file is read, so the size told to the
        // plug-in is that of the plane it fills.
        if (list.names.size() != size_t(planes.GetCount()) || list.width != expected.width ||
            list.length != expected.length || list.bitsPerSample != expected.bitsPerSample ||
            list.samplesPerPixel != expected.samplesPerPixel)
            RaiseAdapterError(FormatAdapterText(
                L"The plane file list of the image '%s' does not match the image.", image->GetName()));
        if (!image->CreateData())
            RaiseAdapterError(
                FormatAdapterText(L"The samples of the image '%s' cannot be made.", image->GetName()));
        CIOValueFinder values;
        values.AddShort(L"nImageWidth", int32_t(list.width), L"");
        values.AddShort(L"nImageLength", int32_t(list.length), L"");
        values.AddShort(L"nBitsPerSample", int32_t(list.bitsPerSample), L"");
        values.AddShort(L"nSamplesPerPixel", int32_t(list.samplesPerPixel), L"");
        // The same for all planes of the image, so it is made once.
        const std::span<const BYTE> block = values.MakeBlock();
        const PlaneProgress progress(true, path, i + 1, images.GetCount(), planes.GetCount());
        std::vector<CString> unreadFiles, missingFiles;
        for (int32_t p = 0; p < planes.GetCount(); ++p) {
            // A plane file lost or damaged costs its image, not the experiment: the rest is read on. A
            // name or file that is not the container's own (a link, say) refuses the container.
            const CString& name = list.names[size_t(p)];
            const std::optional<std::filesystem::path> own = folder.PathOf(name);
            const std::optional<std::filesystem::path> file = folder.ExistingFileOf(name);
            std::error_code error;
            // symlink_status does not follow links, so a link that leads nowhere counts as present
            // and is refused below rather than taken for a lost file. A file that is really gone
            // goes into both lists, a damaged one into unreadFiles alone.
            if (own && !file && !std::filesystem::exists(std::filesystem::symlink_status(*own, error))) {
                unreadFiles.emplace_back(own->wstring());
                missingFiles.push_back(unreadFiles.back());
                continue;
            }
            if (!file)
                RaiseAdapterError(FormatAdapterText(
                    L"The experiment cannot be opened: the plane file '%s' it names is not a file of its own "
                    L"beside it (it lies in another folder, is a link or a folder, or carries another "
                    L"experiment's name). Put its plane files back as they were saved.",
                    name));
            planes.SetPosition(p);
            std::unique_ptr<CNDMultiDimImage> plane = planes.CreateSubImage();
            if (!plane)
                RaiseAdapterError(FormatAdapterText(L"The plane %d of the image '%s' cannot be reached.", p,
                                                    image->GetName()));
            {
                const SampleAccess samples(*plane);
                // Decoded into a buffer and written through the element's file: faulting the mapping's
                // fresh pages in one by one costs several times more than the extra copy.
                planeSamples.resize(samples.Size());
                if (readImage(PluginPath(*file).c_str(), block.data(), palette.data(), planeSamples.data(),
                              planeSamples.size())) {
                    if (IsColour(description))
                        ExchangeRedAndBlue(planeSamples.data(), planeSamples.size(),
                                           description.GetBytesPerSample());
                    // Happens only after a successful read, so the partial output of a failed one
                    // never reaches the image.
                    samples.Fill(planeSamples);
                } else {
                    unreadFiles.emplace_back(file->wstring());
                }
            }
            planes.ReleaseSubImage(std::move(plane));
            progress.Update(p + 1);
        }
        if (!unreadFiles.empty()) {
            // The image's own blocks: the container's header and texts belong to the first set of
            // whichever image comes first when it is written again.
            CDataBlockArray own;
            // What AddKeptImages later puts back into a new container. The plane list is left out
            // because it is written again with names that may have changed.
            for (const SDataBlock& block : accumulator.GetCurrentSet())
                if (block.tag != xvk_tags::kExperimentHeader && block.tag != xvk_tags::kExperimentTexts &&
                    block.tag != xvk_tags::kPlaneFiles)
                    own.push_back(block);
            // Remembers the position i among the images as read, which decides where a later save
            // inserts the image.
            m_unreadImages.push_back(
                {i, image->GetName(), std::move(unreadFiles), std::move(missingFiles), list, std::move(own)});
        }
        if (i + 1 < images.GetCount())
            accumulator.NextBlockSet();
    }
}

// Fills the formats for a file dialog: mode 0 adds a container entry for each plug-in that can
// write planes, mode 1 adds a single entry for experiment files. The plug-ins' own file entries
// follow in any mode, with the mode handed to them.
bool CIOImageFileAdapter::BuildFileFilter(CFileFormatArray& formats, int32_t mode) {
    const std::vector<CIOFileAdapterLibrary::SRegistration> adapters =
        CIOFileAdapterLibrary::ListRegistered();
    // The libraries stay loaded until the end, as both loops below call into them.
    std::vector<std::pair<CIOFileAdapterLibrary::SRegistration, std::unique_ptr<CIOFileAdapterLibrary>>>
        loaded;
    std::optional<CLErrorPtr> firstFailure;
    for (const CIOFileAdapterLibrary::SRegistration& adapter : adapters) {
        try {
            loaded.emplace_back(adapter, CIOFileAdapterLibrary::Load(adapter.path));
        } catch (const CLErrorPtr& error) {
            // Refused or broken libraries offer nothing; the error is in the error log.
            if (!firstFailure)
                firstFailure = error;
        }
    }
    // When none loads (no descriptor free, say), an empty list would tell of formats not supported.
    if (loaded.empty() && firstFailure)
        throw *firstFailure;
    if (mode == 1)
        formats.push_back({L"Experiment files", L"xvk", L"", L""});
    if (mode == 0) {
        for (const auto& [adapter, library] : loaded) {
            SFileFormat format;
            if (!QueryFormat<FileAdapterGetSuppPartInfo>(*library, "GetSuppPartInfo", 0, format))
                continue;
            // Must come before the adapter is replaced: at this point it still holds the extension
            // text the plug-in gave. A text "...|TIF|..." gives "Series with 'TIF'-files ", after
            // which the format gets the container's extension and the registered adapter, which
            // WriteExperiment later loads.
            format.description = FormatAdapterText(L"Series with '%s'-files ", format.adapter);
            format.extension = L"xvk";
            format.adapter = adapter.extension;
            formats.push_back(format);
        }
    }
    // A second pass, so that all container entries stand ahead of the single file entries.
    for (const auto& [adapter, library] : loaded) {
        SFileFormat format;
        if (QueryFormat<FileAdapterGetSuppFileInfo>(*library, "GetSuppFileInfo", uint8_t(mode), format))
            formats.push_back(format);
    }
    return true;
}

// Gathers the whole image in one buffer, in the order the plug-in takes it, together with one
// palette for each channel, and hands both over in a single call.
void CIOImageFileAdapter::ExportStack(const CString& path, CIODataAkkumulator* /*unused*/,
                                      CNDMultiDimImage& image) {
    CheckPathWritable(path);
    CheckDiskSpace(path, &image);
    const std::unique_ptr<CIOFileAdapterLibrary> library =
        CIOFileAdapterLibrary::LoadForExtension(path.Right(3));
    const auto exportImage = library->Find<FileAdapterExportImage>("ExportImage");
    if (!exportImage)
        RaiseAdapterError(L"Export function not available.");
    // Everything below relies on this test: 2 to 4 dimensions in a known order and 1 or 2 bytes
    // per sample.
    if (const std::optional<CString> problem = StackExportProblem(image))
        RaiseAdapterError(*problem);
    const CNDImageDescription& description = *image.GetDescription();
    const CColorMaps palettes = BuildColorMaps(image);
    const auto dimension = [&](int32_t d) { return description.GetDimension(d); };
    // An image without channels or planes holds one of them, at stride 0.
    const bool hasChannels = description.GetDimensionCount() > 2,
               hasPlanes = description.GetDimensionCount() > 3;
    const uint64_t width = dimension(0)->GetSize(), length = dimension(1)->GetSize();
    const uint64_t channels = hasChannels ? dimension(2)->GetSize() : 1,
                   loads = hasPlanes ? dimension(3)->GetSize() : 1;
    // Strides count samples, not bytes. With a stride of 0 the one index of an absent dimension
    // adds nothing to the position.
    const uint64_t channelStride = hasChannels ? dimension(2)->GetStride() : 0;
    const uint64_t planeStride = hasPlanes ? dimension(3)->GetStride() : 0;

    // Channel after channel, each with its pages in the order of the last dimension.
    const uint64_t bytes = uint64_t(description.GetBytesPerSample());
    // Holds all pages at once: 512 x 512 samples, 2 channels and 10 pages of 2 bytes take 10485760
    // bytes.
    std::vector<BYTE> pages(width * length * channels * loads * bytes);
    std::vector<uint16_t> concatenated;
    {
        const SampleAccess samples(image);
        const uint64_t span = samples.Size();
        BYTE* out = pages.data();
        for (uint64_t c = 0; c < channels; ++c)
            for (uint64_t z = 0; z < loads; ++z)
                for (uint64_t y = 0; y < length; ++y)
                    for (uint64_t x = 0; x < width; ++x) {
                        // The store may lay out its dimensions in another order than the plug-in
                        // wants, so each sample is found through the strides. With 2 bytes and
                        // strides of 1 and 512, x = 3 and y = 2 lie at 2 * (3 + 1024) = 2054.
                        const uint64_t at =
                            bytes * (x * dimension(0)->GetStride() + y * dimension(1)->GetStride() +
                                     c * channelStride + z * planeStride);
                        // A stride that leads past the mapping ends the export instead of reading
                        // beyond it.
                        if (at + bytes > span)
                            RaiseAdapterError(L"Export image failed");
                        out = std::copy_n(samples.Bytes() + at, bytes, out);
                    }
    }
    for (uint64_t c = 0; c < channels; ++c) {
        // The plug-in takes one run of palettes in channel order. An image with fewer LUTs than
        // channels repeats the last palette, so the run has the length the channel count promises.
        const std::vector<uint16_t>& palette = palettes[std::min<size_t>(c, palettes.size() - 1)];
        concatenated.insert(concatenated.end(), palette.begin(), palette.end());
    }
    CIOValueFinder values;
    values.AddShort(L"nLoadCount", int32_t(loads), L"");
    values.AddShort(L"nChannelCount", int32_t(channels), L"");
    values.AddShort(L"nImageWidth", int32_t(width), L"Width");
    values.AddShort(L"nImageLength", int32_t(length), L"Length");
    // The stored width, next to the used one below: a 12-bit image gives 16 here and 12 there.
    values.AddShort(L"nBitsPerSample", int32_t(8 * bytes), L"Bits per Sample");
    values.AddShort(L"nFilledBitsPerSample", description.GetBitsPerSample(), L"Used Bits per Sample");
    values.AddShort(L"nSamplesPerPixel", 1, L"Samples per Pixel");
    values.AddShort(L"nPhotoMetric", 3, L"");
    values.AddString(L"tcScanMode", description.GetDimensionCodeText(), L"ScanMode");
    values.AddFloat(L"dblImageWidth", float(dimension(0)->GetRange().GetSpan().GetValue()), L"Size-Width");
    values.AddFloat(L"dblImageLength", float(dimension(1)->GetRange().GetSpan().GetValue()), L"Size-Length");
    if (hasPlanes)
        values.AddFloat(L"dblImageDepth", float(dimension(3)->GetRange().GetSpan().GetValue()),
                        L"Size-Depth");
    // The third entry is the image's fourth dimension, the planes. It is skipped when the image
    // has none or when its steps are no lengths, as with t.
    AddCalibration(description, {0, 1, 3}, values);
    const std::span<const BYTE> block = values.MakeBlock();
    const std::u16string file = PluginPath(std::filesystem::absolute(path.Str()));
    if (!exportImage(file.c_str(), block.data(), concatenated.data(), pages.data(), pages.size(), 1))
        RaiseAdapterError(L"Export image failed");
}

void CIOImageFileAdapter::ExportMovie(const CString& path, CIODataAkkumulator* /*unused*/, CNDAImage& image,
                                      int32_t frameRate) {
    // An image without samples of this kind gives null, which ends in the same error as a failed
    // write. The frame rate goes to the writer unchanged.
    const CNDMultiDimImage* movie = image.AsMultiDimImage();
    CAVIFileWriter writer(path, frameRate);
    if (!movie || !writer.WriteImage(movie))
        RaiseAdapterError(L"Export image failed");
}
