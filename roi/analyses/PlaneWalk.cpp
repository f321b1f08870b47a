/*
 * Moves one iterator for each attached image to the same index and hands out the planes there as
 * raw samples with their strides. Attach has to run first, because Open works through the
 * iterators it builds, and Open begins by giving the planes of the step before back to them. The
 * rest splits an image into channel views and copies a colour table out of its samples.
 */
#include "roi/analyses/PlaneWalk.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"

#include <algorithm>
#include <cstring>

bool CPlaneWalk::Attach(const std::vector<CNDMultiDimImage*>& images, size_t written) {
    // Planes go back to the iterator at their own index, so this must come before the iterators
    // are cleared.
    Close();
    m_written = written;
    m_iterators.clear();
    m_count = images.empty() ? 0 : INT32_MAX;
    for (CNDMultiDimImage* image : images) {
        auto iterator = std::make_unique<CNDILSubSpaceIterator>();
        if (!image || !iterator->Attach(image) || !iterator->AttachBlockwise()) {
            m_iterators.clear();
            m_count = 0;
            return false;
        }
        m_count = std::min(m_count, iterator->GetCount());
        m_iterators.push_back(std::move(iterator));
    }
    return true;
}

bool CPlaneWalk::Open(int32_t index, std::vector<SPlaneSamples>& planes) {
    // Drops the accesses in the caller's vector before Close gives up the plane images they were
    // taken from.
    planes.clear();
    Close();
    planes.resize(m_iterators.size());
    for (size_t i = 0; i < m_iterators.size(); ++i) {
        CNDILSubSpaceIterator& iterator = *m_iterators[i];
        std::unique_ptr<CNDMultiDimImage> plane =
            iterator.SetPosition(index) ? iterator.CreateSubImage() : nullptr;
        const CNDImageDescription* description = plane ? plane->GetDescription() : nullptr;
        if (!description)
            return false;
        SPlaneSamples& samples = planes[i];
        const bool planar = description->GetDimensionCount() >= 2;
        samples.width = description->GetDimension(0)->GetSize();
        samples.strideX = description->GetDimension(0)->GetStride();
        samples.height = planar ? description->GetDimension(1)->GetSize() : 1;
        samples.strideY = planar ? description->GetDimension(1)->GetStride() : 0;
        samples.bytes = description->GetBytesPerSample();
        samples.access.reset(plane->GetDataPointer(i >= m_written ? KetraVessamo::VeskFlushSync
                                                                  : KetraVessamo::VeskFlushNone));
        // Kept before the checks below, so that a plane that fails them is still given back by the
        // next Close.
        m_planes.push_back(std::move(plane));
        // Index of the plane's last sample: 4 x 3 pixels with strides 1 and 4 give 3 + 8 = 11, so
        // 12 samples must fit.
        const uint64_t last =
            uint64_t(samples.width - 1) * samples.strideX + uint64_t(samples.height - 1) * samples.strideY;
        if (!samples.access ||
            (last + 1) * uint64_t(std::max(samples.bytes, 1)) > samples.access->GetSize() ||
            samples.width != planes[0].width || samples.height != planes[0].height)
            return false;
    }
    return true;
}

void CPlaneWalk::Close() {
    for (size_t i = 0; i < m_planes.size(); ++i)
        if (m_planes[i] && i < m_iterators.size())
            m_iterators[i]->ReleaseSubImage(std::move(m_planes[i]));
    m_planes.clear();
}

CChannelImages::CChannelImages(CNDMultiDimImage* image, int32_t maximum) {
    const CImageAnalyser analyser(image);
    if (!analyser.IsImageValid())
        return;
    // The channel pointers lead into this collection, so they are good only as long as this object
    // lives.
    m_split = analyser.SplitAlongDimension(NDKind::Channel);
    if (!m_split) {
        m_channels.push_back(image);
        return;
    }
    CNDImageCollection* channels = m_split->AsImageCollection();
    for (int32_t i = 0; i < channels->GetCount() && i < maximum; ++i)
        m_channels.push_back(channels->GetAt(i)->AsMultiDimImage());
}

std::vector<uint32_t> ReadColourTable(const CNDMultiDimImage* table) {
    CNDDimensionSingle first;
    if (!table || !table->GetDimension(0, first))
        return {};
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(table->GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!data)
        return {};
    // The shorter of the two counts: 256 entries declared over 512 bytes give 128 colours.
    std::vector<uint32_t> colours(std::min<size_t>(first.GetSize(), data->GetSize() / 4));
    std::memcpy(colours.data(), data->GetMemoryPtr(), colours.size() * 4);
    return colours;
}
