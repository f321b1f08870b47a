#pragma once
// The properties of one image of an experiment, run through the dialog hook by its id: the operator
// renames the image and edits its description. A new name must be a usable file name of at most 20
// characters that no other image of the experiment has; otherwise the old name stays, while the
// description is taken all the same.

#include "platform/DialogHook.h"

class CMirellExperiment;
class CNDAImage;

class CDlgImageProperties {
public:
    static constexpr UINT kId = 784;
    static constexpr UINT kItemName = 1364, kItemDescription = 1366;
    static constexpr int kMaximumNameLength = 20;

    // The experiment, when there is one, decides which names are free; neither is owned.
    CDlgImageProperties(CNDAImage& image, CMirellExperiment* experiment)
        : m_image(image), m_experiment(experiment) {}
    // IDOK when closed with "Close", and the image then carries the name and description.
    int DoModal(HWND owner = {});

private:
    // The name to give the image: the edited one, cut to the length, or the old one when the edited
    // one cannot be used; the operator is told why.
    std::wstring AcceptedName(std::wstring edited, const std::wstring& old) const;

    CNDAImage& m_image;
    CMirellExperiment* m_experiment;
};
