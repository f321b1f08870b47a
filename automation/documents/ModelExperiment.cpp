/*
 * Keeps an experiment's images in step across the list m_images, the image models shown in windows
 * and the store experiment. Loading reads descriptions into m_blocks, makes images from them,
 * fills in their data and only then attaches them; saving writes descriptions back into m_blocks,
 * hands them to the file adapter and changes path, format and modified marks after the files are
 * written. Images that could not be read stay out of the list, but their names and numbers remain
 * reserved. Adding and removing single images changes the list under ImageListLock.
 */
#include "automation/documents/ModelExperiment.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/ExperimentModelsCreator.h"
#include "automation/core/ModelImagesFace.h"
#include "automation/core/ModelViewsFace.h"
#include "automation/documents/MadeFolders.h"
#include "foundation/LMessageManager.h"
#include "foundation/LValidObject.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/files/XvkBlocks.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "jobs/LastRecent.h"
#include "numerics/core/Crc32.h"
#include "platform/UiHooks.h"
#include "platform/com/Bstr.h"
#include "store/base/VeskException.h"
#include "store/client/VeskObjectKinds.h"
#include "store/client/VeskObject_Image.h"
#include "workspace/core/MessageBox.h"

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <span>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CModelExperiment, CModelDocument)

namespace {

constexpr const wchar_t* kSource = L"ModelExperiment";
constexpr UINT kRestoreFailureStyle = 2113;

// The length test comes first, so a text shorter than the suffix is refused; case is ignored, so
// "a.TIF" ends with ".tif".
bool EndsWithNoCase(const CString& text, const wchar_t* suffix) {
    const CString end(suffix);
    return text.GetLength() >= end.GetLength() && text.Right(end.GetLength()).CompareNoCase(end) == 0;
}

// The element's image when it is a live one; null for collections and released elements.
CNDMultiDimImage* LiveImageOf(CNDAImage* element) {
    return CLValidObject<0>::IsValid(element) ? element->AsMultiDimImage() : nullptr;
}

void AddWord(CCrc32& crc, uint32_t word) {
    crc.Update(&word, sizeof word);
}

// The number a scan's name ends with, as in "Image004" or "Series002" (letters, then at most six
// digits); 0 for another name.
LONG ScanNumberOf(const CString& name) {
    // For "Image004" the backward walk stops at letters = 5, leaving three digits and the number
    // 4. "Image" and "004" both give 0, and so does "My Image004", because the space is not a
    // letter.
    const std::wstring& text = name.Str();
    size_t letters = text.size();
    while (letters > 0 && std::iswdigit(text[letters - 1]))
        --letters;
    const size_t digits = text.size() - letters;
    // Six digits give at most 999999, so the conversion fits a LONG and callers can add 1 without
    // overflow.
    if (letters == 0 || digits == 0 || digits > 6)
        return 0;
    for (size_t i = 0; i < letters; ++i)
        if (!std::iswalpha(text[i]))
            return 0;
    return LONG(std::wcstol(text.c_str() + letters, nullptr, 10));
}

// Reads the description of the current block set's image; what keeps it from making an image, said of
// the image ("has dimension 1 of size 0"), or empty.
CString ReadImageDescription(const CIODataAkkumulator& blocks, CNDImageDescription& description) {
    // The checks run from the basic to the specific: a description that cannot be read is reported
    // first, then one without dimensions, and only a complete one is tested for storability.
    CString problem;
    if (!description.ReadFromDataBlocks(blocks, &problem))
        return problem;
    if (description.GetDimensionCount() == 0)
        return L"has no dimensions";
    return CNDMultiDimImage::WhyNotStorable(description);
}

// The warning of an opening names this many files of an image and this many images, and counts the rest,
// so that a stack or a series with its files gone keeps the box on the screen.
constexpr size_t kFilesNamed = 3;
constexpr size_t kImagesNamed = 3;

// The first files joined by commas and the count of the others, then what befell them in the singular
// or the plural; empty for none.
CString FilesThat(const std::vector<CString>& files, const wchar_t* one, const wchar_t* several) {
    if (files.empty())
        return {};
    // Five files give the first three names, then " and 2 more", then the plural wording; the
    // choice between singular and plural follows the full count, not the number named.
    const size_t named = std::min(files.size(), kFilesNamed);
    CString listed;
    for (size_t i = 0; i < named; ++i)
        listed += (i == 0 ? L"" : L", ") + files[i];
    if (named < files.size())
        listed.AppendFormat(L" and %d more", int(files.size() - named));
    return listed + L" " + (files.size() == 1 ? one : several);
}

// The images an opening left out, a line each with the files of theirs that are missing and those that
// are there but could not be read, and a last line with the count of the images not named.
CString UnreadImageLines(const std::vector<CIOImageFileAdapter::SUnreadImage>& unread) {
    CString lines;
    const size_t named = std::min(unread.size(), kImagesNamed);
    for (const CIOImageFileAdapter::SUnreadImage& image : std::span(unread).first(named)) {
        std::vector<CString> damaged;
        // A missing file can also stand among the unread ones; it is dropped here so that it is
        // reported once, as missing.
        std::copy_if(image.unreadFiles.begin(), image.unreadFiles.end(), std::back_inserter(damaged),
                     [&](const CString& file) {
                         return std::find(image.missingFiles.begin(), image.missingFiles.end(), file) ==
                                image.missingFiles.end();
                     });
        const CString missing = FilesThat(image.missingFiles, L"is missing", L"are missing");
        const CString unreadable = FilesThat(damaged, L"could not be read", L"could not be read");
        // The separator appears only when there is text on both sides of it.
        const CString both = missing.IsEmpty() || unreadable.IsEmpty() ? CString() : CString(L"; ");
        lines.AppendFormat(L"\n%s: %s%s%s.", image.name.GetString(), missing.GetString(), both.GetString(),
                           unreadable.GetString());
    }
    if (const size_t rest = unread.size() - named; rest > 0)
        lines.AppendFormat(L"\nand %d more %s.", int(rest), rest == 1 ? L"image" : L"images");
    return lines;
}

} // namespace

