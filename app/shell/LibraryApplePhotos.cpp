/*
 * Gives Library an Apple Photos side that starts no scan, access request or header pass: those
 * methods are empty. The queries still answer from the stored state.
 */
#include "shell/Library.h"

namespace corvel {

void Library::scanApplePhotos()
{ }

void Library::requestPhotosAccess()
{ }

void Library::refreshPhotosAccess()
{ }

bool Library::applePhotosLacksAccess() const
{
    return m_applePhotos.record && !m_applePhotos.phase.isScanning()
           && (m_photosAccess == PhotoLibrary::Access::notDetermined || m_photosAccess == PhotoLibrary::Access::denied);
}

void Library::completeApplePhotosWork()
{ }

void Library::startHeaderPass(bool)
{ }

void Library::pauseHeaderPass()
{ }

bool Library::canAddICloudDetails() const
{
    return m_applePhotos.record && m_headerPass.coverage.notLocal > 0 && !m_hasPhotosLibraryFile
           && !m_readingICloudDetails;
}

void Library::offerICloudDetails(const std::optional<ICloudEstimate>&)
{ }

// The first answer is kept and later ones are ignored, but an offer still up is cleared either
// way.
void Library::answerICloudOffer(ICloudOfferAnswer answer)
{
    if (!m_iCloudOfferAnswer) {
        m_iCloudOfferAnswer = answer;
    }
    if (m_iCloudOffer) {
        m_iCloudOffer.reset();
        mark(iCloudOfferChange);
    }
    publish();
}

void Library::finishICloudOffer()
{ }

// Reads nothing and runs the completion before returning, so a caller must be ready for it that
// early.
void Library::readPhotosDatabase(std::function<void()> completion)
{
    if (completion) {
        completion();
    }
}

void Library::cancelICloudDetails()
{
    m_rescanCompletion.forget(SourceState::applePhotosId);
}

} // namespace corvel
