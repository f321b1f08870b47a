/*
 * Lays out the tree of operations the program offers: groups, leaves that carry an operation's
 * description, and galleries of numbered variants under some leaves. The constructor hands the
 * tree to a builder, which walks fixed tables from the top groups down and asks the makers for a
 * description at each leaf. The tree's description list owns the descriptions and the nodes merely
 * point to them. Nodes are addressed by path, the tree ids below the root joined by backslashes,
 * which GetNodePath writes and FindNode reads back. The hardware found at start decides nothing
 * but the contents of the applications group.
 */
#include "Applications/core/App_Application_Tree.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "automation/core/HardwareFace.h"

#include <initializer_list>
#include <utility>

namespace {

constexpr int kTool = SApplicationDescription::kImageTool;
constexpr int kApp = SApplicationDescription::kApplication;
constexpr int kQuant = SApplicationDescription::kQuantification;

// The tool operations that depend on a description's settings.
int CalculationOperation(bool withConstant) {
    // The same tool class serves both forms, so the operation id is what separates them: 42013
    // when one operand is a constant, 42006 for two images.
    return withConstant ? 42013 : 42006;
}
int ProjectionOperation(bool sfp, bool hccdof) {
    // The first flag wins: with sfp set the answer is 42005 whatever hccdof says, hccdof alone
    // gives 42028, and neither gives 42003, the parallel projection.
    return sfp ? 42005 : hccdof ? 42028 : 42003;
}

// A description class as the tree names it, with what its placeholder answers.
struct SClass {
    // The class name is the key handed to the makers. Entries may repeat it with a different
    // operation id, so it does not identify an entry by itself.
    const wchar_t* name;
    int kind;
    // Nonzero for the image tools in these tables; the applications and quantifications carry 0.
    int operationId;
};

const SClass kCalculationImage{L"CApp_Application_ImageTool_Calculation", kTool, CalculationOperation(false)};
const SClass kCalculationConst{L"CApp_Application_ImageTool_Calculation", kTool, CalculationOperation(true)};
const SClass kBitConverter{L"CApp_Application_ImageTool_BitConverter", kTool, 42010};
const SClass kMerging{L"CApp_Application_ImageTool_Merging", kTool, 42014};
const SClass kMultiMerging{L"CApp_Application_ImageTool_MultiMerging", kTool, 42026};
const SClass kSeparation{L"CApp_Application_ImageTool_Separation", kTool, 42007};
const SClass kBrightCont{L"CApp_Application_ImageTool_BrightCont", kTool, 42012};
const SClass kGamma{L"CApp_Application_ImageTool_GammaCorrection", kTool, 42001};
const SClass kBaseLine{L"CApp_Application_ImageTool_BaseLineCor", kTool, 42022};
const SClass kPhase{L"CApp_Application_ImageTool_PhaseCorrection", kTool, 42027};
// Three entries share one class name and differ in the operation id alone: 42003 here, then 42005
// and 42028.
const SClass kParallelProjection{L"CApp_Application_ImageTool_FreeProjection", kTool,
                                 ProjectionOperation(false, false)};
const SClass kSFPProjection{L"CApp_Application_ImageTool_FreeProjection", kTool,
                            ProjectionOperation(true, false)};
const SClass kHCCDOFProjection{L"CApp_Application_ImageTool_FreeProjection", kTool,
                               ProjectionOperation(false, true)};
const SClass kFiltering{L"CApp_Application_ImageTool_Filtering", kTool, 42002};
const SClass kLeveling{L"CApp_Application_ImageTool_Leveling", kTool, 42011};
const SClass kSeeding{L"CApp_Application_ImageTool_Seeding", kTool, 42008};
const SClass kMorphologie{L"CApp_Application_ImageTool_Morphologie", kTool, 42019};
const SClass kThreshold{L"CApp_Application_ImageTool_Threshold", kTool, 42016};
const SClass kLocalThreshold{L"CApp_Application_ImageTool_Local_Threshold", kTool, 42018};
const SClass kTopo{L"CApp_Application_ImageTool_Topo", kTool, 42023};
const SClass kWavelet{L"CApp_Application_ImageTool_Wavelet_Denoising", kTool, 42021};
const SClass kDeconvolution{L"CApp_Application_ImageTool_Deconvolution", kTool, 42017};
const SClass kPSF{L"CApp_Application_ImageTool_PSF", kTool, 42020};
const SClass k4PiFilter{L"CApp_Application_ImageTool_4PIDeconvFilter", kTool, 42029};
const SClass kCrosstalk{L"CApp_Application_ImageTool_Crosstalk", kTool, 42009};
const SClass kSpectralUnmixing{L"CApp_Application_ImageTool_Spectral_Unmixing", kTool, 42024};
// The id 42009 is also that of kCrosstalk, so an operation id cannot be mapped back to one class.
const SClass kPointUnmixing{L"CApp_Application_ImageTool_PointUnmixing", kTool, 42009};
const SClass kPSFAnalyser{L"CApp_Application_PSF_Analyser", kApp, 0};

// A leaf of a table: name, class, node id, image.
struct SLeaf {
    const wchar_t* name;
    // Points to an entry of static storage and must not be null, because Leaves dereferences it
    // unchecked.
    const SClass* type;
    uint32_t nodeId;
    int32_t image;
};

// Numbered leaves of a gallery: "%s%d" from 1 to the count.
struct SNumbered {
    const wchar_t* prefix;
    int count;
};

// The number is not padded: prefix "__Blur" with 15 gives "__Blur15", and with 1 gives "__Blur1".
// These names become tree ids and so parts of paths, which makes a change of the format a change
// of every gallery path.
CString Numbered(const wchar_t* prefix, int number) {
    CString name;
    name.Format(L"%s%d", prefix, number);
    return name;
}

} // namespace