// The child models must exist before ImageModels() is asked, since it only casts the pointer
// CreateModels sets.
CModelExperiment::CModelExperiment() {
    CreateModels();
    m_pStoreExperiment = KetraVessamo::CVeskObject_Experiment::CreateNewExperiment(
        KetraVessamo::CVeskString::FromWide(GetName().Str()));
    if (CModelImagesFace* images = ImageModels())
        images->SetCollection(&m_images);
}

// Takes over the caller's reference to the element: none is added here, and the destructor deletes
// and releases it. A null element gives an experiment without a store object, which the other
// methods allow for by testing the pointer.
CModelExperiment::CModelExperiment(KetraVessamo::CVeskObject_Experiment* element) {
    CreateModels();
    m_pStoreExperiment = element;
    KetraVessamo::CVeskString text;
    if (element && element->GetName(text))
        SetName(CString(text.ToWide()));
    // The path is set after the name because setting it also takes the file name as the name, so
    // an element with a path ends up named after its file.
    if (element && element->GetPath(text))
        SetPathName(CString(text.ToWide()), true);
    if (element && element->GetDescription(text))
        m_description = CString(text.ToWide());
    RestoreImages();
}

CModelExperiment::~CModelExperiment() {
    // The removal is announced first, while the store object, the models and the images are all
    // still there for whoever receives the message.
    PublishRemoveModel(this);
    // Closing an experiment takes its data out of the store.
    if (m_pStoreExperiment) {
        m_pStoreExperiment->Delete();
        m_pStoreExperiment->Release();
        m_pStoreExperiment = nullptr;
    }
    // The announcements for all images go out before the first image is destroyed, so no receiver
    // is handed a destroyed one.
    for (int32_t i = 0; i < m_images.GetCount(); ++i)
        PublishImageWillBeRemoved(m_images.GetAt(i));
    // The image models go before the images they show.
    RemoveAllChildren();
    // The collection itself is a member, so it is emptied rather than destroyed.
    for (int32_t i = 0; i < m_images.GetCount(); ++i)
        if (CNDAImage* image = m_images.GetAt(i))
            image->Destroy();
    // The entries must not be used after Destroy, so the list is cleared at once.
    m_images.RemoveAll();
}

// Makes the image and window models and the file adapter; both constructors call it before
// anything else. Either model may be null, which is why later code goes through ImageModels() and
// Views() and tests the answer.
void CModelExperiment::CreateModels() {
    const SExperimentModels models = CreateExperimentModels(*this);
    m_pImages = models.images;
    m_pWindows = models.windows;
    if (m_pImages)
        m_pImages->SetParent(this);
    if (m_pWindows)
        m_pWindows->SetParent(this);
    m_pFileAdapter = std::make_unique<CIOImageFileAdapter>();
}

CModelViewsFace* CModelExperiment::Views() const {
    return dynamic_cast<CModelViewsFace*>(m_pWindows);
}

CModelImagesFace* CModelExperiment::ImageModels() const {
    return dynamic_cast<CModelImagesFace*>(m_pImages);
}

// Throws on every call, so code after a call to it can rely on the checked condition.
void CModelExperiment::Fail(const wchar_t* text, int32_t line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kSource, line));
}

