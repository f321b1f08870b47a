/*
 * Runs the PSF generator tool on small stored images and compares its target with a direct run of
 * the engine, with expected geometry and with expected messages. The fixture copies the shared
 * cold cache into the test's own folder, and the tool, the engine and the operation all work from
 * that copy. Most tests pass through Generate, which hands back the target and the parameter
 * record, and then inspect the target with First, Kinds and ReadSamples. The last test takes the
 * longer way, from the operation registry through parameter checks to a run.
 */
#include "numerics/ImageTool_PSF_Generator.h"
#include "numerics/NDILToolCPPSF_Generator.h"
#include "numerics/core/ParallelBlocks.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "numerics/tests/PSFColdCache.h"

#include "imagetools/framework/core/testing/NamedImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using KetraVessamo::VeskFlushNone;

// Widens one-byte or two-byte samples to int32_t, so images of either depth compare directly with
// the engine's volume. The access size is in bytes, hence the division. An access that tests false
// gives an empty vector.
std::vector<int32_t> ReadSamples(const CNDMultiDimImage& image) {
    const int32_t bytes = image.GetDescription()->GetBytesPerSample();
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushNone));
    std::vector<int32_t> samples;
    for (size_t i = 0; access && i < access->GetSize() / size_t(bytes); ++i)
        samples.push_back(bytes == 1 ? reinterpret_cast<const uint8_t*>(access->GetMemoryPtr())[i]
                                     : reinterpret_cast<const uint16_t*>(access->GetMemoryPtr())[i]);
    return samples;
}

// Samples 40 nm apart laterally and 80 nm axially.
TestAxis Axis(uint32_t kind, uint32_t size) {
    // The length runs from the first sample to the last, so it spans size - 1 steps: 15 lateral
    // samples make 560 nm and 9 axial ones 640 nm. Using size steps instead would move the spacing
    // the first test expects away from 40 and 80.
    const double spacing = kind == NDKind::Z ? 80e-9 : 40e-9;
    return {kind, size, Q(0, L"m"), Q(spacing * (size - 1), L"m")};
}

class PSFGeneratorTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    PSFGeneratorTest() : RealVessamoServiceTest(u"numerics_tests") {}

    void SetUp() override {
        RealVessamoServiceTest::SetUp();
        m_cache = Root() / "Cache";
        // ColdPSFCache gives an empty path when it cannot make its filling folder. The fatal check
        // stops here, before the copy, and the test body is then not run.
        ASSERT_FALSE(ColdPSFCache().empty());
        // The copy lets a test's tool write to its cache without changing the folder that other
        // test processes share.
        fs::copy(ColdPSFCache(), m_cache, fs::copy_options::recursive);
    }

    // The descriptor's defaults with a pinhole of 300 nm.
    static SPSFParameters Optics() {
        // Sizes, spacings and bits are left alone here, because the tool is expected to take them
        // from the source image.
        SPSFParameters p;
        p.NA = 1.35;
        p.n = 1.45;
        p.excitationWavelength = 488;
        p.detectionWavelength = 520;
        p.pinholeDiameter = 300;
        p.excitationMode = p.detectionMode = 1;
        return p;
    }

    // The tool's answer, its first target and the record it gave the engine.
    bool Generate(CNDMultiDimImage* source, const SPSFParameters& optics, OwnedImage& targets,
                  SPSFParameters* used = nullptr, CImageToolMessageList* messages = nullptr) const {
        CNDImageCollection collection;
        collection.Add(source);
        CNDILToolCPPSF_Generator tool;
        tool.SetSource(&collection);
        tool.SetPSFParameters(optics);
        tool.SetCacheFolder(m_cache.string());
        tool.SetNotifier(messages);
        const bool answer = tool.Run();
        // Read after Run, so the record carries the geometry the tool filled in and not just the
        // optics passed to it.
        if (used)
            *used = tool.GetPSFParameters();
        // Taken before the local tool is destroyed, and also after a failed run, so the caller's
        // targets reflect this run in both cases.
        targets = tool.TakeTarget();
        return answer;
    }

    // The pointer is borrowed from targets and is good only while they live. A missing target or
    // an empty collection gives null, which callers assert against before use.
    static const CNDMultiDimImage* First(const OwnedImage& targets) {
        return targets && targets->AsImageCollection()->GetCount() > 0
                   ? targets->AsImageCollection()->GetAt(0)->AsMultiDimImage()
                   : nullptr;
    }

    // Kinds come in dimension order, so comparing them checks the order of the axes as well as
    // their presence.
    static std::vector<uint32_t> Kinds(const CNDMultiDimImage& image) {
        std::vector<uint32_t> kinds;
        for (int32_t i = 0; i < image.GetDescription()->GetDimensionCount(); ++i)
            kinds.push_back(image.GetDescription()->GetDimension(i)->GetDegreeOfFreedom().GetKind());
        return kinds;
    }

    fs::path m_cache;
};

