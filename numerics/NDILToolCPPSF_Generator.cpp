/*
 * Computes a point-spread function for each source image, with that image's x, y and z counts and
 * spacings, and stores it in a new target image. Run has DescribeTarget put the geometry into
 * m_parameters, CalculatePSF completes it and calls the calculator, and StoreResult converts the
 * resulting integers to samples. DescribeTarget must fill m_parameters again before each
 * calculation, because CalculatePSF rescales the spacings in place.
 */
#include "numerics/NDILToolCPPSF_Generator.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/NDImageToTypeConverterAlgo.h"

#include <cmath>

IMPLEMENT_DYNCREATE(CNDILToolCPPSF_Generator, CNDILToolCP)

std::unique_ptr<CNDImageDescription> CNDILToolCPPSF_Generator::CreateTargetDescription() const {
    // Without a geometry only the description is built, and m_parameters is left alone.
    return DescribeTarget(nullptr);
}

std::unique_ptr<CNDImageDescription>
CNDILToolCPPSF_Generator::DescribeTarget(SPSFParameters* geometry) const {
    if (!m_source.IsImageValid())
        return nullptr;
    const CNDImageDescription* source = m_source.GetImageDescription();
    std::unique_ptr<CNDImageDescription> target = source->CopyPart(0, true, GetDescriptionCopyFlags());
    if (!target)
        return nullptr;
    if (geometry) {
        // A direction that the source lacks keeps one sample and a spacing of 1e-9, which becomes
        // 1 when CalculatePSF multiplies it by 1e9.
        geometry->nx = geometry->ny = geometry->nz = 1;
        geometry->dx = geometry->dy = geometry->dz = 1e-9f;
    }
    for (int32_t i = 0; i < source->GetDimensionCount(); ++i) {
        const CNDDimensionSingle* found = source->GetDimension(i);
        if (!found)
            return nullptr;
        CNDDimensionSingle dimension = *found;
        const uint32_t size = dimension.GetSize();
        // The length spans size - 1 gaps: 1e-5 over 101 samples gives a spacing of 1e-7. A single
        // sample divides by 1 instead of 0.
        const float spacing = float(dimension.GetLength().GetValue() / (size > 1 ? double(size - 1) : 1.0));
        const uint32_t kind = dimension.GetDegreeOfFreedom().GetKind();
        if (kind == NDKind::Channel) {
            dimension.SetSize(1);
        } else if (kind == NDKind::X || kind == NDKind::Y || kind == NDKind::Z) {
            if (geometry) {
                const bool x = kind == NDKind::X, y = kind == NDKind::Y;
                (x ? geometry->nx : y ? geometry->ny : geometry->nz) = int32_t(size);
                (x ? geometry->dx : y ? geometry->dy : geometry->dz) = spacing;
            }
        } else {
            // Dimensions of other kinds are not added, since one volume is computed for the whole
            // image.
            continue;
        }
        target->AddDimension(dimension, 0);
    }
    return target;
}

bool CNDILToolCPPSF_Generator::Run(int32_t /*targetMode*/) {
    if (!CanExecute())
        return false;
    const int32_t count = GetSource()->GetCount();
    GetTarget();
    const double step = 1.0 / count;
    CIToolCtrl_Progress* progress = GetProgressContext();
    if (progress) {
        progress->ReleaseChild();
        progress->ForwardToDisplay(L"Prepare");
    }
    bool started = false;
    bool computed = true;
    for (int32_t i = 0; i < count && computed; ++i) {
        if (IsAborted() || IsAbortRequested())
            break;
        CIToolCtrl_Progress* sub = progress ? progress->CreateSubProgress(step, false) : nullptr;
        CNDAImage* item = GetSource()->GetAt(i);
        m_source.SetImage(item ? item->AsMultiDimImage() : nullptr);
        if (!m_source.IsImageValid())
            return false;
        m_bits = m_source.GetImage()->GetBitsPerSample();
        // Called here for the geometry alone; the description it returns is dropped at once.
        if (!DescribeTarget(&m_parameters))
            return false;
        std::unique_ptr<CNDMultiDimImage> target = CreateTargetImage(m_bits, kGreyKind);
        m_target.SetImage(target.get());
        if (!m_target.IsImageValid())
            return false;
        // The collection takes over the target, while m_target keeps pointing to it for
        // StoreResult.
        GetTarget()->Add(target.release());
        started = true;
        computed = CalculatePSF(sub);
        if (sub)
            sub->Complete();
    }
    if (progress)
        progress->Complete();
    // An abort seen between two images still gives true if the earlier ones were computed; one
    // seen before the first image gives false.
    return started && computed;
}

bool CNDILToolCPPSF_Generator::CalculatePSF(CIToolCtrl_Progress* progress) {
    CPSFCalculator calculator;
    SPSFParameters& p = m_parameters;
    // These shifts, offsets and angles are set to 0 for each image, whatever m_parameters held
    // before.
    p.detectionShiftX = p.detectionShiftZ = 0.0f;
    p.detection4PiOffsetX = p.detection4PiOffsetZ = 0.0f;
    p.excitation4PiOffsetX = p.excitation4PiOffsetZ = 0.0f;
    p.polarisationAngle = p.phase4Pi = 0.0f;
    // A negative length would give a negative spacing, hence the absolute value. A spacing of 1e-7
    // becomes 100.
    p.dx = float(std::fabs(p.dx) * 1e9);
    p.dy = float(std::fabs(p.dy) * 1e9);
    p.dz = float(std::fabs(p.dz) * 1e9);
    p.bits = m_bits;
    calculator.SetAbortHandler([this] { return IsAborted() || IsAbortRequested(); });
    std::vector<int32_t> volume = calculator.CalcPSF(p, m_cacheFolder, progress);
    // An empty volume counts as failure, and the message is shown only when no abort accounts for
    // it.
    if (!volume.empty())
        StoreResult(volume);
    else if (!IsAborted() && !IsAbortRequested())
        Notify(L"PSF_Generator", L"The point-spread function could not be computed.");
    if (progress)
        progress->Complete();
    return !volume.empty();
}

void CNDILToolCPPSF_Generator::StoreResult(std::vector<int32_t>& volume) {
    const CNDMultiDimImage* image = m_target.GetImage();
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
        image->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!access)
        return;
    CNDImageToTypeConverterAlgo::DimensionTable ranges{};
    const std::array<uint32_t, 3> kinds{NDKind::X, NDKind::Y, NDKind::Z};
    // A direction that the target lacks gets stride 0 and count 1, so the converter can still work
    // with three directions.
    for (size_t d = 0; d < kinds.size(); ++d)
        if (!m_target.GetDimensionStrideAndSize(kinds[d], ranges[d].first, ranges[d].second))
            ranges[d] = {0, 1};
    // The type of the pointer passed in selects T: bytes for 8 bits, two-byte samples for 12 and
    // 16. At any other depth nothing is written.
    const auto store = [&](auto* samples) {
        using T = std::remove_pointer_t<decltype(samples)>;
        TCNDImageToTypeConverterAlgo<T, int>(3, &ranges)
            .Convert(samples, volume.data(), false, kConverterFirstThirdSecond, 1.0, m_bits);
    };
    if (m_bits == 8)
        store(reinterpret_cast<unsigned char*>(access->GetMemoryPtr()));
    else if (m_bits == 12 || m_bits == 16)
        store(reinterpret_cast<unsigned short*>(access->GetMemoryPtr()));
}