// Turns the store's children into images of this experiment. Each child fetched carries a
// reference that must be released or passed on in every branch, and the index moves on only when
// the child stays in the store.
void CModelExperiment::RestoreImages() {
    if (!m_pStoreExperiment)
        return;
    for (LONG index = 0; index < m_pStoreExperiment->GetNumberOfChildren();) {
        KetraVessamo::CVeskObject* child = m_pStoreExperiment->GetChild(index);
        auto* element = dynamic_cast<KetraVessamo::CVeskObject_Image*>(child);
        if (!element) {
            if (child)
                child->Release();
            ++index;
            continue;
        }
        bool reachable = true;
        try {
            // The memory is fetched only to find out whether it can be reached and is released at
            // once; a null answer and a store exception both count as unreachable.
            if (KetraVessamo::CVeskMemoryAccess* access = element->GetMemory(KetraVessamo::VeskFlushNone))
                access->Release();
            else
                reachable = false;
        } catch (const KetraVessamo::CVeskException&) {
            reachable = false;
        }
        if (!reachable) {
            KetraVessamo::CVeskString name;
            element->GetName(name);
            ShowMessageBox(L"The Image: " + std::wstring(GetName().Str()) + L"/" + name.ToWide() +
                               L" could not be restored",
                           nullptr, kRestoreFailureStyle);
            // The later children move down into this index.
            element->Delete();
            element->Release();
            continue;
        }
        // An image of more than one dimension passes its reference on to AddStoreImage; any other
        // stays a child of the store without being listed here, so its reference is released.
        if (element->GetImageDescription().GetNumberOfDimensions() > 1)
            AddStoreImage(element);
        else
            element->Release();
        ++index;
    }
}

// Decides by the extension alone, without regard to case, and does not look at the disk. A file
// named just ".tif" counts as having no extension and is refused.
bool CModelExperiment::IsExperimentFile(const CString& path) {
    const std::wstring extension = std::filesystem::path(path.Str()).extension().wstring();
    const CString dotted(extension);
    return dotted.CompareNoCase(L".tif") == 0 || dotted.CompareNoCase(L".xvk") == 0;
}

bool CModelExperiment::SetParent(CModel* parent) {
    CModelDocument::SetParent(parent);
    // Announced after the parent is set, so a receiver can already reach the collection from this
    // experiment.
    PublishNewModel(this);
    return true;
}

bool CModelExperiment::OpenWindow() {
    CModelViewsFace* views = Views();
    return views && views->OpenImageWindow();
}

void CModelExperiment::OnActivate() {
    if (CModelViewsFace* views = Views())
        views->ActivateFirstWindow();
    else if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        application->SetActiveView(nullptr);
}

void CModelExperiment::NumberWindows() {
    if (CModelViewsFace* views = Views())
        views->NumberWindows();
}

void CModelExperiment::GetFileFilter(CFileFormatArray& formats) {
    m_pFileAdapter->BuildFileFilter(formats, 0);
}

// Throws away the blocks of an earlier load or save and opens the first block set, which holds the
// experiment's own texts. The first image written afterwards shares this set.
void CModelExperiment::StartBlocks(int32_t imageCount, const SFileFormat& format) {
    m_blocks.FreeBlocks();
    m_blocks.AddBlockSet();
    SXvkExperimentTexts texts;
    texts.imageCount = DWORD(imageCount);
    texts.format = format;
    texts.description = m_description;
    texts.AddTo(m_blocks);
}

bool CModelExperiment::DoSaveAs(const CString& path, const SFileFormat& format) {
    // The experiment takes the new name and format once its files are written: a failed save leaves it
    // named as it was, with every image still to be saved.
    const CString target = FullPath(path);
    // Worked out before SetPathAndFormat, after which both paths would be equal; it only selects
    // the wording of the warning below.
    const bool inPlace = target == FullPath(GetPathName());
    try {
        WriteFiles(target, format);
    } catch (...) {
        MarkAllModified(true);
        throw;
    }
    // The path is set without an entry in the recent list, which is left to the callers that save
    // under a chosen name.
    SetPathAndFormat(target, format);
    // MarkAllModified(false) clears the images' marks but sets the document's own mark, so
    // SetModified(false) has to follow it.
    MarkAllModified(false);
    SetModified(false);
    // The format lists plane files only in the container's own folder, so a left-out image whose files
    // are gone cannot point the saved file at them: the person learns which images it lacks. Saved in
    // place, as after its container was renamed, it is the experiment itself that lacks them.
    if (const auto& notCopied = m_pFileAdapter->GetKeptImagesNotCopied(); !notCopied.empty()) {
        const wchar_t* remedy =
            inPlace ? L"The experiment still lists these images; they open in it only once their files are "
                      L"put back into its folder, named as its other plane files are."
                    : L"The copy lists these images; they open in it only once their files are put into its "
                      L"folder under its names.";
        CString text;
        text.Format(L"The experiment '%s' is saved, but without the files of the images left out at opening "
                    L"that are gone, so they could not be taken along:%s\n\n%s",
                    target.GetString(), UnreadImageLines(notCopied).GetString(), remedy);
        ShowMessageBox(text.Str(), nullptr, SMessageBoxStyle::kButtonsOk | SMessageBoxStyle::kIconWarning);
    }
    return true;
}

