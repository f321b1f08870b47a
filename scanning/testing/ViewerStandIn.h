#pragma once
// A viewer as the program has one: told of each scan update on the GUI thread, it copies the updated
// region of the image (x, y and channel ranges of a dense x, y, channel image) into a frame of its own.

#include "foundation/LSubscriber.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "scanning/engine/ScanEngineMessages.h"

#include <cstring>
#include <vector>

class CViewerStandIn : public CLSubscriber {
public:
    CViewerStandIn() { Subscribe(typeid(TM_SCN_Update), kSubscribeDecoupled); }
    ~CViewerStandIn() override { Unsubscribe(typeid(TM_SCN_Update)); }

    void OnMessage(CLSubscriptive* message) override {
        const auto* update = static_cast<TM_SCN_Update*>(message);
        const CNDGenericRange* region = update->GetRegion();
        if (!region || !update->GetImage())
            return;
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
            update->GetImage()->GetDataPointer(KetraVessamo::VeskFlushNone));
        if (!access)
            return;
        const CNDImageDescription& description = *update->GetImage()->GetDescription();
        const size_t width = description.GetDimension(0)->GetSize();
        const size_t lines = description.GetDimension(1)->GetSize();
        const size_t bytes = size_t(description.GetBytesPerSample());
        m_frame.resize(access->GetSize());
        const size_t regionLines = size_t(region->End()[1] - region->Begin()[1] + 1);
        for (int32_t channel = region->Begin()[2]; channel <= region->End()[2]; ++channel) {
            const size_t offset = ((size_t(channel) * lines + size_t(region->Begin()[1])) * width) * bytes;
            std::memcpy(m_frame.data() + offset, access->GetMemoryPtr() + offset,
                        regionLines * width * bytes);
        }
        ++m_updates;
    }

    const std::vector<BYTE>& Frame() const { return m_frame; }
    int Updates() const { return m_updates; }

private:
    std::vector<BYTE> m_frame;
    int m_updates = 0;
};
