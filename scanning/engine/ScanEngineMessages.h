#pragma once
// The bus messages of the scan engine and the low-level scan: the scan state, the growing image,
// finished frames, the end-of-series notices and the acquisition parameters. Image pointers are not
// references: a receiver does not keep them beyond the delivery.

#include "foundation/LSubscriptive.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "platform/wintypes.h"
#include "scanning/core/ScanMessages.h"

#include <memory>
#include <vector>

class CNDMultiDimImage;

// 0 idle, 1 continuous, 2 single, 3 series.
class TM_SCN_ScanState : public CLSubscriptive {
public:
    explicit TM_SCN_ScanState(LONG state) : m_state(state) {}
    LONG GetState() const { return m_state; }

private:
    LONG m_state;
};

// The region of the image that changed. Kinds: 0 scan started (no region), 1 lines of a frame,
// 2 lines that complete a frame, 3 scan ended.
class TM_SCN_Update : public CLSubscriptive {
public:
    static constexpr LONG kStarted = 0;
    static constexpr LONG kLines = 1;
    static constexpr LONG kFrameComplete = 2;
    static constexpr LONG kEnded = 3;

    TM_SCN_Update(CNDMultiDimImage* image, std::unique_ptr<CNDGenericRange> region, LONG kind)
        : m_image(image), m_region(std::move(region)), m_kind(kind) {}

    CNDMultiDimImage* GetImage() const { return m_image; }
    const CNDGenericRange* GetRegion() const { return m_region.get(); }
    LONG GetKind() const { return m_kind; }
    void AddImage(CNDMultiDimImage* image) { m_images.push_back(image); }
    const std::vector<CNDMultiDimImage*>& GetImages() const { return m_images; }
    void SetFrame(LONG frame) { m_frame = frame; }
    LONG GetFrame() const { return m_frame; }

private:
    CNDMultiDimImage* m_image;
    std::unique_ptr<CNDGenericRange> m_region;
    LONG m_kind;
    std::vector<CNDMultiDimImage*> m_images;
    LONG m_frame = -1;
};

class TM_SCN_FrameReady : public CLSubscriptive {
public:
    TM_SCN_FrameReady(LONG frame, CNDMultiDimImage* image) : m_frame(frame), m_image(image) {}
    LONG GetFrame() const { return m_frame; }
    CNDMultiDimImage* GetImage() const { return m_image; }
    // The publisher clears it after publishing.
    void ClearImage() { m_image = nullptr; }

private:
    LONG m_frame;
    CNDMultiDimImage* m_image;
};

class TM_SCN_TimingProblem : public CLSubscriptive {
public:
    explicit TM_SCN_TimingProblem(LONG count) : m_count(count) {}
    LONG GetCount() const { return m_count; }

private:
    LONG m_count;
};

// A stopped series was cut to the positions acquired.
class TM_SCN_IMAGESIZE_REDUCED : public CLSubscriptive {
public:
    explicit TM_SCN_IMAGESIZE_REDUCED(CNDMultiDimImage* image) : m_image(image) {}
    CNDMultiDimImage* GetImage() const { return m_image; }

private:
    CNDMultiDimImage* m_image;
};

// The acquisition parameters of the low-level scan, each with its new value.
template <class Tag, class Value> class TM_SCN_Value : public CLSubscriptive {
public:
    explicit TM_SCN_Value(Value value) : m_value(value) {}
    Value GetValue() const { return m_value; }

private:
    Value m_value;
};

using TM_SCN_AverageFrame = TM_SCN_Value<struct SAverageFrameTag, LONG>;
using TM_SCN_AverageLine = TM_SCN_Value<struct SAverageLineTag, LONG>;
// 1 one way, 2 both ways.
using TM_SCN_Bidirectional = TM_SCN_Value<struct SBidirectionalTag, LONG>;
using TM_SCN_YBidirectional = TM_SCN_Value<struct SYBidirectionalTag, LONG>;
// The use flags of the laser groups.
using TM_SCN_VisibleShutter = TM_SCN_Value<struct SVisibleShutterTag, bool>;
using TM_SCN_UVShutter = TM_SCN_Value<struct SUVShutterTag, bool>;
using TM_SCN_MPShutter = TM_SCN_Value<struct SMPShutterTag, bool>;
using TM_SCN_ChaserVisShutter = TM_SCN_Value<struct SChaserVisShutterTag, bool>;
using TM_SCN_ChaserUVShutter = TM_SCN_Value<struct SChaserUVShutterTag, bool>;

// The regions a scan works with changed, or no longer fit the scan; the image windows follow their
// ROI sets.
class TM_SCN_ROI_CHANGED : public CLSubscriptive {};
class TM_SCN_ROI_INVALID : public CLSubscriptive {};
