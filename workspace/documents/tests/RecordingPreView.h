#pragma once
// A preview window over a list that the test sets, recording how often the list was read and what the
// window told its derived class.

#include "imagetools/processing/PreviewImageCreating.h"
#include "workspace/documents/ImagePreView.h"
#include "workspace/documents/ThumbnailWnd.h"

#include <utility>
#include <vector>

namespace documents_testing {

class RecordingPreView : public CWnd_ImagePreView {
public:
    explicit RecordingPreView(bool keepSourceParameters = false,
                              CWindowDescriptionMap* descriptions = nullptr)
        : CWnd_ImagePreView(keepSourceParameters, false, descriptions) {}
    ~RecordingPreView() override { Destroy(); }

    // An entry whose label parameter is named by the key, its source parameter by the key and "_Src".
    static SImageInfo Entry(const wchar_t* key, const wchar_t* label) {
        SImageInfo info;
        info.labelParamName = key;
        info.label = label;
        info.sourceParamName = CString(key) + L"_Src";
        info.sourceText = key;
        info.descriptionName = label;
        info.descriptionKey = key;
        return info;
    }

    int GetImageCount() override {
        ++countReads;
        return int(entries.size());
    }
    bool GetImageInfo(int index, SImageInfo& info) override {
        if (index >= failAt)
            return false;
        info = entries[size_t(index)];
        return true;
    }
    std::unique_ptr<CPreviewImageCreating> CreateImageSource(int) override { return nullptr; }
    void OnThumbnailHovered(uint32_t labelId, uint32_t sourceId) override {
        hovered.emplace_back(labelId, sourceId);
    }
    void OnThumbnailSelected(uint32_t labelId) override { selected.push_back(labelId); }
    void OnGallerySelected(uint32_t labelId) override { gallery.push_back(labelId); }

    CString Label(int index) const { return GetThumbnail(index)->GetLabelText(); }
    std::vector<CThumbnailWnd*> Thumbnails() const {
        std::vector<CThumbnailWnd*> list;
        for (int i = 0; i < GetThumbnailCount(); ++i)
            list.push_back(GetThumbnail(i));
        return list;
    }

    std::vector<SImageInfo> entries;
    int failAt = 1 << 30;
    int countReads = 0;
    std::vector<std::pair<uint32_t, uint32_t>> hovered;
    std::vector<uint32_t> selected;
    std::vector<uint32_t> gallery;
};

} // namespace documents_testing
