#include "imagetools/processing/ProfileLeveling.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/NDILToolCPAmplitudeFitting.h"

std::unique_ptr<CNDMultiDimImage> LevelProfile(std::unique_ptr<CNDMultiDimImage>& profile) {
    if (!profile)
        return nullptr;
    CNDImageCollection source;
    source.Add(profile.get());
    CAmplitudeFittingTool leveling;
    leveling.SetSource(&source);
    leveling.SetParameters({0, 1, 0.0, nullptr});
    if (!leveling.Run(CNDILToolCP::kTargetCollection))
        return nullptr;
    CNDImageCollection* targets = leveling.GetTarget();
    std::unique_ptr<CNDMultiDimImage> result(targets->GetAt(0) ? targets->GetAt(0)->AsMultiDimImage()
                                                               : nullptr);
    if (!result)
        return nullptr;
    targets->RemoveAll();
    profile.reset();
    return result;
}