int32_t CModelExperiment::LeftOutImageCount() const {
    return int32_t(m_pFileAdapter->GetUnreadImages().size());
}

// Builds one block set for each image that has a description, then lets the adapter write the
// container and the data. The image count also includes the left-out images the adapter keeps for
// this path.
void CModelExperiment::WriteFiles(const CString& path, const SFileFormat& format) {
    StartBlocks(m_images.GetCount() + m_pFileAdapter->KeptImageCount(path), format);
    bool first = true;
    for (int32_t i = 0; i < m_images.GetCount(); ++i) {
        const CNDImageDescription* description = m_images.GetAt(i)->GetDescription();
        if (!description)
            continue;
        // The first description goes into the set StartBlocks opened, next to the experiment's
        // texts; each later one opens its own. Three described images therefore make three sets,
        // not four.
        if (!first)
            m_blocks.AddBlockSet();
        description->WriteToDataBlocks(m_blocks);
        first = false;
    }
    m_pFileAdapter->WriteExperiment(path, format, m_blocks, m_images);
}

// Gives the collection the files it protects from being written over. An experiment without a path
// holds none.
std::vector<std::filesystem::path> CModelExperiment::HeldFiles() const {
    if (PathName().IsEmpty())
        return {};
    return CIOImageFileAdapter::ExperimentFiles(PathName());
}

// The current images are part of the question, because the files a save writes depend on them and
// not just on the path.
bool CModelExperiment::SaveReaches(const CString& path, const std::filesystem::path& file) const {
    return m_pFileAdapter->SaveReaches(path, m_images, file);
}

bool CModelExperiment::DoSave() {
    // False means that nothing was written because neither the document nor an image is modified;
    // the progress display is ended here, as no write follows.
    if (!IsModified()) {
        EndProgress();
        return false;
    }
    return DoSaveAs(GetPathName(), m_fileFormat);
}

bool CModelExperiment::LoadOrCreate(const CString& path) {
    // Only a file that is not there makes a new experiment of its name: one that cannot be opened now (no
    // descriptor free, no right to read) is refused, or a later save would write over it.
    const int file = ::open(std::filesystem::path(path.Str()).c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        // errno is copied at once, since building the message could change it.
        const int error = errno;
        // ENOTDIR means that a part of the path is a file and not a folder, so the wanted file
        // cannot exist either; both codes lead to a new experiment.
        if (error != ENOENT && error != ENOTDIR) {
            CString text;
            text.Format(L"The file '%s' cannot be opened: %s.", path.GetString(),
                        CString::FromUtf8(std::generic_category().message(error)).GetString());
            Fail(text.GetString(), __LINE__);
        }
        // MarkStored is not called on this way, so HasLostItsFile does not report a file that was
        // never written as lost.
        SetPathName(path, true);
        return true;
    }
    ::close(file);
    // The descriptor served only as a test of access; the load works from the path again.
    return Load(path);
}

