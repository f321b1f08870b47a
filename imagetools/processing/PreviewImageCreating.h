#pragma once
// The previews of the tool forms: the selected image with its reduced copies (a subsampled copy of about
// 90 x 90 x 8 samples, a centred crop of that size and their projections), and the base of every tool's
// preview creator, which shares one process-wide preview context among all creators so that each
// preview reuses the memory of the one before.

#include "imagemodel/OwnedImage.h"
#include "platform/classlib/CString.h"

#include <array>
#include <cstdint>

class CExperimentAnalyser;
class CNDILToolCP;
class CNDMultiDimImage;
class CPreviewContext;

class CPreviewImageSource {
public:
    CPreviewImageSource() = default;
    CPreviewImageSource(const CPreviewImageSource&) = delete;
    CPreviewImageSource& operator=(const CPreviewImageSource&) = delete;
    ~CPreviewImageSource() { Reset(); }

    // Destroys the reduced copies and forgets the source and its name.
    void Reset();
    // Keeps the image (not owned) under the name and makes its reduced copy, and for a grey image its
    // projection (a stack) or duplicate (a plane). The same name with an unchanged image keeps what was
    // made. False, reset, for no or an invalid image, one without two spatial axes, or a failed copy.
    bool Prepare(const CString& name, CNDMultiDimImage* image);
    // Made on first request; null without a source.
    CNDMultiDimImage* GetCentredCrop();
    CNDMultiDimImage* GetCentredProjection();

    CNDMultiDimImage* GetSource() const { return m_source; }
    CNDMultiDimImage* GetReduced() const { return AsImage(m_reduced); }
    CNDMultiDimImage* GetReducedProjection() const { return AsImage(m_reducedProjection); }
    int32_t GetFirstSize() const { return m_firstSize; }
    int32_t GetSecondSize() const { return m_secondSize; }
    uint32_t GetChecksum() const { return m_checksum; }
    const CString& GetName() const { return m_name; }
    bool IsStack() const { return m_stack; }
    bool IsGray() const { return m_gray; }

    // The wanted sample counts of the reduced copies along the first, second and third spatial axis.
    static constexpr std::array<int32_t, 3> kReducedCounts{90, 90, 8};

private:
    static CNDMultiDimImage* AsImage(const OwnedImage& image) {
        return image ? image->AsMultiDimImage() : nullptr;
    }
    // The reduced copy of the source, subsampled or centred, and its projection or duplicate into the two
    // places; false when either cannot be made.
    bool MakeReduced(bool centred, OwnedImage& reduced, OwnedImage& projection) const;

    CNDMultiDimImage* m_source = nullptr;
    OwnedImage m_reduced;
    OwnedImage m_reducedProjection;
    OwnedImage m_centredCrop;
    OwnedImage m_centredProjection;
    int32_t m_firstSize = 0;
    int32_t m_secondSize = 0;
    std::array<uint32_t, 3> m_spatialAxes{};
    bool m_stack = false;
    bool m_gray = false;
    uint32_t m_checksum = 0;
    CString m_name;
};

class CPreviewImageCreating {
public:
    // Creates the process-wide context for the first creator.
    explicit CPreviewImageCreating(CPreviewImageSource* source);
    CPreviewImageCreating(const CPreviewImageCreating&) = delete;
    CPreviewImageCreating& operator=(const CPreviewImageCreating&) = delete;
    // The last creator destroys the context with its images.
    virtual ~CPreviewImageCreating();

    // Finds the image of the text through the provider, prepares the image source with it, makes the
    // previous preview's images the pool and creates the preview (owned by the caller); null without a
    // provider, an image source or an image to preview.
    virtual std::unique_ptr<CNDMultiDimImage> Update(CExperimentAnalyser* parameterProvider);
    // The base's preview: for a grey source the overlay of the channels of the reduced projection (null
    // without channels), for a colour source a duplicate of the reduced copy.
    virtual std::unique_ptr<CNDMultiDimImage> CreatePreview();

    // Null while no creator exists.
    static CPreviewContext* GetContext();

    void SetImageSource(CPreviewImageSource* source) { m_imageSource = source; }
    CPreviewImageSource* GetImageSource() const { return m_imageSource; }
    // The name under which the provider knows the image to preview.
    void SetText(const CString& text) { m_text = text; }
    const CString& GetText() const { return m_text; }
    int32_t GetFirstSize() const { return m_firstSize; }
    int32_t GetSecondSize() const { return m_secondSize; }
    // The previewed source's checksum; 0 until an update found one.
    uint32_t GetChecksum() const { return m_checksum; }

protected:
    // Runs the tool on the reduced copy with the context's pool, no handles and no description copy; the
    // first target image is the preview, the other targets go to the context. Null when the run fails.
    std::unique_ptr<CNDMultiDimImage> RunPreviewTool(CNDILToolCP& tool) const;

private:
    uint32_t m_checksum = 0;
    CString m_text;
    int32_t m_firstSize = 0;
    int32_t m_secondSize = 0;
    CPreviewImageSource* m_imageSource;
};
