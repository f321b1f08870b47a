/*
 * Forwards each step of a sub-space walk to a list of per-image iterators, so that one index
 * selects the matching block in every image. Attach builds the list, a sub-space description then
 * gives the iterators something to count, and SetPosition comes before CreateSubImages. A view's
 * place in its collection is the index of the iterator that made it.
 */
#include "imagetools/processing/core/NDILCollectionSubSpaceIterator.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"

CNDILCollectionSubSpaceIterator::~CNDILCollectionSubSpaceIterator() {
    Detach();
}

void CNDILCollectionSubSpaceIterator::Attach(CNDImageCollection* collection) {
    Detach();
    if (!collection)
        return;
    for (int32_t i = 0; i < collection->GetCount(); ++i) {
        auto iterator = std::make_unique<CNDILSubSpaceIterator>();
        iterator->Attach(collection->GetAt(i));
        m_iterators.push_back(std::move(iterator));
    }
}

void CNDILCollectionSubSpaceIterator::AttachBlockwise() {
    for (auto& iterator : m_iterators)
        iterator->AttachBlockwise();
}

// A refusal halfway leaves the iterators before it with the new description and those after it
// with their old one.
bool CNDILCollectionSubSpaceIterator::SetSubSpaceDescription(const CNDImageDescription* description) {
    for (auto& iterator : m_iterators)
        if (!iterator->SetSubSpaceDescription(description))
            return false;
    return true;
}

CNDImageDescription* CNDILCollectionSubSpaceIterator::GetSubSpaceDescription() const {
    return m_iterators.empty() ? nullptr : m_iterators.front()->GetSubSpaceDescription();
}

int32_t CNDILCollectionSubSpaceIterator::GetCount() const {
    return m_iterators.empty() ? 0 : m_iterators.back()->GetCount();
}

void CNDILCollectionSubSpaceIterator::SetPosition(int32_t index) {
    for (auto& iterator : m_iterators)
        iterator->SetPosition(index);
}

std::unique_ptr<CNDImageCollection> CNDILCollectionSubSpaceIterator::CreateSubImages() {
    auto subImages = std::make_unique<CNDImageCollection>();
    for (auto& iterator : m_iterators) {
        std::unique_ptr<CNDMultiDimImage> view = iterator->CreateSubImage();
        if (!view || !subImages->Add(view.get())) {
            // The views added so far go back through their own iterators; a view that could not be
            // added is still owned here and is deleted on return.
            ReleaseSubImages(std::move(subImages));
            return nullptr;
        }
        view.release(); // held by the collection until ReleaseSubImages
    }
    return subImages;
}

void CNDILCollectionSubSpaceIterator::ReleaseSubImages(std::unique_ptr<CNDImageCollection> subImages) {
    if (!subImages)
        return;
    // Backwards, so that removing an entry does not shift the indices still to be visited.
    for (int32_t i = subImages->GetCount() - 1; i >= 0; --i) {
        std::unique_ptr<CNDMultiDimImage> view(subImages->GetAt(i)->AsMultiDimImage());
        subImages->RemoveAt(i);
        // After Detach there is no iterator left to take the view; it is then simply deleted at
        // the end of the pass.
        if (size_t(i) < m_iterators.size())
            m_iterators[size_t(i)]->ReleaseSubImage(std::move(view));
    }
}

void CNDILCollectionSubSpaceIterator::Detach() {
    m_iterators.clear();
}