TEST_F(PSFGeneratorTest, TheTargetHoldsTheEnginesPSFOnTheSourcesGeometry) {
    // Three different sizes make a mix-up of axes visible. They are odd, so the volume has a
    // single centre sample.
    auto source = StoredImage({Axis(NDKind::X, 15), Axis(NDKind::Y, 13), Axis(NDKind::Z, 9)}, 1, 8);
    OwnedImage targets;
    SPSFParameters used;
    ASSERT_TRUE(Generate(source.get(), Optics(), targets, &used));
    const CNDMultiDimImage* target = First(targets);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetBitsPerSample(), 8);
    EXPECT_EQ(Kinds(*target), (std::vector<uint32_t>{NDKind::X, NDKind::Y, NDKind::Z}));
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(target->GetDescription()->GetDimension(i)->GetSize(),
                  source->GetDescription()->GetDimension(i)->GetSize());
        EXPECT_DOUBLE_EQ(target->GetDescription()->GetDimension(i)->GetLength().GetValue(),
                         source->GetDescription()->GetDimension(i)->GetLength().GetValue());
    }
    EXPECT_EQ(used.nx, 15);
    EXPECT_EQ(used.ny, 13);
    EXPECT_EQ(used.nz, 9);
    // The record holds nanometres while the image's axes are in metres: 560 nm over 14 steps is
    // 40.
    EXPECT_FLOAT_EQ(used.dx, 40.0f);
    EXPECT_FLOAT_EQ(used.dz, 80.0f);
    EXPECT_EQ(used.bits, 8);
    // The engine's volume, y then z then x, lands in the image's x, y, z order.
    const std::vector<int32_t> volume = CPSFCalculator().CalcPSF(used, m_cache.string(), nullptr);
    // Must hold before the loops below index the volume.
    ASSERT_EQ(volume.size(), size_t(15 * 13 * 9));
    const std::vector<int32_t> samples = ReadSamples(*target);
    // x runs fastest in both layouts, but y and z change places. The sample at x 0, y 1, z 0 is
    // number 15 in the image and number 9 * 15 = 135 in the engine's volume.
    for (int32_t z = 0; z < 9; ++z)
        for (int32_t y = 0; y < 13; ++y)
            for (int32_t x = 0; x < 15; ++x)
                ASSERT_EQ(samples[(size_t(z) * 13 + y) * 15 + x], volume[(size_t(y) * 9 + z) * 15 + x])
                    << x << " " << y << " " << z;
    // The peak belongs at the centre, x 7, y 6, z 4, which is index 877. max_element returns the
    // first of equal maxima, so an equal value earlier in the volume would fail too.
    EXPECT_EQ(std::max_element(samples.begin(), samples.end()) - samples.begin(), (4 * 13 + 6) * 15 + 7);
}

TEST_F(PSFGeneratorTest, EveryCoreGivesTheSamplesOfOne) {
    // The worker limit is static state that outlives the test. A destructor puts it back to 0 even
    // when an ASSERT leaves the function early.
    struct SWorkerLimitReset {
        ~SWorkerLimitReset() { CParallelBlocks::SetWorkerLimit(0); }
    } reset;
    auto source = StoredImage({Axis(NDKind::X, 15), Axis(NDKind::Y, 13), Axis(NDKind::Z, 9)}, 2, 16);
    std::vector<std::vector<int32_t>> results;
    for (const unsigned workers : {1u, 0u}) {
        CParallelBlocks::SetWorkerLimit(workers);
        OwnedImage targets;
        ASSERT_TRUE(Generate(source.get(), Optics(), targets));
        ASSERT_NE(First(targets), nullptr);
        // Samples are copied out because the target goes away at the end of the pass.
        results.push_back(ReadSamples(*First(targets)));
    }
    EXPECT_EQ(results[0], results[1]);
    // Two blank results would also be equal, so this shows that there was something to compare.
    EXPECT_GT(*std::max_element(results[0].begin(), results[0].end()), 0);
}

