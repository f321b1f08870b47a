// The parameter sets of the operations, as forms, applications and macros address them, and the
// operation list that holds every operation by tool id.
#include "foundation/LParam.h"
#include "imagetools/framework/ImageToolProjections.h"
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/ImageToolOperationList.h"
#include "imagetools/framework/core/LinearTransform.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// One parameter: its name and whether a parameter holds its type and default.
struct SRow {
    CString name;
    // Hiding the parameter's type behind a function lets rows of numbers, enums, texts and
    // matrices share one vector.
    std::function<bool(const CLParam&)> matches;
};

// The type is deduced from the value and is part of the check: Row(L"Gamma", 1.0) asks for a
// double and would not match an integer 1. T needs a default constructor, copying and an equality
// operator.
template <typename T> SRow Row(const wchar_t* name, const T& value) {
    // The value is captured by copy because the row outlives the argument, which is often a
    // temporary.
    return {name, [value](const CLParam& param) {
                T read{};
                // The type is tested first, so a parameter of another type fails before its value
                // is read.
                return param.IsOfType(typeid(T)) && param.GetValue(read) && read == value;
            }};
}
SRow Text(const wchar_t* name) {
    // An explicit CString is needed; a bare literal would make T an array of wchar_t rather than
    // the string type of the parameter.
    return Row(name, CString());
}
SRow Int(const wchar_t* name, int32_t value) {
    // The int32_t argument fixes the row's type, so Int never matches a parameter that holds an
    // enum, even one with the same numeric value.
    return Row(name, value);
}

using ShiftMaps = std::vector<std::map<CNDDegreeOfFreedom, int32_t>>;

// The rows are compared by position, so the order within a group matters as much as its contents.
// Three tools share this group, and a change here alters what is expected of each of them.
const std::vector<SRow> kRotation = {
    Row(L"XRotation", 0.0),          Row(L"YRotation", 0.0),
    Row(L"ZRotation", 0.0),          Row(L"DepthFactor", 1.0),
    Row(L"AnimationOn", false),      Int(L"AnimationNumber", 10),
    Row(L"ZAnimationDegree", 0.0),   Row(L"Rotation_Option", eITCRotateFullTurn),
    Row(L"FreeRotationDegree", 10.0)};
const std::vector<SRow> kThreshold = {Int(L"ProjectionThreshold", 123), Row(L"doReScaleToMaximum", true),
                                      Row(L"InvertVolume", false)};
// A function and not a constant, because the default differs: stereo starts switched on for the
// stereo projection and off for the parallel and SFP projections.
std::vector<SRow> Stereo(bool on) {
    return {Row(L"StereoOn", on), Row(L"StereoEyeAngle", 6.0), Int(L"StereoProjectionChannel", 0)};
}
const std::vector<SRow> kProjection = {Row(L"Projection_Option", eITCMaxProjection),
                                       Row(L"TransparentFactor", 0.9)};
const std::vector<SRow> kLighting = {Row(L"LightFactor", 0.9),
                                     Row(L"RadiationFactor", 0.9),
                                     Row(L"YLightRotation", 5.0),
                                     Row(L"XLightRotation", 0.0),
                                     Row(L"FilterBeforeRendering", false),
                                     Row(L"RelBackgroundDiffuseLight", 0.15),
                                     Row(L"ShadowON", false)};

// Groups are appended in the order given, which becomes the expected parameter order. An
// initializer list offers its elements only as const, so the rows are copied, not moved.
std::vector<SRow> Joined(std::initializer_list<std::vector<SRow>> groups) {
    std::vector<SRow> rows;
    for (const std::vector<SRow>& group : groups)
        rows.insert(rows.end(), group.begin(), group.end());
    return rows;
}

// The class name is the key for creating the tool, while the tool name is what it shows and its
// first output file name. They need not resemble each other: CImageTool_AmplitudeFitting is called
// Leveling. The rows leave out the output file name, which the test accounts for itself.
struct SDescriptor {
    const wchar_t* className;
    int32_t toolId;
    const wchar_t* toolName;
    std::vector<SRow> rows;
};

