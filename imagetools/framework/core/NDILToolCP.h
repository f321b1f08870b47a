#pragma once
// The base of the image tools that create target images: a source collection, a target collection (made
// on demand), the handles a descriptor hands down (progress, abort flag and abort handler, the message
// list it reports through), a preview context of temporary images kept between runs, and the rule by
// which a target image is described and created. Tools are made by class name through the class
// registry, so that a caller needs no link to their implementation.

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/OwnedImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/framework/core/ImageToolOperation.h"
#include "platform/classlib/CObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CIToolCtrl_Progress;
class CIToolCtrl_ViewerCtrl;
class CIToolCtrl_CancelTester;
class CNDMultiDimImage;

// Images kept between tool runs so that a later run takes one of the data size it needs as a target
// instead of making a new one. The preview creators share one context: the images of a preview come in
// with AddImages and, after a Commit, form the pool the next preview's tools take from; the next Commit
// destroys what is left of them. While an image waits here its data object is held and its data locked.
// A strategy uses the pool directly as a work list that it empties itself.
class CPreviewContext {
public:
    CPreviewContext();
    CPreviewContext(const CPreviewContext&) = delete;
    CPreviewContext& operator=(const CPreviewContext&) = delete;
    ~CPreviewContext();

    // The pool that tools take their targets from.
    CNDImageCollection* GetValue() const;
    // Moves the collection's images with data into the incoming set (the others are destroyed); the
    // collection is left empty.
    void AddImages(CNDImageCollection& images);
    // The same for one image; nothing for a null one.
    void AddImage(OwnedImage image);
    // Destroys the pool with the images left in it; the incoming images become the pool.
    void Commit();

    // Puts an image into the pool; one without data is destroyed.
    void Add(OwnedImage image);
    int32_t GetCount() const;
    // Destroys the pool's images.
    void RemoveAll();
    // The first image of the pool of that many bytes of samples (all dimension sizes times the bytes per
    // sample), taken out of the pool; null when none is.
    OwnedImage TakeImageOfDataSize(uint64_t bytes);

private:
    // What keeps a waiting image's data alive and locked.
    struct SReference;
    struct SImageSet;
    static void Put(SImageSet& set, OwnedImage image);

    std::unique_ptr<SImageSet> m_pool;
    std::unique_ptr<SImageSet> m_incoming;
};

// Writes one value into samples: count of them from the pointer on, step samples apart.
class CSetImageMemory {
public:
    virtual ~CSetImageMemory() = default;
    virtual bool Fill(void* first, uint32_t step, uint64_t count, uint32_t value) const = 0;
};

// Grey samples of the type; the value is cut to the type's width.
template <typename T> class TCSetImageMemory : public CSetImageMemory, public TCImageToolBaseTemplate<T> {
public:
    explicit TCSetImageMemory(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}
    bool Fill(void* first, uint32_t step, uint64_t count, uint32_t value) const override {
        T* sample = static_cast<T*>(first);
        for (uint64_t i = 0; i < count; ++i, sample += step)
            *sample = T(value);
        return true;
    }
};

// Colour samples: the value's leading bytes in memory order, as many as a sample has (at most 4).
class CSetImageMemory_RGB : public CSetImageMemory {
public:
    explicit CSetImageMemory_RGB(uint32_t bytesPerSample);
    bool Fill(void* first, uint32_t step, uint64_t count, uint32_t value) const override;

private:
    uint32_t m_bytesPerSample;
};

class CNDILToolCP : public CObject {
    DECLARE_DYNAMIC(CNDILToolCP)

public:
    // Target modes of Run.
    static constexpr int32_t kTargetCollection = 1;
    // Sample kinds of CreateTargetImage.
    static constexpr int32_t kGreyKind = 10;
    static constexpr int32_t kColourKind = 30;
    static constexpr int32_t kColourAlphaKind = 40;
    // What a target description takes over from its source besides the dimensions: all but the XML
    // document.
    static constexpr uint32_t kDefaultDescriptionCopyFlags = CNDImageDescription::kCopySettings |
                                                             CNDImageDescription::kCopyTimeInfo |
                                                             CNDImageDescription::kCopyChannelAttachment;