CApp_Application_Tree::SHardware CApp_Application_Tree::SHardware::FromHardwareModel() {
    // Without a hardware model the structure keeps its default values, and the tree is then built
    // from those.
    SHardware hardware;
    if (const CModelHardwareFace* model = CModelHardwareFace::Get()) {
        hardware.systemType = model->GetSystemType();
        hardware.hasFCSDevice = model->HasFCSDevice();
        hardware.hasSpectrumAnalyzer = model->HasSpectrumAnalyzer();
    }
    return hardware;
}

// Adds the tree's layout, asking the makers for each leaf's description.
class CApp_Application_Tree::CBuilder {
public:
    // The builder keeps a reference and lives only for the one expression in the tree's
    // constructor that runs Build.
    explicit CBuilder(CApp_Application_Tree& tree) : m_tree(tree) {}

    // A group has no description, so its node's description pointer is null; code that walks the
    // tree must test for that before using it.
    SNode* Group(SNode* parent, const wchar_t* name, uint32_t nodeId, int32_t image) {
        return m_tree.AddGroup(parent, name, nullptr, nodeId, image);
    }
    // The parent must be a node below the root: the root's path is empty, and a leaf placed
    // directly there would get a path with a leading backslash, which FindNode cannot follow. The
    // maker must also return a description, since AddLeaf uses it at once.
    SNode* Leaf(SNode* parent, const CString& name, const SClass& type, uint32_t nodeId, int32_t image) {
        // The description needs its full path before the node exists, so the path is put together
        // here from the parent's, for example "__Processing\__Conversion" plus "__BitConverter".
        // It agrees with what GetNodePath later gives for the node as long as the description
        // reports this same name as its tree id.
        CString path = m_tree.GetNodePath(parent);
        path += CString(L"\\") + name;
        auto description = CApp_DescriptionMakers::Make({type.name, name, path, type.kind, type.operationId});
        return m_tree.AddLeaf(parent, std::move(description), nodeId, image);
    }
    // Children are appended in table order, so the order of the rows is the order of the siblings.
    void Leaves(SNode* parent, std::initializer_list<SLeaf> leaves) {
        for (const SLeaf& leaf : leaves)
            Leaf(parent, leaf.name, *leaf.type, leaf.nodeId, leaf.image);
    }
    // The leaf shows the gallery of numbered variants placed under it.
    void Gallery(SNode* leaf, const CString& name, std::initializer_list<SNumbered> parts, const SClass& type,
                 uint32_t nodeId, int32_t image) {
        // The gallery is a child of the leaf, so a node with a description can have children too.
        // Its variants sit one level deeper, as in "__Blur\__BlurGallery\__Blur1".
        SNode* gallery = Group(leaf, name, nodeId, image);
        // The sub-path is relative to the leaf: it holds the gallery's own name, not the full
        // path, and must equal the child's tree id for the gallery to be found.
        leaf->data.subPath = name;
        leaf->data.galleryFlag = 1;
        // Numbering restarts at 1 for each part, so the parts of one gallery need different
        // prefixes. The sharpen gallery has three parts of 5 and gets 15 leaves, from
        // "__SharpenDetails1" to "__SharpenCoarse5".
        for (const SNumbered& part : parts)
            for (int number = 1; number <= part.count; ++number)
                Leaf(gallery, Numbered(part.prefix, number), type, nodeId, image);
    }