// Works in two passes: every block set first becomes an image with a description but no data, then
// ReadImageData fills them all. Only after that is it known which images could not be read, so
// attaching waits until those are taken out.
bool CModelExperiment::Load(const CString& path) {
    SetPathName(path, true);
    m_blocks.FreeBlocks();
    m_pFileAdapter->ReadExperiment(GetPathName(), m_blocks);
    // Remembers where the new images begin, so that images already listed are not attached a
    // second time.
    const int32_t first = m_images.GetCount();
    m_blocks.FirstBlockSet();
    for (int32_t set = 0; set < m_blocks.GetSetCount(); ++set, m_blocks.NextBlockSet()) {
        CNDImageDescription description;
        // One unusable description refuses the whole file, unlike unreadable image data, which
        // only leaves that image out. The message counts from 1, so set 0 is called image 1.
        if (const CString problem = ReadImageDescription(m_blocks, description); !problem.IsEmpty()) {
            CString text;
            text.Format(L"The file '%s' cannot be opened: image %d %s.", GetPathName().GetString(), set + 1,
                        problem.GetString());
            Fail(text.GetString(), __LINE__);
        }
        auto image = std::make_unique<CNDMultiDimImage>();
        image->SetDescription(description);
        image->SetNameAndComment(description.GetName(), description.GetComment());
        // The list takes over ownership here; until then the unique_ptr frees the image if a step
        // throws.
        m_images.Add(image.release());
    }
    m_pFileAdapter->ReadImageData(GetPathName(), m_blocks, m_images, 0);
    // The experiment opens even with every image left out: the warning names their files, and saves keep
    // them until the files are back.
    const std::vector<CIOImageFileAdapter::SUnreadImage>& unread = m_pFileAdapter->GetUnreadImages();
    // Done before the attaching loop, so a left-out image never gets an image model or a place in
    // the store.
    LeaveOut(unread);
    for (int32_t i = first; i < m_images.GetCount(); ++i) {
        if (CNDMultiDimImage* image = m_images.GetAt(i)->AsMultiDimImage())
            AttachImage(*image);
        // The next scan's number follows the highest one the experiment's scans carry, as in the run
        // that made them: the number of a scan deleted before the save is not given again.
        m_imageCounter = std::max(m_imageCounter, ScanNumberOf(m_images.GetAt(i)->GetName()) + 1);
    }
    // The image loop has moved past the first set, where StartBlocks puts the experiment's texts,
    // so it is selected again.
    m_blocks.FirstBlockSet();
    SXvkExperimentTexts texts;
    if (texts.ReadFrom(m_blocks)) {
        // A file that names no extension leaves the format the experiment already has.
        if (!texts.format.extension.IsEmpty())
            m_fileFormat = texts.format;
        SetDescription(texts.description);
    }
    // What was just read matches its file.
    m_images.SetModifiedAll(false);
    // Has to come after SetDescription, which marks the document modified when the text read
    // differs from the one held.
    SetModified(false);
    if (!unread.empty()) {
        CString text;
        text.Format(L"The experiment '%s' is opened without the images that could not be read:%s\n\nSaving "
                    L"the experiment keeps them in its file and their files in its folder as they are, so "
                    L"that they open again once their files are repaired.",
                    GetPathName().GetString(), UnreadImageLines(unread).GetString());
        ShowMessageBox(text.Str(), nullptr, SMessageBoxStyle::kButtonsOk | SMessageBoxStyle::kIconWarning);
    }
    MarkStored();
    return true;
}

// Goes from the last entry to the first because the indexes refer to the list before any removal:
// with images 1 and 3 unread, removing 3 first leaves 1 in its place. This relies on the entries
// being in rising order of index.
void CModelExperiment::LeaveOut(const std::vector<CIOImageFileAdapter::SUnreadImage>& unread) {
    for (auto image = unread.rbegin(); image != unread.rend(); ++image) {
        if (CNDAImage* left = m_images.GetAt(image->index)) {
            m_images.RemoveAt(image->index);
            left->Destroy();
        }
        // A later scan is not given the name, and so the files, of an image left out.
        m_imageCounter = std::max(m_imageCounter, ScanNumberOf(image->name) + 1);
    }
}

// Gives an image already in m_images its image model and its place in the store; unlike AddImage
// it neither lists nor counts the image. The answer tells only whether the model was made; the
// store is served either way.
bool CModelExperiment::AttachImage(CNDMultiDimImage& image) {
    CModelImagesFace* images = ImageModels();
    const bool made = images && images->AddImage(&image);
    if (KetraVessamo::CVeskImage* data = image.GetDataObject()) {
        if (m_pStoreExperiment)
            m_pStoreExperiment->AddChild(data->GetDCObject_Image());
        // The data object comes with a reference of its own, which has to be given back whether or
        // not there is a store.
        data->Release();
    }
    return made;
}

bool CModelExperiment::GetFileFlags(const CString& path, DWORD& flags) {
    flags = 0;
    // Only the first image is asked for its export flags; an empty list, or a first element that
    // is not an image, leaves just the value added below.
    if (const CNDMultiDimImage* image =
            m_images.GetCount() > 0 ? m_images.GetAt(0)->AsMultiDimImage() : nullptr)
        m_pFileAdapter->GetExportFlags(*image, flags);
    (void)path;
    flags |= 4;
    return true;
}

bool CModelExperiment::IsSupportedTarget() {
    return m_pFileAdapter->CanSave(GetPathName(), m_fileFormat, m_images);
}

void CModelExperiment::SetName(const CString& name) {
    if (m_pStoreExperiment)
        m_pStoreExperiment->SetName(KetraVessamo::CVeskString::FromWide(name.Str()));
    CModelDocument::SetName(name);
}

void CModelExperiment::SetNameAndDescription(const CString& name, const CString& description) {
    SetName(name);
    SetDescription(description);
}