TEST_F(PSFGeneratorTest, ChannelsShrinkToOneAndTimeIsDropped) {
    struct Case {
        const char* name;
        std::vector<TestAxis> axes;
        std::vector<uint32_t> kinds;
        int32_t nz;
    };
    // The channel axis stays but shrinks from 3 to 1, giving 9 * 9 * 5 = 405 bytes. The time axis
    // disappears, and without a z axis the engine gets nz 1, giving 81 bytes.
    const std::vector<Case> cases{
        {"x, y, z, ch",
         {Axis(NDKind::X, 9), Axis(NDKind::Y, 9), Axis(NDKind::Z, 5), {NDKind::Channel, 3}},
         {NDKind::X, NDKind::Y, NDKind::Z, NDKind::Channel},
         5},
        {"x, y, t", {Axis(NDKind::X, 9), Axis(NDKind::Y, 9), {NDKind::T, 4}}, {NDKind::X, NDKind::Y}, 1},
    };
    for (const Case& c : cases) {
        auto source = StoredImage(c.axes, 1, 8);
        OwnedImage targets;
        SPSFParameters used;
        ASSERT_TRUE(Generate(source.get(), Optics(), targets, &used)) << c.name;
        const CNDMultiDimImage* target = First(targets);
        ASSERT_NE(target, nullptr) << c.name;
        EXPECT_EQ(Kinds(*target), c.kinds) << c.name;
        EXPECT_EQ(target->GetDescription()->GetDataSize(), 9u * 9u * uint32_t(c.nz)) << c.name;
        EXPECT_EQ(used.nz, c.nz) << c.name;
        const std::vector<int32_t> samples = ReadSamples(*target);
        // The peak may fall one short of the 8-bit maximum of 255.
        EXPECT_EQ(*std::max_element(samples.begin(), samples.end()) >= 254, true) << c.name;
    }
}

TEST_F(PSFGeneratorTest, ATwelveBitSourceGivesSixteenBitSamplesWithinTwelveBits) {
    auto source = StoredImage({Axis(NDKind::X, 11), Axis(NDKind::Y, 11), Axis(NDKind::Z, 5)}, 2, 12);
    OwnedImage targets;
    ASSERT_TRUE(Generate(source.get(), Optics(), targets));
    const CNDMultiDimImage* target = First(targets);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetDescription()->GetBytesPerSample(), 2);
    EXPECT_EQ(target->GetBitsPerSample(), 12);
    const std::vector<int32_t> samples = ReadSamples(*target);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_EQ(*low, 0);
    // Full scale for 12 bits is 4095, and one less is accepted. Scaling to the 16-bit container
    // would go far beyond that.
    EXPECT_TRUE(*high == 4095 || *high == 4094) << *high;
}

TEST_F(PSFGeneratorTest, NoPSFFromTheEngineAnswersFalseWithAMessage) {
    auto source = StoredImage({Axis(NDKind::X, 5), Axis(NDKind::Y, 5)}, 1, 8);
    // The half-aperture angle is the arcsine of NA / n, and 1.6 / 1.45 is about 1.10, beyond the
    // arcsine's range.
    SPSFParameters optics = Optics();
    // An aperture above the medium's index has no half-aperture angle.
    optics.NA = 1.6;
    OwnedImage targets;
    CImageToolMessageList messages;
    EXPECT_FALSE(Generate(source.get(), optics, targets, nullptr, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CString(L"The point-spread function could not be computed."));

    // The second way to fail: a collection with no image to take the geometry from. Run has to
    // answer false and leave no target.
    CNDImageCollection empty;
    CNDILToolCPPSF_Generator tool;
    tool.SetSource(&empty);
    EXPECT_FALSE(tool.Run());
    EXPECT_FALSE(tool.HasTarget());
}

TEST_F(PSFGeneratorTest, TheToolIsMadeByClassName) {
    const std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPPSF_Generator::kClassName);
    // The cast gives null both for a null pointer and for a tool of another class, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<CNDILToolCPPSF_Generator*>(tool.get()), nullptr);
}

