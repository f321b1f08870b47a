#pragma once
// The checks every image tool shares on its subject: each image parameter names an open image (or is
// empty when none is open) and publishes its bits, largest value and description; positions stay
// inside their dimension, angles inside +-180 degrees, directions inside the image; one flag says
// whether all of it holds. The tool's own validator runs last, on valid data only.

#include "foundation/LSubjectValidator.h"
#include "platform/classlib/CString.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

class CITParamValidator : public CLSubjectValidator {
public:
    // Image rules whose last choice carries over to the next tool.
    static constexpr size_t kRememberedImages = 10;

    CITParamValidator();
    // Unbinds and removes the image handles.
    ~CITParamValidator() override;

    void SetFlagIds(uint32_t validId, uint32_t editAllowedId, uint32_t validAndEditAllowedId);
    // Id 0 leaves the value out.
    void AddImageRule(uint32_t imageId, bool needRaw, uint32_t viewerRequestId = 0,
                      uint32_t largestValueId = 0, bool needXYZ = false, uint32_t bitsId = 0,
                      uint32_t descriptionId = 0);
    // The image parameter names only an image chosen for a parameter of its name: it takes neither
    // another rule's last choice nor the first image, and stays empty until one is chosen (a PSF,
    // which no other image can stand for).
    void KeepOwnChoice(uint32_t imageId);
    // The image parameter takes only images with every one of the kinds of dimension; what the tool
    // needs ("a z stack") names them in the refusal of another image.
    void NeedDimensions(uint32_t imageId, const CString& what, std::vector<uint32_t> kinds);
    void AddPositionRule(uint32_t kind, uint32_t positionId, uint32_t imageId, bool zeroBased,
                         uint32_t upperLimitId, uint32_t dimensionValidId, int32_t minimumCount,
                         bool required);
    void AddDirectionRule(uint32_t directionId, uint32_t imageId, int32_t firstDimension);
    void AddAngle(uint32_t id) { m_angleIds.push_back(id); }
    // The bit converter's option: values other than 0 and 1 become 0.
    void SetOptionId(uint32_t id) { m_optionId = id; }
    // Not owned; runs after the shared rules when they hold.
    void SetSubValidator(CLSubjectValidator* validator);
    void GetImageHandles(std::vector<int32_t>& handles) const;
    // The image parameters of the image rules, in their order.
    std::vector<uint32_t> GetImageIds() const;
    // Why the last check refused the image named by the parameter, empty when it took it.
    CString GetRefusal(uint32_t imageId) const;

    // The names the image rules chose last, shared by every validator of the run.
    static std::array<CString, kRememberedImages>& RememberedImages();
    // The names the rules that keep their own choice chose last, by their parameter's name.
    static std::map<CString, CString>& OwnChoices();
    // Into the range -180 to 180.
    static double NormalizeAngle(double degrees);

protected:
    void Check() override;

private:
    struct SImageRule {
        uint32_t imageId;
        uint32_t viewerRequestId;
        uint32_t largestValueId;
        uint32_t bitsId;
        uint32_t descriptionId;
        int32_t handle;
        bool needRaw;
        bool needsDefault;
        bool ownChoice = false;
        CString refusal;
        CString neededWhat;
        std::vector<uint32_t> neededKinds;
    };
    struct SPositionRule {
        uint32_t kind;
        uint32_t positionId;
        uint32_t imageId;
        bool zeroBased;
        uint32_t upperLimitId;
        uint32_t dimensionValidId;
        int32_t minimumCount;
        bool required;
    };
    struct SDirectionRule {
        uint32_t directionId;
        uint32_t imageId;
        int32_t firstDimension;
    };

    bool CheckImage(CLSubject& subject, SImageRule& rule, size_t index, const std::vector<CString>& names);
    bool CheckPosition(CLSubject& subject, const SPositionRule& rule);
    void CheckDirection(CLSubject& subject, const SDirectionRule& rule);
    void PublishFlags(CLSubject& subject, bool ok);

    uint32_t m_validId = 0;
    uint32_t m_editAllowedId = 0;
    uint32_t m_validAndEditAllowedId = 0;
    std::deque<SImageRule> m_imageRules;
    std::deque<SPositionRule> m_positionRules;
    std::deque<SDirectionRule> m_directionRules;
    uint32_t m_optionId = 0;
    CLSubjectValidator* m_subValidator = nullptr;
    std::vector<uint32_t> m_angleIds;
};