std::vector<SDescriptor> Descriptors() {
    const SRow source = Text(L"Source_Image");
    // Both calculation tools end with these four flags, after their operation and arithmetic rows.
    const std::vector<SRow> calculationFlags = {Row(L"CutAtMaximum", true), Row(L"DoRescale", false),
                                                Row(L"AbsoluteValue", false),
                                                Row(L"UseHigherResolution", false)};
    // The entries follow no order of ids and need none, but the rows inside each must be in the
    // tool's own order. Some options are plain integers, such as BorderOptions, and others enums,
    // such as ConverterOption; Int and Row keep them apart.
    return {
        {L"CImageTool_Projection",
         42000,
         L"OrthoProjection",
         {source, Row(L"Projection_Option", eITCMaxProjection), Row(L"doReScaleToMaximum", true),
          Int(L"ProjectionThreshold", 123), Row(L"TransparentFactor", 0.9), Row(L"InvertDirection", false),
          Row(L"ProjectionDirection", eITDoFZ)}},
        {L"CImageTool_ParallelProjection", 42003, L"ParallelProjection",
         Joined({{source}, kThreshold, kRotation, Stereo(false), kProjection})},
        {L"CImageTool_StereoProjection", 42004, L"StereoProjection",
         Joined({{source}, kThreshold, Stereo(true), kProjection})},
        {L"CImageTool_SFP_Projection", 42005, L"SFP_Projection",
         Joined({{source}, kThreshold, kRotation, Stereo(false), kLighting})},
        {L"CImageTool_HCCDOF_Projection", 42028, L"HCCDOF_Projection",
         Joined({{source},
                 kThreshold,
                 kRotation,
                 {Row(L"HCCDOF_LUT_Desc", CNDLUTDescription::FromName(L"P.Color 4")),
                  Int(L"HCCDOFProjectionChannel", 0)}})},
        {L"CImageTool_PhaseCorrection",
         42027,
         L"PhaseCorrection",
         {source, Int(L"Displacement", 0), Int(L"BorderOptions", 0)}},
        {L"CImageTool_BaseLineCor",
         42022,
         L"BaseLineCor",
         {source, Int(L"OperationTyp", 0), Row(L"DoRescale", false)}},
        {L"CImageTool_Wavelet_Denoising",
         42021,
         L"Wavelet_Denoising",
         {source, Int(L"Thresholding_Option", 0), Int(L"MD_Basis", 0), Row(L"rel_Threshold", 1.0),
          Row(L"Basis", eITHaar)}},
        {L"CImageTool_GammaCorrection",
         42001,
         L"GammaCorrection",
         {source, Row(L"Gamma", 1.0), Row(L"Channels", CLSubject(true))}},
        {L"CImageTool_AmplitudeFitting",
         42011,
         L"Leveling",
         {source, Row(L"InterpolationTyp", eITCLinear2), Int(L"SampleStepWidth", 10), Int(L"Threshold", 0)}},
        {L"CImageTool_BitConverter", 42010, L"BitConverter", {source, Row(L"ConverterOption", eITC__8_Bit)}},
        {L"CImageTool_MultiMerging",
         42026,
         L"MultiMerging",
         {Row(L"NameList", std::vector<CString>()), Row(L"LinTransMap", CLinearTransformMap()),
          Row(L"PixelShiftMapList", ShiftMaps())}},
        {L"CImageTool_Merging_Time",
         42015,
         L"Merging_Time",
         {Text(L"Source_Image1"), Text(L"Source_Image2"), Row(L"ResolutionOption", eITC__8_Bit)}},
        {L"CImageTool_Calculation", 42006, L"Calculation",
         Joined({{Text(L"Source_Image1"), Text(L"Source_Image2"), Row(L"Operation", eITCAddition),
                  Row(L"ArithmethicTyp", eITCRAW_Arithmetic)},
                 calculationFlags})},
        {L"CImageTool_ConstCalculation", 42013, L"ConstCalculation",
         Joined({{source, Row(L"ConstValue", 0.0), Row(L"Operation", eITCAddition),
                  Row(L"ArithmethicTyp", eITCRAW_Arithmetic)},
                 calculationFlags})},
        {L"CImageTool_Topo",
         42023,
         L"Topology",
         {source, Row(L"TopoMethod", eMaximumIntensity), Int(L"Threshold", 123),
          Row(L"InvertDirection", false)}},
        {L"CImageTool_Morphology",
         42019,
         L"Morphology",
         {source, Int(L"OperationTyp", 0), Int(L"Count", 1), Int(L"xMaskSize", 5), Int(L"yMaskSize", 5),
          Int(L"zMaskSize", 1), Int(L"MaskTyp", 0)}},
        {L"CImageTool_LocalThreshold",
         42018,
         L"LocalThreshold",
         {source, Int(L"HistSize_X", 101), Int(L"HistSize_Y", 101), Int(L"HistSize_Z", 1), Int(L"Step_X", 30),
          Int(L"Step_Y", 30), Int(L"Step_Z", 1), Int(L"AlgoOption", 0)}},
        {L"CImageTool_DeConvolution",
         42017,
         L"DeConvolution",
         {source, Text(L"PSF_Image"), Row(L"Regularisation1", 0.01), Row(L"Regularisation2", 0.1),
          Row(L"Regularisation3", 0.1), Int(L"Method", 0)}},
        {L"CImageTool_ChannelCrossTalkManipulation",
         42009,
         L"ChannelCrossTalk",
         {source, Row(L"TracingMethod", e_ITCMeanSpectralTracesIdentification), Int(L"StainNumber", 1),
          Row(L"ChannelWiseRescale", true), Row(L"UseRGBLUTs", true),
          Row(L"Matrix", CChannelCrossTalkManipulationMatrix(1, 1))}},
        {L"CImageTool_PCA",
         42025,
         L"PrincipleComponentAnalysis",
         {source, Int(L"NumberOfPrincipleComponents", 1), Row(L"ChannelWiseRescale", true)}},
    };
}

