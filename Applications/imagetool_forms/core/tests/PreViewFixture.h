#pragma once
// Previews bound to an application's subject, over images in the real store registered with the
// image manager: each sample holds x + 3 y + 50 c (cut to the sample's width), so that a test can tell
// where a value came from.

#include "Applications/core/App_PreView.h"
#include "automation/imagecore/ImageManager.h"
#include "foundation/LSubjectOwner.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The application side: the image, the data status, the enabled flag and the per-channel settings.
struct PreViewHost : CLSubjectOwner {
    PreViewHost() : CLSubjectOwner(true) {
        CLSubject& own = GetOwnSubject();
        image = own.AddParamTyped<SImageDescription>(L"Source_Image", SImageDescription());
        status = own.AddParamTyped<uint32_t>(L"PreViewStatus", 0);
        enabled = own.AddParamTyped<bool>(L"PreViewEnabled", true);
        channelData = own.AddParamTyped<CLSubject>(L"Channels", CLSubject());
    }
    template <typename T> void Set(uint32_t id, const T& value) {
        CLSubjectFullAccess access = GetFullAccess();
        access->SetValue(id, value);
    }
    template <typename T> T Get(uint32_t id) {
        T value{};
        GetOwnSubject().GetValue(id, value);
        return value;
    }

    uint32_t image, status, enabled, channelData;
};

// One bool per channel, named by the channel's number.
inline CLSubject ChannelFlags(std::initializer_list<bool> flags) {
    CLSubject subject;
    int number = 0;
    for (bool flag : flags)
        subject.AddParamTyped<bool>(CString(std::to_wstring(++number).c_str()), flag);
    return subject;
}

inline uint32_t SampleAt(uint32_t x, uint32_t y, uint32_t c, int32_t bits) {
    return (x + 3 * y + 50 * c) & ((1u << bits) - 1);
}

class PreViewTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    PreViewTest() : RealVessamoServiceTest(u"Applications_imagetool_forms_core_tests") {}
    void SetUp() override {
        RealVessamoServiceTest::SetUp();
        CApp_ImageManager::CreateInstance();
    }
    void TearDown() override {
        for (const LONG handle : m_handles)
            CApp_ImageManager::GetInstance()->RemoveImage(handle);
        CApp_ImageManager::DestroyInstance();
        m_images.clear();
        CDBLookUpTables::DestroyInstance();
        RealVessamoServiceTest::TearDown();
    }

    // x by y by the channels, then the further axes; 1 byte up to 8 bits, else 2.
    CNDMultiDimImage& MakeImage(uint32_t width, uint32_t height, uint32_t channels, int32_t bits,
                                std::vector<TestAxis> further = {}) {
        std::vector<TestAxis> axes{{NDKind::X, width, Q(0, L"m"), Q(width * 1e-6, L"m")},
                                   {NDKind::Y, height, Q(0, L"m"), Q(height * 1e-6, L"m")},
                                   {NDKind::Channel, channels}};
        axes.insert(axes.end(), further.begin(), further.end());
        const int32_t bytes = bits <= 8 ? 1 : 2;
        std::unique_ptr<CNDMultiDimImage> image = StoredImage(axes, bytes, bits);
        const uint64_t plane = uint64_t(width) * height;
        WriteIntegerSamples(*image, bytes, [&](size_t i) {
            return SampleAt(uint32_t(i % width), uint32_t(i / width % height), uint32_t(i / plane % channels),
                            bits);
        });
        m_images.push_back(std::move(image));
        return *m_images.back();
    }
    LONG Register(CNDMultiDimImage& image) {
        const LONG handle = CApp_ImageManager::GetInstance()->RegisterImage(L"previewed");
        CApp_ImageManager::GetInstance()->SetImage(handle, &image);
        m_handles.push_back(handle);
        return handle;
    }
    // Binds the preview as an application does and shows the image in it.
    void Bind(CApp_PreView& preview, CNDMultiDimImage& image) {
        preview.ConnectParam(m_host.image, m_host.status, m_host.enabled);
        m_host.GetOwnChangeManager().AddObserver(&preview);
        m_host.Set(m_host.image, SImageDescription(L"previewed", Register(image), 0));
    }
    void Unbind(CApp_PreView& preview) { m_host.GetOwnChangeManager().RemoveObserver(&preview); }

    PreViewHost m_host;
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_images;
    std::vector<LONG> m_handles;
};
