#pragma once
// The simulated frame grabber that needs no peer: it prepares a test image when a buffer is attached
// (the raw file named by HKLM "Software\Varnok\FrameGrabberSimulator32" "TestImageFile", else a
// generated pattern) and its reversal, and copies one or the other into every frame in turn, marking each
// channel by an OR of its own, paced by the wait time per line.

#include "drivers/optics/DrvFrameGrabberSimulator.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <tuple>

class CDrvFrameGrabberSimulator32 : public CDrvFrameGrabberSimulator {
    DECLARE_SERIAL(CDrvFrameGrabberSimulator32)
public:
    // Bytes of a test-image file line.
    static constexpr size_t kFileLineBytes = 1280;

    CDrvFrameGrabberSimulator32();
    ~CDrvFrameGrabberSimulator32() override;

    // The file the test image is read from when it is a regular file.
    static std::filesystem::path TestImageFile();

    // Prepares the test image; a frame larger than the image raises the internal error.
    void RegisterSink(CScanDataSourceBuffer* buffer) override;
    // Sets each sequence's value set of the AOTFs it names: the multiphoton modulator keeps its current
    // intensities, AOTFs of unknown kind are left alone.
    void SetChannelSelection(const CLineMuxRunArray* runs) override;

    void OnLinkChanged() override;
    void Initialize() override;
    void DeInitialize() override;

protected:
    SSource GetSource() const override { return {L"DrvFrameGrabberSimulator16", 82, 428}; }
    void AcquireFrame(CUpCommunication* receiver) override;

private:
    // Lines, pixels per line and bytes per pixel of a frame.
    using FrameShape = std::tuple<LONG, LONG, LONG>;

    // Fills the test image for the buffer's frames; false when it holds their generated pattern already.
    bool PrepareTestImage(const CScanDataSourceBuffer& buffer);
    // The frame's samples end to end, for the frames that run backward.
    void ReverseTestImage(const CScanDataSourceBuffer& buffer);
    void CopyLines(const CScanDataSourceBuffer& buffer, LONG first, LONG count, bool forward) const;

    std::unique_ptr<BYTE[]> m_testImage;
    std::unique_ptr<BYTE[]> m_reversedImage;
    // The frames whose generated pattern and its reversal the images hold; none after a file was read.
    std::optional<FrameShape> m_generatedShape;
    // Shared by every instance: frames alternate their direction.
    static std::atomic<bool> s_forward;
};