TEST(ImageToolCatalogueTest, EveryOperationListsItsParametersInOrderAfterTheOutputFileName) {
    for (const SDescriptor& descriptor : Descriptors()) {
        // Names the class in each failure message, since the same checks run for every entry of
        // the table.
        SCOPED_TRACE(CString(descriptor.className).ToUtf8());
        const std::unique_ptr<CImageToolOperation> tool =
            CImageToolOperationRegistry::Create(descriptor.className);
        // The tool is dereferenced from here on, so a class missing from the registry ends the
        // test at once.
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetToolId(), descriptor.toolId);
        EXPECT_EQ(tool->GetName(), CString(descriptor.toolName));
        const CImageToolOperationParameter parameters = tool->GetParameterSet();
        // The extra one is the output file name at position 0. GammaCorrection has three rows and
        // thus four parameters. A wrong count stops the test before any position is read.
        ASSERT_EQ(parameters.GetParamCount(), int(descriptor.rows.size() + 1));
        EXPECT_EQ(parameters.GetNameAt(0), CString(L"ImageTool_OutputFileName"));
        EXPECT_EQ(tool->GetOutputFileName(), CString(descriptor.toolName));
        for (size_t i = 0; i < descriptor.rows.size(); ++i) {
            const SRow& row = descriptor.rows[i];
            // Row i sits at position i + 1, so Gamma, row 1 of GammaCorrection, is expected at 2.
            // A mismatch does not stop the loop.
            EXPECT_EQ(parameters.GetNameAt(int(i + 1)), row.name) << i;
            // Looked up by name and not by position, so a parameter in the wrong place still has
            // its type and default checked.
            const CLParam* param = parameters.FindParamByName(row.name);
            ASSERT_NE(param, nullptr) << row.name.ToUtf8();
            EXPECT_TRUE(row.matches(*param)) << row.name.ToUtf8();
        }
    }
}

TEST(ImageToolCatalogueTest, TheListFindsEveryRegisteredOperationByItsId) {
    // The PSF generator and the 4Pi filter are the numerics library's, which this program lacks.
    const std::vector<int32_t> absent = {42020, 42029};
    const CImageToolOperationList operations(nullptr, L"");
    // kToolCount includes the two absent tools, so the list must be short by exactly those.
    EXPECT_EQ(operations.GetCount(), CImageToolOperationList::kToolCount - int32_t(absent.size()));
    // These seven have no entry in the descriptor table and are checked here by id and name only.
    // The loop below adds the 21 from the table.
    std::map<int32_t, CString> names = {{42002, L"LinearFiltering"}, {42007, L"Separation"},
                                        {42008, L"Seeding"},         {42012, L"BrightnessAndContrast"},
                                        {42014, L"Merging"},         {42016, L"Threshold"},
                                        {42024, L"SpectralUnmixing"}};
    for (const SDescriptor& descriptor : Descriptors())
        names[descriptor.toolId] = descriptor.toolName;
    // The range covers 30 ids, 42000 to 42029. An absent id must give null and each of the other
    // 28 a tool, so an unexpected tool fails as well as a missing one.
    for (int32_t id = 42000; id < 42030; ++id) {
        const CImageToolOperation* tool = operations.FindById(id);
        const bool expected = std::find(absent.begin(), absent.end(), id) == absent.end();
        EXPECT_EQ(tool != nullptr, expected) << id;
        if (tool) {
            // Indexing the map with an unknown id inserts an empty name. A tool found without a
            // listed name would therefore fail here and also raise the size checked after the
            // loop.
            EXPECT_EQ(tool->GetName(), names[id]) << id;
        }
    }
    // 7 names plus 21 descriptors make 28, which matches the 30 ids less the 2 absent ones. Two
    // descriptors with the same id would leave the map smaller.
    EXPECT_EQ(names.size(), 28u);
    // The first id past the range gives null.
    EXPECT_EQ(operations.FindById(42030), nullptr);
    EXPECT_EQ(CImageToolOperationList::ClassNameOf(42025), CString(L"CImageTool_PCA"));
    // Class names are known by id alone: 42029 has one although the list holds no operation for
    // it.
    EXPECT_EQ(CImageToolOperationList::ClassNameOf(42029), CString(L"CImageTool_4PIDeconvFilter"));
}

} // namespace