    void Build(const SHardware& hardware) {
        SNode* root = &m_tree.m_root;
        // All four top groups are made before any is filled, which fixes their order under the
        // root. They exist even when nothing is put into them.
        SNode* processing = Group(root, L"__Processing", 0, 1058);
        SNode* quantify = Group(root, L"__Quantify", 0, 1058);
        SNode* applications = Group(root, L"__Applications", 0x90000360, 1047);
        SNode* other = Group(root, L"__OtherOperations", 0, 1058);
        // The paths are read from the finished nodes rather than written out again, so they follow
        // a renamed group. A top group's path is just its tree id, here "__Processing".
        m_tree.m_processingPath = m_tree.GetNodePath(processing);
        m_tree.m_quantifyPath = m_tree.GetNodePath(quantify);
        m_tree.m_applicationsPath = m_tree.GetNodePath(applications);
        m_tree.m_otherOperationsPath = m_tree.GetNodePath(other);

        Processing(processing);
        Quantify(quantify);
        Applications(applications, hardware);
        OtherOperations(other);
    }

private:
    void Processing(SNode* processing) {
        SNode* arithmetics = Group(processing, L"__Arithmetics", 0x90000330, 1021);
        // The inner call creates the group and its result is the parent of the rows that follow.
        // Node ids need not be unique: both arithmetic groups carry the id of the group above
        // them.
        Leaves(Group(arithmetics, L"__ImageArithmetics", 0x90000330, 1092),
               {{L"__LogicalImageImage", &kCalculationImage, 0x90000403, 1074},
                {L"__ArithImageImageWorld", &kCalculationImage, 0x90000404, 1062},
                {L"__ArithImageImageGray", &kCalculationImage, 0x90000405, 1060}});
        Leaves(Group(arithmetics, L"__ConstantArithmetics", 0x90000330, 1093),
               {{L"__LogicalImageConst", &kCalculationConst, 0x90000406, 1069},
                {L"__ArithImageConstWorld", &kCalculationConst, 0x90000407, 1061},
                {L"__ArithImageConstGray", &kCalculationConst, 0x90000408, 1059}});
        Leaves(Group(processing, L"__Conversion", 0x90000331, 1014),
               {{L"__BitConverter", &kBitConverter, 0x90000331, 1103}});
        Leaves(Group(processing, L"__Edit", 0x90000339, 1016),
               {{L"__Merge", &kMerging, 0x90000520, 1071},
                {L"__MultiMerge", &kMultiMerging, 0x90000521, 1071},
                {L"__Separate", &kSeparation, 0x90000522, 1075}});
        Leaves(Group(processing, L"__Enhance", 0x90000332, 1067),
               {{L"__ContrastAndBrightness", &kBrightCont, 0x90000511, 1110},
                {L"__GammaCorrection", &kGamma, 0x90000512, 1111},
                {L"__BaseLine", &kBaseLine, 0x90000513, 1157},
                {L"__PhaseCorrection", &kPhase, 0x90000514, 1197}});
        // These six rows have the same class, operation 42003, node id and image. Only the name,
        // and with it the path, tells the variants apart, so renaming a row changes what its
        // description is given.
        Leaves(Group(processing, L"__ExtendedFocus", 0x90000333, 1015),
               {{L"__ProjAverageStereoFix", &kParallelProjection, 0x90000338, 0},
                {L"__ProjMaximumStereoFix", &kParallelProjection, 0x90000338, 0},
                {L"__ProjTransparentStereoFix", &kParallelProjection, 0x90000338, 0},
                {L"__ProjAverageSmallRot", &kParallelProjection, 0x90000338, 0},
                {L"__ProjMaximumSmallRot", &kParallelProjection, 0x90000338, 0},
                {L"__ProjTransparentSmallRot", &kParallelProjection, 0x90000338, 0}});
        FurtherProcessing(processing);
    }

