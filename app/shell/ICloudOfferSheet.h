#pragma once

#include <QString>

#include "appearance/AccentColors.h"
#include "library/ApplePhotosCoordinator.h"
#include "widgets/AccentBarSheet.h"

namespace corvel {

/// Asks, after a first Apple Photos scan, whether to read the camera details of iCloud-only photos
/// from the Photos library file. Records the answer only: the library closes the sheet by clearing
/// its offer, and acts on the answer once the sheet has gone. Escape answers "Not now" and Return
/// "Choose Photos Library".
class ICloudOfferSheet : public AccentBarSheet {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 500;

    ICloudOfferSheet(
        const ApplePhotosCoordinator::ICloudOffer& offer, const AccentColors& accent, QWidget* parent = nullptr);

    /// How large the iCloud-only share is: in steps of 5 below 90 %, rounded down from 90 % up.
    static QString shareSentence(const ICloudEstimate& estimate);
    /// The percent the share sentence shows, worked out in whole numbers.
    static std::int64_t shownPercent(const ICloudEstimate& estimate);

signals:
    void chooseRequested();
    void notNowRequested();

protected:
    void defaultAction() override;
    void cancelAction() override;
};

} // namespace corvel
