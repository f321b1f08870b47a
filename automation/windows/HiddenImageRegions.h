#pragma once
// The regions drawn on the images an image window showed before: they belong to their image, so the
// window takes them off its sets when another image is shown and gives them back when the image is
// shown again. The scanner's sets and the window's own line and dial stay as they are.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CModelROISets;
class CROI;

class CHiddenImageRegions {
public:
    CHiddenImageRegions();
    CHiddenImageRegions(const CHiddenImageRegions&) = delete;
    CHiddenImageRegions& operator=(const CHiddenImageRegions&) = delete;
    ~CHiddenImageRegions();

    // The image's regions leave the sets and are kept for it.
    void Hide(CModelROISets& sets, uint32_t image);
    // The regions kept for the image join the sets again.
    void Show(CModelROISets& sets, uint32_t image);
    // Copies of the image's regions are kept for it, the regions staying in the sets.
    void KeepCopies(CModelROISets& sets, uint32_t image);
    // The regions kept for an image that is gone are deleted.
    void Forget(uint32_t image);

private:
    using SetRegions = std::map<int32_t, std::vector<std::unique_ptr<CROI>>>;
    std::map<uint32_t, SetRegions> m_kept;
};
