#pragma once
// The program's own face of an experiment (the documents implement it): saving, adding and removing
// images, unique image names and the image collection; and the bus message published just before an
// image leaves its experiment, so that whoever holds the image lets it go.

#include "foundation/LSubscriptive.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <mutex>

class CNDAImage;
class CNDImageCollection;
struct SFileFormat;

class CMirellExperiment {
public:
    virtual bool Save() = 0;
    // Renames the experiment and gives it the description, which is saved with it.
    virtual void SetNameAndDescription(const CString& name, const CString& description) = 0;
    // Unless forced, refused while the application is busy.
    virtual bool RemoveImage(CNDAImage* image, bool force) = 0;
    virtual bool SetPathAndFormat(const CString& path, const SFileFormat& format) = 0;
    // Bytes of the images that report themselves modified.
    virtual DWORD GetModifiedDataSize() = 0;
    virtual LONG GetImageCounter() = 0;
    virtual LONG NextImageCounter() = 0;
    // The number an image of that name took goes back to the next image, once the image has left after a
    // failed scan: only while no later image took one and no other image holds the name.
    virtual void GiveBackImageNumber(const CString& name) = 0;
    virtual bool IsImageNameFree(const CString& name) = 0;
    virtual CString MakeUniqueImageName(const CString& base) = 0;
    virtual CNDImageCollection* GetImageCollection() = 0;
    // The second argument is not read.
    virtual bool AddImage(CNDAImage* image, LONG unused) = 0;
    virtual void UpdateParentGUI() = 0;
    virtual CString GetPathName() = 0;

    // Held while an experiment's image list changes and while the experiment tree walks the lists: a job
    // adds its images on its own thread while the tree lists them. A change holds it for itself alone,
    // never while it publishes or waits, so that neither side waits long for the other.
    static std::recursive_timed_mutex& ImageListLock();

protected:
    // Drops the work posted to the GUI thread for the experiment (the experiment its target), which
    // would otherwise run on an experiment that has gone.
    ~CMirellExperiment();
};

// Names the experiment and the image without holding either.
class TM_DOCUMENT_Image_WILL_BE_REMOVED : public CLSubscriptive {
public:
    TM_DOCUMENT_Image_WILL_BE_REMOVED(CMirellExperiment* experiment, CNDAImage* image)
        : m_experiment(experiment), m_image(image) {}

    CMirellExperiment* GetExperiment() const { return m_experiment; }
    CNDAImage* GetImage() const { return m_image; }

private:
    CMirellExperiment* m_experiment;
    CNDAImage* m_image;
};
