/*
 * Walks the tree of experiments, image collections and images to turn paths into images and images
 * into paths. A lookup eats the path from the front: MatchSegment consumes one name and moves the
 * position on, first for the experiment in FindImageByPath, then for each level inside it in the
 * recursive FindInCollection. MakeImagePath and the list functions join the same names with "/" in
 * the other direction. Nothing is cached, so each call sees the experiments as they are at that
 * moment.
 */
#include "automation/documents/SpezExperimentsAnalyser.h"

#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "imagemodel/NDImageCollection.h"

namespace {

constexpr const wchar_t* kNoROIs = L"No ROIs Available";

// The names of the collections below this one that lead to the element, each followed by "/", put in
// front of the prefix; false when the element is not in the collection.
bool PrefixCollections(const CNDImageCollection& collection, const CNDAImage* element, CString& prefix) {
    for (int32_t i = 0; i < collection.GetCount(); ++i) {
        CNDAImage* entry = collection.GetAt(i);
        // An element found directly at this level adds no name; the caller one level up adds the
        // name of this collection.
        if (entry == element)
            return true;
        CNDImageCollection* inner = entry ? entry->AsImageCollection() : nullptr;
        if (inner && PrefixCollections(*inner, element, prefix)) {
            // The prefix grows while the recursion returns, innermost name first: for an image in
            // B inside A it is "B/" and then "A/B/".
            prefix = entry->GetName() + L"/" + prefix;
            return true;
        }
    }
    return false;
}

} // namespace

CSpezExperimentsAnalyser::CSpezExperimentsAnalyser(CModelExperiments* experiments)
    : m_pExperiments(experiments ? experiments : CModelExperiments::GetInstance()) {}

bool CSpezExperimentsAnalyser::MatchSegment(const CString& path, const CString& segment, int32_t& position) {
    // A position of -1 marks a path that is used up, so a further name cannot match: a path that
    // ends at a collection finds no image inside it.
    if (position < 0 || position > path.GetLength())
        return false;
    if (path.Mid(position, segment.GetLength()) != segment)
        return false;
    // The name must end where a separator or the path ends, so names holding "/" match as a whole.
    const int32_t end = position + segment.GetLength();
    if (end == path.GetLength()) {
        position = -1;
        return true;
    }
    // In "run/Image1" the segment "run" ends at the separator and moves the position to 4. From
    // there "Image" ends before the "1" and is refused, though the characters agree.
    if (path[end] != L'/')
        return false;
    position = end + 1;
    return true;
}

CNDAImage* CSpezExperimentsAnalyser::FindInExperiments(const CString& path) {
    CModelExperiment* experiment = nullptr;
    return FindImageByPath(path, experiment);
}

CNDAImage* CSpezExperimentsAnalyser::FindImageByPath(const CString& path, CModelExperiment*& experiment) {
    for (int32_t i = 0; m_pExperiments && i < m_pExperiments->GetChildCount(); ++i) {
        CModelExperiment* candidate = m_pExperiments->GetExperiment(i);
        if (!candidate)
            continue;
        // The path name goes first and matches as one piece, separators included: "/data/run.xvk"
        // at the front of "/data/run.xvk/First" leaves the position at 14, the start of "First".
        int32_t position = 0;
        if (!MatchSegment(path, candidate->GetPathName(), position)) {
            position = 0;
            if (!MatchSegment(path, candidate->GetName(), position))
                continue;
        }
        // A matching experiment does not settle the search: when it has no image at the rest of
        // the path, a later one of the same name gets its turn.
        if (CNDAImage* image = FindInCollection(*candidate->GetImageCollection(), path, position)) {
            experiment = candidate;
            return image;
        }
    }
    experiment = nullptr;
    return nullptr;
}

CNDAImage* CSpezExperimentsAnalyser::FindInCollection(const CNDImageCollection& collection,
                                                      const CString& path, int32_t position) {
    for (int32_t i = 0; i < collection.GetCount(); ++i) {
        CNDAImage* element = collection.GetAt(i);
        if (!element)
            continue;
        // Works on a copy, because later elements of this level must be matched from the same
        // place.
        int32_t next = position;
        if (!MatchSegment(path, element->GetName(), next))
            continue;
        if (CNDImageCollection* inner = element->AsImageCollection()) {
            if (CNDAImage* image = FindInCollection(*inner, path, next))
                return image;
        } else if (element->AsMultiDimImage()) {
            return element;
        }
    }
    return nullptr;
}

bool CSpezExperimentsAnalyser::ContainsImageId(uint32_t id) {
    for (int32_t i = 0; m_pExperiments && i < m_pExperiments->GetChildCount(); ++i)
        if (CModelExperiment* experiment = m_pExperiments->GetExperiment(i);
            experiment && HasImageId(*experiment->GetImageCollection(), id))
            return true;
    return false;
}

bool CSpezExperimentsAnalyser::HasImageId(const CNDImageCollection& collection, uint32_t id) {
    for (int32_t i = 0; i < collection.GetCount(); ++i) {
        CNDAImage* element = collection.GetAt(i);
        if (!element)
            continue;
        // Collections are entered but their own id is not compared, so only the ids of the
        // elements at the ends of the tree count.
        if (CNDImageCollection* inner = element->AsImageCollection()) {
            if (HasImageId(*inner, id))
                return true;
        } else if (element->GetID() == id) {
            return true;
        }
    }
    return false;
}

CString CSpezExperimentsAnalyser::MakeImagePath(CModelExperiment* experiment, CNDAImage* element) {
    if (!experiment || !element || !element->AsMultiDimImage())
        return CString();
    // Stays empty for an image that lies directly in the experiment's collection, which then
    // follows the experiment's path name at once.
    CString within;
    PrefixCollections(*experiment->GetImageCollection(), element, within);
    return experiment->GetPathName() + L"/" + within + element->GetName();
}

bool CSpezExperimentsAnalyser::ListImagePaths(std::vector<CString>& list, bool usePathNames) {
    for (int32_t i = 0; m_pExperiments && i < m_pExperiments->GetChildCount(); ++i)
        if (CModelExperiment* experiment = m_pExperiments->GetExperiment(i))
            ListCollection(*experiment->GetImageCollection(),
                           (usePathNames ? experiment->GetPathName() : experiment->GetName()) + L"/", list);
    return true;
}

void CSpezExperimentsAnalyser::ListCollection(const CNDImageCollection& collection, const CString& prefix,
                                              std::vector<CString>& list) {
    for (int32_t i = 0; i < collection.GetCount(); ++i) {
        CNDAImage* element = collection.GetAt(i);
        if (!element)
            continue;
        // A collection adds its name to the prefix of what it holds but gets no entry itself, so
        // an empty one does not show in the list.
        if (CNDImageCollection* inner = element->AsImageCollection())
            ListCollection(*inner, prefix + element->GetName() + L"/", list);
        else
            list.push_back(prefix + element->GetName());
    }
}

bool CSpezExperimentsAnalyser::ListROISetPaths(std::vector<CString>& list, bool /*usePathNames*/) {
    if (!m_pExperiments || m_pExperiments->GetChildCount() == 0)
        list.push_back(kNoROIs);
    return true;
}

// With equal names the first index is returned, and -1 when the name is not in the list.
int32_t CSpezExperimentsAnalyser::IndexOfName(const std::vector<CString>& list, const CString& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name)
            return int32_t(i);
    return -1;
}