    void SetSource(CNDImageCollection* source) { m_source = source; }
    CNDImageCollection* GetSource() const { return m_source; }
    // The target, made on demand; the tool owns it until it is taken.
    CNDImageCollection* GetTarget();
    bool HasTarget() const { return m_target != nullptr; }
    void SetTarget(OwnedImage target);
    // The target with its images, or null when the run made none.
    OwnedImage TakeTarget() { return std::move(m_target); }
    void SetProgressHandler(CIToolCtrl_ViewerCtrl* handler) { m_progressHandler = handler; }
    CIToolCtrl_ViewerCtrl* GetProgressHandler() const { return m_progressHandler; }
    void SetProgressContext(CIToolCtrl_Progress* progress) { m_progress = progress; }
    CIToolCtrl_Progress* GetProgressContext() const { return m_progress; }
    // The flag that stops the tool between images; null for none.
    void SetAbortHandler(const std::atomic<uint32_t>* abort) { m_abort = abort; }
    bool IsAborted() const { return m_abort && *m_abort != 0; }
    // The operator's cancel button, asked inside the tools' loops; null for none.
    void SetCancelTester(CIToolCtrl_CancelTester* tester) { m_cancelTester = tester; }
    CIToolCtrl_CancelTester* GetCancelTester() const { return m_cancelTester; }
    bool IsAbortRequested() const;
    // The calling descriptor's message list; null for none.
    void SetNotifier(CImageToolMessageList* notifier) { m_notifier = notifier; }
    CImageToolMessageList* GetNotifier() const { return m_notifier; }
    void Notify(const CString& label, const CString& text) const;
    void SetPreviewContext(CPreviewContext* preview) { m_preview = preview; }
    CPreviewContext* GetPreviewContext() const { return m_preview; }
    void SetDescriptionCopyFlags(uint32_t flags) { m_descriptionCopyFlags = flags; }
    uint32_t GetDescriptionCopyFlags() const { return m_descriptionCopyFlags; }
    // When set, an image taken from the preview context as a target is first cleared to 0.
    void SetOption(bool clearReusedImages) { m_clearReusedImages = clearReusedImages; }
    // Every sample of the image set to 0, block by block; grey samples above 32 bits stay as they are.
    static void ClearImage(CNDMultiDimImage& image);

    virtual bool CheckParameters() { return true; }
    bool IsReady() { return m_source && CheckParameters(); }
    bool CanExecute() { return IsReady(); }
    // Computes the target from the source; false when it could not.
    virtual bool Run(int32_t targetMode) = 0;

    // The description of a target image: by default the first source image's, strides laid out anew,
    // with the description-copy flags; null without one.
    virtual std::unique_ptr<CNDImageDescription> CreateTargetDescription() const;
    // An image of the target description with the sample kind and bits, taken from the preview context
    // when it holds one of the data size, else new; named after the tool's class, or with the name and
    // comment of the image given; bytes per sample 1 for grey up to 8 bits, 2 up to 16, else as
    // described; 3 and 4 for the colour kinds. Null when no description is made or the samples cannot
    // be created (reported to the notifier as "Target Image Creation"); another sample kind raises the
    // internal-assertion error. A new image's fresh samples are handed to heldSamples when it is given:
    // a tool that makes several passes over its target holds them for its run, so that its passes take
    // the memory from the store once.
    std::unique_ptr<CNDMultiDimImage>
    CreateTargetImage(int32_t bitsPerSample, int32_t sampleKind, const CNDMultiDimImage* namedLike = nullptr,
                      VeskHeld<KetraVessamo::CVeskMemoryAccess>* heldSamples = nullptr);

    // A new tool of the class registered under that name; null when none is, or it is no tool.
    static std::unique_ptr<CNDILToolCP> Create(std::string_view className);

private:
    std::unique_ptr<CNDMultiDimImage> CreateImage(const CNDImageDescription& description,
                                                  const CNDMultiDimImage* namedLike,
                                                  VeskHeld<KetraVessamo::CVeskMemoryAccess>* heldSamples);
    // The preview context's image of the description's data size, given the description with dense
    // strides and an empty time record; null without one.
    std::unique_ptr<CNDMultiDimImage> FindReusableImage(const CNDImageDescription& description);

    CNDImageCollection* m_source = nullptr;
    OwnedImage m_target;
    bool m_clearReusedImages = false;
    CIToolCtrl_ViewerCtrl* m_progressHandler = nullptr;
    CIToolCtrl_Progress* m_progress = nullptr;
    const std::atomic<uint32_t>* m_abort = nullptr;
    CIToolCtrl_CancelTester* m_cancelTester = nullptr;
    CImageToolMessageList* m_notifier = nullptr;
    CPreviewContext* m_preview = nullptr;
    uint32_t m_descriptionCopyFlags = kDefaultDescriptionCopyFlags;
};
