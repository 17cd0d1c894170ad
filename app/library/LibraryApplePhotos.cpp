/*
 * Every method here passes its call straight to m_applePhotosCoordinator and returns what it
 * answers, keeping no state of its own. The coordinator has to exist before any of them is called,
 * because the pointer is dereferenced without a test, unlike in Library::reset and
 * Library::pickPhotosLibrary, which can do without one.
 */
#include "library/Library.h"

namespace corvel {

// The Apple Photos work has a coordinator of its own; these keep it behind the library's interface.

void Library::scanApplePhotos()
{
    m_applePhotosCoordinator->scan();
}

void Library::refreshPhotosAccess()
{
    m_applePhotosCoordinator->refreshAccess();
}

bool Library::applePhotosLacksAccess() const
{
    return m_applePhotosCoordinator->lacksAccess();
}

void Library::startHeaderPass(bool resume)
{
    m_applePhotosCoordinator->startHeaderPass(resume);
}

void Library::pauseHeaderPass()
{
    m_applePhotosCoordinator->pauseHeaderPass();
}

bool Library::canAddICloudDetails() const
{
    return m_applePhotosCoordinator->canAddICloudDetails();
}

void Library::offerICloudDetails(const std::optional<ICloudEstimate>& estimate)
{
    m_applePhotosCoordinator->offerICloudDetails(estimate);
}

void Library::answerICloudOffer(ICloudOfferAnswer answer)
{
    m_applePhotosCoordinator->answerICloudOffer(answer);
}

void Library::finishICloudOffer()
{
    m_applePhotosCoordinator->finishICloudOffer();
}

void Library::readPhotosDatabase(std::function<void()> completion)
{
    // The callback is moved on, not run here, so from this point the coordinator alone decides
    // when it is called.
    m_applePhotosCoordinator->readPhotosDatabase(std::move(completion));
}

void Library::cancelICloudDetails()
{
    m_applePhotosCoordinator->cancelICloudDetails();
}

} // namespace corvel