void CModelExperiment::SetDescription(const CString& description) {
    // An equal text returns early, so setting the same description again does not make the
    // experiment need saving.
    if (description == m_description)
        return;
    m_description = description;
    if (m_pStoreExperiment)
        m_pStoreExperiment->SetDescription(KetraVessamo::CVeskString::FromWide(description.Str()));
    SetModified(true);
}

void CModelExperiment::SetPathName(const CString& path, bool addToRecentList) {
    CModelDocument::SetPathName(path, addToRecentList);
    // The store gets the path as the base class has stored it, in absolute form, not the argument
    // as it was passed.
    if (m_pStoreExperiment)
        m_pStoreExperiment->SetPath(KetraVessamo::CVeskString::FromWide(CModelDocument::GetPathName().Str()));
}

bool CModelExperiment::IsModified() {
    // Either mark is enough, so a save must clear both the document's and the images'.
    return CModelDocument::IsModified() || m_images.IsModified();
}

// The flag applies to the images only; the document's own mark is set whatever the flag, so a
// caller that wants a clean document must clear it afterwards.
void CModelExperiment::MarkAllModified(bool flag) {
    SetModified(true);
    m_images.SetModifiedAll(flag);
}

// Wraps an element that is already a child of the store, so nothing is added there, in contrast to
// AddImage. The list takes ownership of the image after the model is made.
bool CModelExperiment::AddStoreImage(KetraVessamo::CVeskObject_Image* element) {
    std::unique_ptr<CNDMultiDimImage> image = CNDMultiDimImage::FromVesk(element);
    CModelImagesFace* images = ImageModels();
    const bool made = images && images->AddImage(image.get());
    m_images.Add(image.release());
    ++m_imageCounter;
    SetModified(true);
    return made;
}

bool CModelExperiment::CanModify() {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    // Without an application object nothing can be busy, so changes are allowed.
    return !(application && application->IsBusy());
}

bool CModelExperiment::GetExportFormats(CNDAImage* element, DWORD& flags) {
    flags = 0;
    CNDMultiDimImage* image = LiveImageOf(element);
    if (!image)
        return false;
    const CImageAnalyser analyser(image);
    if (!analyser.IsValidObject())
        return false;
    const auto spansMore = [&analyser](uint32_t kind) {
        std::pair<uint32_t, uint32_t> strideAndSize;
        return analyser.GetDimensionRange(kind, strideAndSize) && strideAndSize.second > 1;
    };
    // A movie needs frames along time or depth: an image whose T range has size 20 gets both
    // flags, while one with T and Z of size 1 or absent gets TIFF alone.
    flags = kExportTiff | (spansMore(NDKind::T) || spansMore(NDKind::Z) ? kExportAvi : 0);
    return true;
}

bool CModelExperiment::ExportImage(CNDAImage* element, const CString& path, int32_t frameRate) {
    CNDMultiDimImage* image = LiveImageOf(element);
    const bool tiff = EndsWithNoCase(path, L".tif");
    // A dead element or another extension is answered with false before the blocks are touched; a
    // target held by an open document raises instead.
    if (!image || (!tiff && !EndsWithNoCase(path, L".avi")))
        return false;
    RefuseReplacingFilesOfOpenDocuments(path);
    StartBlocks(m_images.GetCount(), m_fileFormat);
    // The image's description joins the set StartBlocks has just opened, so the export carries the
    // experiment's texts and this one image's description.
    if (const CNDImageDescription* description = image->GetDescription())
        description->WriteToDataBlocks(m_blocks);
    if (tiff)
        m_pFileAdapter->ExportStack(path, &m_blocks, *image);
    else
        m_pFileAdapter->ExportMovie(path, &m_blocks, *image, frameRate);
    UpdateGUI();
    return true;
}

void CModelExperiment::PublishImageWillBeRemoved(CNDAImage* image) {
    auto* message = new TM_DOCUMENT_Image_WILL_BE_REMOVED(this, image);
    Publish(typeid(TM_DOCUMENT_Image_WILL_BE_REMOVED), message);
    // Gives up the reference this method got by creating the message.
    message->Release();
}

// Takes the image away from the outside in: windows, image model, announcement, list, and last the
// image itself. Destroying it earlier would leave windows or receivers with a dead pointer. force
// skips only the test for a busy application.
bool CModelExperiment::RemoveImage(CNDAImage* image, bool force) {
    if (!force && !CanModify())
        return false;
    CModelImagesFace* images = ImageModels();
    // The image model is looked up by name, and an image without one is refused before anything
    // has changed.
    if (!image || !images || !images->FindImageByName(image->GetName()))
        return false;
    if (CModelViewsFace* views = Views())
        views->RemoveImageFromWindows(image);
    images->RemoveImage(image);
    PublishImageWillBeRemoved(image);
    for (int32_t i = 0; i < m_images.GetCount(); ++i) {
        if (m_images.GetAt(i) == image) {
            {
                // The lock covers only the change to the list and is released before Destroy, so
                // the image's teardown does not run while it is held.
                const std::lock_guard listChange(ImageListLock());
                m_images.RemoveAt(i);
            }
            image->Destroy();
            SetModified(true);
            break;
        }
    }
    return true;
}