    // The groups that make every tool reachable, after the extended focus.
    void FurtherProcessing(SNode* processing) {
        // The three seeding rows share a class and operation 42008 but have node ids of their own,
        // 0x90000525 to 0x90000527.
        Leaves(Group(processing, L"__Segmentation", 0x90000337, 1026),
               {{L"__Threshold", &kThreshold, 0x90000523, 0},
                {L"__LocThreshold", &kLocalThreshold, 0x90000524, 0},
                {L"__SeedingTresh", &kSeeding, 0x90000525, 1068},
                {L"__SeedingBW", &kSeeding, 0x90000526, 1072},
                {L"__Seeding", &kSeeding, 0x90000527, 1073}});
        // The three filters share one class and operation 42017, and the last three rows share a
        // node id, so neither value is enough to pick out a row here.
        Leaves(Group(processing, L"__Deconvolution", 0x90000515, 1172),
               {{L"__PseudoInverseFilter1", &kDeconvolution, 0x90000516, 1173},
                {L"__PseudoInverseFilter2", &kDeconvolution, 0x90000517, 1173},
                {L"__WienerFilter", &kDeconvolution, 0x90000518, 1173},
                {L"__GeneratePSF", &kPSF, 0x90000519, 1174},
                {L"__PSF_Analyser", &kPSFAnalyser, 0x90000519, 1174},
                {L"__4PI_Deconv_Filter", &k4PiFilter, 0x90000519, 1174}});
        Leaves(Group(processing, L"__Multicolour", 0x90000336, 1114),
               {{L"__CrosstalkMeanTracesIdentification", &kCrosstalk, 0x90000504, 1150},
                {L"__Unmixing", &kSpectralUnmixing, 0x90000506, 1113},
                {L"__PointUnmixing", &kPointUnmixing, 0x90000507, 1177}});
        // This group mixes leaves with a subgroup, so its node is kept in a variable: the six
        // leaves come first and the topography group is appended as the seventh child.
        SNode* materials = Group(processing, L"__Materials", 0x90000335, 1020);
        Leaves(materials, {{L"__LevelingLinear", &kLeveling, 0x90000400, 1143},
                           {L"__LevelingBiLinear", &kLeveling, 0x90000400, 1140},
                           {L"__LevelingQuadratic", &kLeveling, 0x90000400, 1144},
                           {L"__LevelingCubic", &kLeveling, 0x90000400, 1142},
                           {L"__Roughness", &kFiltering, 0x90000401, 1104},
                           {L"__Waviness", &kFiltering, 0x90000402, 1105}});
        Leaves(Group(materials, L"__ProjTopoGroup", 0x90000409, 1020),
               {{L"__ProjTopoMaximum", &kTopo, 0x90000409, 0},
                {L"__ProjTopoCenterOfMass", &kTopo, 0x90000409, 0}});
        Filters(processing);
        Wavelets(processing);
        Visual(processing);
    }

