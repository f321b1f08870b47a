#include "imagetools/processing/core/NDILToolIP.h"

#include "imagemodel/NDMultiDimImage.h"

namespace {

bool Keep(CNDAImage* image, CNDMultiDimImage*& field) {
    field = image ? image->AsMultiDimImage() : nullptr;
    return field != nullptr;
}

} // namespace

bool CNDILToolIP::SetSourceImage(CNDAImage* image) {
    return Keep(image, m_source);
}

bool CNDILToolIP::SetSecondSourceImage(CNDAImage* image) {
    return Keep(image, m_secondSource);
}

bool CNDILToolIP::SetTargetImage(CNDAImage* image) {
    return Keep(image, m_target);
}