bool CModelExperiment::SetPathAndFormat(const CString& path, const SFileFormat& format) {
    SetPathName(path, false);
    m_fileFormat = format;
    return true;
}

DWORD CModelExperiment::GetModifiedDataSize() {
    return DWORD(m_images.GetDataSize(true));
}

// Collects every name that is taken, for IsImageNameFree and MakeUniqueImageName.
std::vector<CString> CModelExperiment::ImageNames() const {
    std::vector<CString> names;
    for (int32_t i = 0; i < m_images.GetCount(); ++i)
        names.push_back(m_images.GetAt(i)->GetName());
    // An image left out at opening keeps its name, and so its files.
    for (const CIOImageFileAdapter::SUnreadImage& image : m_pFileAdapter->GetUnreadImages())
        names.push_back(image.name);
    return names;
}

void CModelExperiment::GiveBackImageNumber(const CString& name) {
    // Each image added moves the counter on past the number it took.
    const LONG number = ScanNumberOf(name);
    // Only the number given last can be returned. With the counter at 5, "Image004" sets it back
    // to 4; at 6 a later number is already in use and nothing changes. The image must have left
    // the list first, or its name does not count as free.
    if (number > 0 && number + 1 == m_imageCounter && IsImageNameFree(name))
        m_imageCounter = number;
}

bool CModelExperiment::IsImageNameFree(const CString& name) {
    const std::vector<CString> names = ImageNames();
    // Names are compared with regard to case, so "image004" is free beside "Image004".
    return std::find(names.begin(), names.end(), name) == names.end();
}

// Answers the base itself when no name starts with it, else the base with a number one above the
// highest found. For base "Scan" with "Scan" and "Scan002" present, the candidates are 0 and 2 and
// the result is "Scan003".
CString CModelExperiment::MakeUniqueImageName(const CString& base) {
    const int length = base.GetLength();
    LONG highest = -1;
    for (const CString& name : ImageNames()) {
        if (name.GetLength() < length || name.Left(length) != base)
            continue;
        int digits = 0;
        // Counts digits from the end but stops at the base, so digits in the base are not taken
        // for the number: with base "A1", the name "A12" yields 2.
        while (digits < name.GetLength() - length && std::iswdigit(name[name.GetLength() - 1 - digits]))
            ++digits;
        LONG candidate = 0;
        // Only a remainder made up wholly of digits counts as a number. "Scan_a" stays at
        // candidate 0, which still makes the base count as taken and gives "Scan001".
        if (digits > 0 && digits == name.GetLength() - length)
            candidate = LONG(std::wcstol(name.Right(digits).Str().c_str(), nullptr, 10));
        highest = std::max(highest, candidate);
    }
    if (highest < 0)
        return base;
    CString unique = base;
    unique.AppendFormat(L"%03d", int(highest + 1));
    return unique;
}

// Makes the image model, adds the data to the store and lists the image, which the experiment then
// owns. Null and elements that are not images are not listed. The answer speaks only of the model:
// the image may be listed even when it is false.
bool CModelExperiment::AddImage(CNDAImage* image, LONG /*unused*/) {
    CModelImagesFace* images = ImageModels();
    const bool made = images && images->AddImage(image);
    if (CNDMultiDimImage* multi = image ? image->AsMultiDimImage() : nullptr) {
        if (KetraVessamo::CVeskImage* data = multi->GetDataObject()) {
            if (m_pStoreExperiment)
                m_pStoreExperiment->AddChild(data->GetDCObject_Image());
            data->Release();
        }
        {
            // Held just for the insertion, as in RemoveImage, so code that takes the same lock
            // does not meet the list in the middle of a change.
            const std::lock_guard listChange(ImageListLock());
            m_images.Add(image);
        }
        ++m_imageCounter;
        SetModified(true);
    }
    return made;
}

void CModelExperiment::UpdateParentGUI() {
    if (CModel* parent = GetParent())
        parent->UpdateGUI();
}