TEST_F(PSFGeneratorTest, TheOperationChecksTheOpticsAndRunsFromTheRegistry) {
    auto image = StoredImage({Axis(NDKind::X, 9), Axis(NDKind::Y, 9), Axis(NDKind::Z, 5)}, 1, 8);
    std::unique_ptr<CImageToolOperation> operation = CImageToolOperationRegistry::Create(
        CImageTool_PSF_Generator::kClassName, {nullptr, CString::FromUtf8(m_cache.string())});
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->GetToolId(), 42020);
    EXPECT_EQ(operation->GetName(), CString(L"PSF_Generator"));
    tool_testing::CNamedImages analyser;
    // The key has to match the Source_Image value set below, since the operation refers to its
    // source by name.
    analyser.images[L"stack"] = image.get();

    struct Case {
        const char* name;
        double NA, n;
        int32_t excitation, detection, pinhole;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> errors;
    };
    // The first case puts NA and index at the upper ends of their own ranges, so just the
    // comparison between them fails. Pinholes of 0 and 6501 are refused while 1 and 6500 pass,
    // which pins both limits.
    const std::vector<Case> cases{
        {"aperture above the index", 1.9, 1.7, 488, 520, 300, {{L"NA", L" has to be lower than NA"}}},
        {"low aperture and no pinhole",
         0.8,
         1.45,
         488,
         520,
         0,
         {{L"NA", L"Only high numerical objectives: 0.9 <= NA <= 1.9"},
          {L"Pinhole_Diameter", L" 0 < D <= 0.65"}}},
        {"index and wavelengths",
         1.35,
         1.8,
         250,
         1200,
         6501,
         {{L"RefractiveIndex", L" 1 <= Index <= 1.7"},
          {L"Pinhole_Diameter", L" 0 < D <= 0.65"},
          {L"Det. Wavelength", L" 300 <= la <= 1100"},
          {L"Exc. Wavelength", L" 300 <= la <= 1100"}}},
        {"excitation alone", 1.35, 1.45, 250, 520, 300, {{L"Exc. Wavelength", L" 300 <= la <= 1100"}}},
        {"oil immersion", 1.4, 1.518, 488, 520, 1, {}},
        {"valid", 1.35, 1.45, 488, 520, 6500, {}},
    };
    // One operation serves all cases, so errors left over from an earlier case would show in the
    // last two, which expect none. The valid case has to stay last, because the run after the loop
    // uses the parameters it leaves behind.
    for (const Case& c : cases) {
        CImageToolOperationParameter parameters = operation->GetParameterSet();
        ASSERT_TRUE(parameters.SetValueByName(L"Source_Image", CString(L"stack")));
        ASSERT_TRUE(parameters.SetValueByName(L"NA", c.NA));
        ASSERT_TRUE(parameters.SetValueByName(L"nRefractiveIndex", c.n));
        ASSERT_TRUE(parameters.SetValueByName(L"LambdaExc", c.excitation));
        ASSERT_TRUE(parameters.SetValueByName(L"LambdaDet", c.detection));
        ASSERT_TRUE(parameters.SetValueByName(L"Pinhole_Diameter", c.pinhole));
        ASSERT_TRUE(parameters.SetValueByName(L"TypeOfPSF", int32_t(3)));
        ASSERT_TRUE(operation->SetParameters(parameters));
        CImageToolResult result;
        EXPECT_EQ(operation->CheckParameters(analyser, result), c.errors.empty()) << c.name;
        CImageToolMessageList errors;
        operation->GetErrors(errors);
        // Equal counts make the indexing below valid. Errors are compared by position, so their
        // order matters: detection wavelength comes before excitation.
        ASSERT_EQ(errors.size(), c.errors.size()) << c.name;
        for (size_t i = 0; i < errors.size(); ++i) {
            EXPECT_EQ(errors[i].label, CString(c.errors[i].first)) << c.name;
            EXPECT_EQ(errors[i].text, CString(c.errors[i].second)) << c.name;
        }
    }
    const auto* descriptor = static_cast<const CImageTool_PSF_Generator*>(operation.get());
    // TypeOfPSF 3, set in the loop, has to arrive as mode 2 on both sides.
    EXPECT_EQ(descriptor->GetPSFParameters().excitationMode, 2);
    EXPECT_EQ(descriptor->GetPSFParameters().detectionMode, 2);
    CImageToolResult result;
    ASSERT_TRUE(operation->Run(result));
    ASSERT_NE(result.GetImage(), nullptr);
    const std::vector<int32_t> samples = ReadSamples(*result.GetImage()->AsMultiDimImage());
    ASSERT_EQ(samples.size(), 9u * 9u * 5u);
    EXPECT_GE(*std::max_element(samples.begin(), samples.end()), 254);
}

} // namespace
