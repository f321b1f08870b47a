#pragma once
// The automation face of one image of an experiment: questions about the image, one plane of its samples
// for the client, the scan-field correction computed from it, and its removal from the experiment. The
// experiment's image collection owns the image, which outlives the model.

#include "automation/core/Model.h"
#include "automation/documents/DocumentInterfaces.h"

class CImageAnalyser;
class CNDAImage;
class CNDDimensionSingle;

class CModelImage : public CModel, public CLComAutomationHelper<Image> {
    DECLARE_DYNAMIC(CModelImage)
public:
    using CModel::AddRef;
    using CModel::QueryInterface;
    using CModel::Release;

    explicit CModelImage(CNDAImage* image) : m_pImage(image) {}

    CNDAImage* GetImage() const { return m_pImage; }

    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;

    // Image
    HRESULT Delete() override;
    HRESULT get_Name(BSTR* name) override;
    HRESULT put_Name(BSTR name) override;
    HRESULT get_Description(BSTR* description) override;
    HRESULT get_MemorySize(LONG* size) override;
    HRESULT get_Resolution(SHORT* bits) override;
    HRESULT get_Dimension(LONG* count) override;
    // Slice counts from 1 and must lie inside the image, as must the channel's plane.
    HRESULT GetImageData(EChannel channel, LONG slice, SAFEARRAY** data) override;
    HRESULT get_CompleteName(BSTR* name) override;
    HRESULT ExistDimension(EITCOMDegreeOfFreedom dim, BOOL* exists) override;
    HRESULT GetDimensionSize(EITCOMDegreeOfFreedom dim, LONG* size) override;
    HRESULT GetDimensionOrigin(EITCOMDegreeOfFreedom dim, double* origin) override;
    HRESULT GetDimensionLength(EITCOMDegreeOfFreedom dim, double* length) override;
    HRESULT GetAmplitudeMin(double* minimum) override;
    HRESULT GetAmplitudeMax(double* maximum) override;
    HRESULT GetScanFieldCorrectionParameters(double* displacementX, double* displacementY,
                                             double* stretchFactorX, double* stretchFactorY) override;

private:
    [[noreturn]] static void Fail(const wchar_t* text, int32_t line);
    class CModelExperiment* OwningExperiment() const;
    // The dimension of that degree of freedom, checked in the order of the dimension members: the
    // value, then the image, then the dimension's presence. False when the analyser finds the image
    // invalid.
    bool FindDimension(EITCOMDegreeOfFreedom dim, const int32_t lines[3],
                       CNDDimensionSingle& dimension) const;
    // The first (0) or second (1) quantity of the value range.
    HRESULT Amplitude(double* value, int which, int32_t line);

    CNDAImage* const m_pImage;
};
