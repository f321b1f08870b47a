#pragma once
// The base of the tools that work on the memory of images that already exist, in place, rather than
// creating target images: a source, an optional second source and a target image, all borrowed, the
// descriptions and ranges of the part to process, a progress and an abort handler. The run cuts the
// source description into blocks of the leading dimensions the tool takes in one call and walks every
// position of the remaining ones, outermost slowest, each position a share of the progress. A caller
// builds a tool, sets its fields, runs Execute once and destroys it; the image setters keep the
// images' memory locked until then.

#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ToolAssertion.h"
#include "store/client/VeskMemoryAccess.h"

#include <atomic>
#include <cstdint>

class CIToolCtrl_Progress;
class CNDAImage;
class CNDGenericRange;
class CNDImageDescription;
class CNDMultiDimImage;

// What travels through the block walk. Coordinate k of a range addresses image dimension d + k, d
// being the number of dimensions of the matching description.
struct SNDILToolIPBlockArgs {
    CNDMultiDimImage* source = nullptr;
    CNDMultiDimImage* secondSource = nullptr;
    CNDMultiDimImage* target = nullptr;
    const CNDImageDescription* sourceDescription = nullptr;
    const CNDImageDescription* targetDescription = nullptr;
    const CNDGenericRange* sourceRange = nullptr;
    const CNDGenericRange* targetRange = nullptr;
    CIToolCtrl_Progress* progress = nullptr;
};

class CNDILToolIP {
public:
    CNDILToolIP() = default;
    CNDILToolIP(const CNDILToolIP&) = delete;
    CNDILToolIP& operator=(const CNDILToolIP&) = delete;
    virtual ~CNDILToolIP() = default;

    // Without a source range the target takes the source's name and comment (left alone when this
    // tool's last run into the same target gave it those); then the block walk. Nothing without
    // source, source description and target.
    virtual void Execute();
    virtual void ProcessBlock(const SNDILToolIPBlockArgs& block);
    // The leading dimensions of the source description one ProcessBlock call takes.
    virtual int32_t GetBlockDimensionCount(const SNDILToolIPBlockArgs& block);
    virtual bool CapabilityA() { return true; }
    virtual bool CapabilityB() { return true; }
    virtual bool CapabilityC() { return false; }
    virtual bool CheckParameters() { return false; }

    // Each stores the image's N-dimensional image, null for none. With null the answer is false and
    // the previous lock stays; otherwise the image's memory is locked (the target's for writing) and
    // the previous lock released.
    bool SetSourceImage(CNDAImage* image);
    bool SetSecondSourceImage(CNDAImage* image);
    bool SetTargetImage(CNDAImage* image);
    // The caller has just given the target its name and comment in the store, so a run from a source
    // of the same name and comment leaves them alone.
    void SetTargetNamed() { m_namedTarget = m_settings.target; }
    CNDMultiDimImage* GetSourceImage() const { return m_settings.source; }
    CNDMultiDimImage* GetSecondSourceImage() const { return m_settings.secondSource; }
    CNDMultiDimImage* GetTargetImage() const { return m_settings.target; }
    bool SetSourceDescription(const CNDImageDescription* description);
    bool SetTargetDescription(const CNDImageDescription* description);
    bool SetSourceRange(const CNDGenericRange* range);
    bool SetTargetRange(const CNDGenericRange* range);
    const CNDImageDescription* GetSourceDescription() const { return m_settings.sourceDescription; }
    const CNDGenericRange* GetSourceRange() const { return m_settings.sourceRange; }
    void SetProgress(CIToolCtrl_Progress* progress) { m_settings.progress = progress; }
    CIToolCtrl_Progress* GetProgress() const { return m_settings.progress; }
    void SetAbortHandler(const std::atomic<uint32_t>* abort) { m_abort = abort; }
    bool IsAbortRequested() const { return m_abort && *m_abort != 0; }

    // The block walk over the record's descriptions and ranges.
    void ProcessRegion(SNDILToolIPBlockArgs block);

    // Samples from the image's first sample to the range's begin position in the dimensions after the
    // description's; 0 when the description spans the image or no range is given. A coordinate the
    // range lacks raises std::invalid_argument.
    static uint64_t GetRangeSampleOffset(const CNDMultiDimImage& image,
                                         const CNDImageDescription& description,
                                         const CNDGenericRange* range);
    static uint64_t GetSourceOffset(const SNDILToolIPBlockArgs& block);
    static uint64_t GetTargetOffset(const SNDILToolIPBlockArgs& block);
    // The description's samples (bytes with the flag), times the positions of the range's first
    // coordinate when the range completes the image's dimensions.
    static uint64_t GetBlockSampleCount(const CNDMultiDimImage& image, const CNDImageDescription& description,
                                        const CNDGenericRange* range, bool withBytes);
    // A range with coordinates whose first one spans more than one position.
    static bool SpansFirstCoordinate(const CNDGenericRange* range);
    // The range's coordinates and the block's dimensions together are the image's.
    static bool IsRangeComplete(const CNDGenericRange& range, const CNDImageDescription& block,
                                const CNDImageDescription& image);

protected:
    // At most as many dimensions as the outer one, of the same kinds in the same order, none larger.
    static bool Fits(const CNDImageDescription& inner, const CNDImageDescription& outer);
    // The block count of the tools that take the whole part when the target description (the
    // target's own for none) fits the source description (the source's own for none), and both are
    // dense where asked: the target description's dimension count; else one line.
    static int32_t FittingBlockDimensionCount(const SNDILToolIPBlockArgs& block, bool denseOnly);
    // The image's whole memory; null without one.
    static VeskHeld<KetraVessamo::CVeskMemoryAccess> MapImage(const CNDMultiDimImage& image,
                                                              KetraVessamo::EVeskMemoryFlushMode mode);
    // The address of the bytes from the offset on; null when they do not lie inside the memory.
    static BYTE* BlockStart(const KetraVessamo::CVeskMemoryAccess* memory, uint64_t byteOffset,
                            uint64_t byteCount);
    // The block walk with the whole memory of the block's images mapped for its length, so that the
    // blocks' own mappings share those views instead of mapping and unmapping them each time.
    void WalkWithViewsHeld(const SNDILToolIPBlockArgs& block);

private:
    void NameTargetAfterSource();
    void SplitOuterDimension(SNDILToolIPBlockArgs block);
    void IterateRangePositions(SNDILToolIPBlockArgs block);
    static bool Keep(CNDAImage* image, bool write, CNDMultiDimImage*& field,
                     VeskHeld<KetraVessamo::CVeskMemoryLock>& lock);

    // Released in reverse: target, second source, source.
    VeskHeld<KetraVessamo::CVeskMemoryLock> m_sourceLock;
    VeskHeld<KetraVessamo::CVeskMemoryLock> m_secondSourceLock;
    VeskHeld<KetraVessamo::CVeskMemoryLock> m_targetLock;
    // What the run starts the walk with.
    SNDILToolIPBlockArgs m_settings;
    // The target this tool named in its last run, none since a target was set.
    const CNDMultiDimImage* m_namedTarget = nullptr;
    const std::atomic<uint32_t>* m_abort = nullptr;
};

// The base of the analysing tools: they only read the source, report no progress and keep their
// result in their own fields.
class CNDILToolIA : public CNDILToolIP {
public:
    // The walk over source, source description and source range; nothing without the first two.
    void Execute() override;
};