    void Filters(SNode* processing) {
        // Given to the galleries and their variants, while the leaves that show them keep the node
        // id of their own group.
        constexpr uint32_t kGalleryNode = 0x90000334;
        SNode* filter = Group(processing, L"__Filter", kGalleryNode, 1019);
        SNode* linear = Group(filter, L"__FilterLinear", 0x90000508, 1064);
        // The leaf and the variants may use the same stem, because the variants always carry a
        // number: "__Blur" is the tool, "__Blur1" to "__Blur15" are its variants.
        Gallery(Leaf(linear, L"__Blur", kFiltering, 0x90000508, 1064), L"__BlurGallery", {{L"__Blur", 15}},
                kFiltering, kGalleryNode, 1019);
        Gallery(Leaf(linear, L"__Sharpen", kFiltering, 0x90000508, 1064), L"__SharpenGallery",
                {{L"__SharpenDetails", 5}, {L"__SharpenMidBand", 5}, {L"__SharpenCoarse", 5}}, kFiltering,
                kGalleryNode, 1019);
        Gallery(Leaf(linear, L"__Highpass", kFiltering, 0x90000508, 1064), L"__HighpassGallery",
                {{L"__Highpass", 15}}, kFiltering, kGalleryNode, 1019);
        SNode* morphology = Group(filter, L"__FilterMorphologie", 0x90000509, 1065);
        // One name yields all the ids of an operation: "__Median" gives the leaf "__Median", the
        // gallery "__MedianGallery" and the variants "__Median1" to "__Median15". An added name
        // therefore brings 17 nodes with it.
        for (const wchar_t* name :
             {L"__Median", L"__Erosion", L"__Dilation", L"__Open", L"__Close", L"__TopHat", L"__BottomHat"}) {
            Gallery(Leaf(morphology, name, kMorphologie, 0x90000509, 1065), CString(name) + L"Gallery",
                    {{name, 15}}, kMorphologie, kGalleryNode, 1065);
        }
    }

    void Wavelets(SNode* processing) {
        constexpr uint32_t kNode = 0x90000510;
        SNode* wavelet = Group(processing, L"__FilterWavelet", kNode, 1066);
        // This leaf has no gallery, so its sub-path and gallery flag are left as they were
        // created.
        Leaf(wavelet, L"__FilterWaveletTool", kWavelet, kNode, 1158);
        // The gallery names are listed because they do not all follow from the leaf's name:
        // "__Daubechies" goes with "__Daubechies10Gallery", where adding "Gallery" alone would
        // give a different id.
        const std::pair<const wchar_t*, const wchar_t*> bases[] = {
            {L"__Haar", L"__HaarGallery"},
            {L"__Daubechies", L"__Daubechies10Gallery"},
            {L"__Pseudocoiflet", L"__PseudocoifletGallery"}};
        for (const auto& [name, gallery] : bases)
            Gallery(Leaf(wavelet, name, kWavelet, kNode, 1066), gallery, {{name, 10}}, kWavelet, kNode, 1066);
    }

    // The projections of the visual groups; each group's suffix names its animation and stereo flags.
    void Visual(SNode* processing) {
        constexpr uint32_t kNode = 0x90000338;
        SNode* visual = Group(processing, L"__Visual", kNode, 1095);
        // The suffix completes the leaf names of the group, and the stereo flag leaves out the
        // projections that the stereo groups do not offer.
        struct SVisualGroup {
            const wchar_t* name;
            uint32_t nodeId;
            int32_t image;
            const wchar_t* suffix;
            bool stereo;
        };
        // The two stereo groups share node id 0x90000412 and differ in name, image and suffix.
        for (const SVisualGroup& group :
             {SVisualGroup{L"__VisualProjections", 0x90000410, 1023, L"Free", false},
              SVisualGroup{L"__VisualMovie", 0x90000411, 1024, L"Movie", false},
              SVisualGroup{L"__VisualStereo", 0x90000412, 1022, L"Stereo", true},
              SVisualGroup{L"__VisualStereoMovies", 0x90000412, 1025, L"StereoMovie", true}}) {
            SNode* node = Group(visual, group.name, group.nodeId, group.image);
            // Joins the base name and the suffix: "__ProjMaximum" in the movie group becomes
            // "__ProjMaximumMovie". It refers to the current group and is valid only within this
            // pass of the loop.
            const auto keyed = [&](const wchar_t* base) { return CString(base) + group.suffix; };
            Leaf(node, keyed(L"__ProjAverage"), kParallelProjection, kNode, 0);
            Leaf(node, keyed(L"__ProjMaximum"), kParallelProjection, kNode, 0);
            // The gallery and its variants have the same names in all four groups, and only the
            // leaf above them carries the suffix. A tree id is thus unique among its siblings at
            // most, and a variant has to be looked up by its full path.
            Gallery(Leaf(node, keyed(L"__ProjTransparent"), kParallelProjection, kNode, 0),
                    L"__ProjTranspGallery", {{L"__ProjTransp", 15}}, kParallelProjection, kNode, group.image);
            Gallery(Leaf(node, keyed(L"__ProjSFP"), kSFPProjection, kNode, 0), L"__SFPMaterialsGallery",
                    {{L"__SFPMaterials", 15}}, kSFPProjection, kNode, group.image);
            // The stereo groups end here with four projections; the other two go on to six, adding
            // the shadow and the HCCDOF ones.
            if (group.stereo)
                continue;
            Gallery(Leaf(node, keyed(L"__ProjSFPShadow"), kSFPProjection, kNode, 0), L"__ShadowSFPGallery",
                    {{L"__ShadowSFP", 15}}, kSFPProjection, kNode, group.image);
            Leaf(node, keyed(L"__ProjHCCDOF"), kHCCDOFProjection, kNode, 0);
        }
    }