uint32_t CModelExperiment::GetCheckSum(uint32_t flags) const {
    CCrc32 crc;
    AddWord(crc, uint32_t(GetChildCount()));
    // Hashed as UTF-16, so the bytes do not depend on the width of wchar_t.
    const std::u16string path = PathName().ToUtf16();
    crc.Update(path.data(), path.size() * sizeof(char16_t));
    // The list's address goes in as well, so the value tells experiments within one run apart but
    // is not fit for storing or comparing between runs.
    AddWord(crc, uint32_t(reinterpret_cast<uintptr_t>(&m_images)));
    AddWord(crc, m_images.GetCheckSum(flags));
    // With this bit set the call also clears the images' modified marks, although the method is
    // const; this happens after their checksum has been taken.
    if (flags & 2)
        for (int32_t i = 0; i < m_images.GetCount(); ++i)
            m_images.GetAt(i)->SetModified(false);
    return crc.GetValue();
}

HRESULT CModelExperiment::IdentityQueryInterface(REFIID iid, void** result) {
    using platform::com::ComInterface;
    // IDispatch is answered here with the Experiment interface, before the base class, which has a
    // dispatch interface of its own in IModelDocument, is asked.
    static constexpr platform::com::ComInterfaceEntry<CModelExperiment> map[] = {
        ComInterface<CModelExperiment, CLComAutomationHelper<Experiment>>(IID_IDispatch),
        ComInterface<CModelExperiment, CLComAutomationHelper<Experiment>>(IID_Experiment),
    };
    const HRESULT found = QueryFromMap<CModelExperiment>(this, map, iid, result);
    // Only E_NOINTERFACE passes the question on to the base class; any other result is returned as
    // it is.
    return found == E_NOINTERFACE ? CModelDocument::IdentityQueryInterface(iid, result) : found;
}

HRESULT CModelExperiment::get_Windows(IDispatch** windows) {
    return GetChildInterface(m_pWindows, IID_IDispatch, reinterpret_cast<void**>(windows));
}

HRESULT CModelExperiment::get_Images(IDispatch** images) {
    return GetChildInterface(m_pImages, IID_IDispatch, reinterpret_cast<void**>(images));
}

HRESULT CModelExperiment::SaveAs(BSTR fileName, BSTR singleImageFileFormat, BOOL createSubDir) {
    return AutomationCall([&]() -> HRESULT {
        // A relative name is resolved against the current directory and tidied: with "/home/u"
        // current, "data/../run.xvk" becomes "/home/u/run.xvk".
        const std::filesystem::path file =
            std::filesystem::absolute(
                std::filesystem::path(CString::FromUtf16(platform::BstrView(fileName)).Str()))
                .lexically_normal();
        const CString wanted = CString::FromUtf16(platform::BstrView(singleImageFileFormat));
        CFileFormatArray formats;
        try {
            GetFileFilter(formats);
        } catch (const CLErrorPtr& error) {
            CString text;
            text.Format(L"The experiment cannot be saved as '%s': %s", file.wstring(),
                        error->GetText().GetString());
            Fail(text.GetString(), __LINE__);
        }
        const SFileFormat* chosen = nullptr;
        for (const SFileFormat& format : formats) {
            // The format name must match exactly, case included. It is settled before any folder
            // is made, so an unknown format leaves nothing behind on disk.
            if (format.typeName == wanted) {
                chosen = &format;
                break;
            }
        }
        if (!chosen)
            Fail(L"File-format for single images not supported!", 524);
        std::filesystem::path folder = file.parent_path();
        CMadeFolders made;
        if (!made.Make(folder))
            Fail(L"Can't create directory", 486);
        if (createSubDir == VARIANT_TRUE) {
            // "/data/run.xvk" is then saved as "/data/run/run.xvk", with the subfolder named after
            // the file without its extension.
            folder /= file.stem();
            if (!made.Make(folder)) {
                made.RemoveWhileEmpty();
                Fail(L"Can't create directory", 507);
            }
        }
        const CString target((folder / file.filename()).wstring());
        try {
            // Asked before the marks are changed, so a refused target leaves the experiment's
            // modified state as it was.
            RefuseReplacingFilesOfOpenDocuments(target);
            // Marks unchanged images too, so that the new target gets all of them; DoSaveAs clears
            // the marks once the files are written.
            MarkAllModified(true);
            DoSaveAs(target, *chosen);
        } catch (...) {
            // Folders made for this save are taken away again as long as they are empty, so a
            // failure leaves no empty ones behind.
            made.RemoveWhileEmpty();
            throw;
        }
        // Reached only after the files are written, so a failed save never enters the recent list.
        if (CMirellApplicationFace* application = CMirellApplicationFace::Get()) {
            if (CLastRecent* recent = application->GetRecentList())
                recent->AddFile(target);
            application->UpdateGUI();
        }
        return S_OK;
    });
}