    void Quantify(SNode* quantify) {
        // Static, because the table rows hold pointers to these entries.
        static const SClass profile{L"CApp_Quantification_Profile", kQuant, 0};
        static const SClass histogram{L"CApp_Quantification_Histogram", kQuant, 0};
        static const SClass stackProfile{L"CApp_Quantification_StackProfile", kQuant, 0};
        static const SClass material{L"CApp_Quantification_Material", kQuant, 0};
        Leaves(quantify, {{L"__QProfile", &profile, 0x90000501, 1231},
                          {L"__QHistogram", &histogram, 0x90000503, 1233},
                          {L"__QStackProfile", &stackProfile, 0x90000502, 1232},
                          {L"__QMaterial", &material, 0x90000528, 1250}});
    }

    void Applications(SNode* applications, const SHardware& hardware) {
        static const SClass fretSem{L"CApp_Application_FRET_SEM", kApp, 0};
        // For these system types the group stays empty, but it is still in the tree and its path
        // remains valid.
        if (hardware.systemType < 0 || hardware.systemType == 3 || hardware.systemType == 5)
            return;
        // System type 1 gets this single application, and the device flags are not looked at.
        if (hardware.systemType == 1) {
            Leaf(applications, L"__FRET_SEM_PbDIM", fretSem, 0x90000362, 1046);
            return;
        }
        static const SClass frap{L"CApp_Application_FRAP", kApp, 0};
        static const SClass frapXT{L"CApp_Application_FRAPXT", kApp, 0};
        static const SClass flip{L"CApp_Application_FLIP", kApp, 0};
        static const SClass fret{L"CApp_Application_FRET", kApp, 0};
        static const SClass fcs{L"CApp_Application_FCS", kApp, 0};
        static const SClass demo{L"CApp_Application_Demo", kApp, 0};
        static const SClass camera{L"CApp_Application_Camera", kApp, 0};
        static const SClass physiology{L"CApp_Application_Physiology", kApp, 0};
        static const SClass spectrometer{L"CApp_Application_Spectrometer_View", kApp, 0};
        Leaves(applications, {{L"__FRAP_XYT_ROI", &frap, 0x90000363, 1046},
                              {L"__FRAP_XT_ROI", &frapXT, 0x90000365, 1046},
                              {L"__FLIP", &flip, 0x90000364, 1046},
                              {L"__FRET_PbDIM", &fret, 0x90000361, 1046},
                              {L"__FRET_SEM_PbDIM", &fretSem, 0x90000362, 1046}});
        // The optional leaf goes in between the others and shifts those after it, so a position
        // among the children is not a stable key. The remaining system types get 8 applications
        // without either device, 9 with one and 10 with both.
        if (hardware.hasFCSDevice)
            Leaf(applications, L"__FCS_PbDIM", fcs, 0, 1046);
        Leaves(applications, {{L"App Demo", &demo, 0, 1046},
                              {L"__APP_CAMERA", &camera, 0x90000340, 1178},
                              {L"__APP_PHYSIOLOGY", &physiology, 0x90000366, 1253}});
        if (hardware.hasSpectrumAnalyzer)
            Leaf(applications, L"__Spectrometer_View", spectrometer, 0x90000519, 1174);
    }

    void OtherOperations(SNode* other) {
        static const SClass browser{L"CApp_Application_ImageBrowser", kApp, 0};
        static const SClass xyOffset{L"CApp_Application_FindXYOffset", kApp, 0};
        static const SClass zResolution{L"CApp_Application_ZResolution", kApp, 0};
        // Each of the three leaves has its path kept, here
        // "__OtherOperations\__ExperimentBrowser", so that it can be found later without repeating
        // the names.
        m_tree.m_experimentBrowserPath =
            m_tree.GetNodePath(Leaf(other, L"__ExperimentBrowser", browser, 0x90000320, 0));
        m_tree.m_findXYOffsetPath =
            m_tree.GetNodePath(Leaf(other, L"__FindXYOffsetApp", xyOffset, 0x90000320, 0));
        m_tree.m_zResolutionPath =
            m_tree.GetNodePath(Leaf(other, L"__ZResolutionApp", zResolution, 0x90000320, 0));
    }

    CApp_Application_Tree& m_tree;
};

CApp_Application_Tree::CApp_Application_Tree(const SHardware& hardware) {
    // The root's id never shows up in a path, since GetNodePath stops at the node without a parent
    // and FindNode starts below it.
    m_root.data.treeId = L"__Root";
    CBuilder(*this).Build(hardware);
}

CApp_Application_Tree::~CApp_Application_Tree() = default;

CApp_Application_Tree::SNode*
CApp_Application_Tree::AddGroup(SNode* parent, const CString& name,
                                std::unique_ptr<SApplicationDescription> description, uint32_t nodeId,
                                int32_t image) {
    auto node = std::make_unique<SNode>();
    node->parent = parent;
    node->data.treeId = name;
    // The plain pointer has to be taken before the description is moved into the list; afterwards
    // the local one is empty. The node does not own what it points to.
    node->data.description = description.get();
    node->data.imageIndex = image;
    node->data.nodeId = nodeId;
    // Groups pass no description, and the test keeps empty entries out of the list.
    if (description)
        m_descriptions.push_back(std::move(description));
    parent->children.push_back(std::move(node));
    // The children are held by pointer, so the returned address stays good when more siblings are
    // added. The builder relies on this when it keeps a parent or a leaf while filling it.
    return parent->children.back().get();
}

CApp_Application_Tree::SNode*
CApp_Application_Tree::AddLeaf(SNode* parent, std::unique_ptr<SApplicationDescription> description,
                               uint32_t nodeId, int32_t image) {
    // The name is copied out before the description is handed on, because the local pointer is
    // empty after the move. Taking it from the description keeps the node's tree id and the
    // description's the same.
    const CString name = description->GetTreeId();
    description->SetNodeId(nodeId);
    return AddGroup(parent, name, std::move(description), nodeId, image);
}

// Returns the deepest node that matches the path, never null: an empty path or an unknown first
// part gives the root, and "__Processing\__Unknown" gives the processing group. A caller that
// needs an exact match has to compare the result's GetNodePath with what it asked for.
const CApp_Application_Tree::SNode* CApp_Application_Tree::FindNode(const CString& path) const {
    const SNode* node = &m_root;
    int start = 0;
    while (start < path.GetLength()) {
        // For "__Processing\__Edit" the separator is found at 12, so the first part is characters
        // 0 to 11 and the next starts at 13. The second search finds none, the end becomes the
        // length 19, and the start of 20 ends the loop. A trailing backslash is ignored, as the
        // start then equals the length.
        int end = path.Find(L'\\', start);
        if (end < 0)
            end = path.GetLength();
        const CString part = path.Mid(start, end - start);
        const SNode* match = nullptr;
        for (const auto& child : node->children)
            if (child->data.treeId == part) {
                // The comparison is exact, and among siblings with equal ids the first one added
                // would win.
                match = child.get();
                break;
            }
        // Leaves the node at the last part that matched, which is how a partly known path yields
        // its nearest group.
        if (!match)
            break;
        node = match;
        start = end + 1;
    }
    return node;
}

// Gives an empty path for null and for the root alike. A tree id must not contain a backslash, or
// FindNode would split it into two parts.
CString CApp_Application_Tree::GetNodePath(const SNode* node) const {
    CString path;
    // Climbs from the node and puts each parent's id in front: "__Edit" first, then
    // "__Processing\__Edit". The test for an empty path keeps a separator from being left at the
    // end.
    for (; node && node->parent; node = node->parent)
        path = path.IsEmpty() ? node->data.treeId : node->data.treeId + L"\\" + path;
    return path;
}
