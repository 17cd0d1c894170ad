/*
 * Opens the share and save sheets for one screen and copies the share image for the menu. Each
 * action first asks whether there is anything to show, then builds its picture or request and
 * hands the resulting dialog to the window through present. The sheets are held in guarded
 * pointers, so the accessors give null once a sheet is deleted. The model and the shown-statistic
 * cache are references and have to outlive this object.
 */
#include "statistics/StatisticsSheets.h"

#include <QMessageBox>

#include "saved/SaveViewRequest.h"
#include "saved/SaveViewSheet.h"
#include "share/ShareCardContents.h"
#include "share/ShareClipboard.h"
#include "share/ShareCopy.h"
#include "share/ShareImageSheet.h"
#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

StatisticsSheets::StatisticsSheets(
    StatisticsModel& model, const ShownStatisticCache& shown, ScreenSharing sharing, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_shown(shown)
    , m_sharing(std::move(sharing))
{ }

StatisticsSheets::~StatisticsSheets()
{
    // The save sheet calls back into this screen; the share sheet holds only its picture and may
    // stay, mid-drag perhaps, until the user closes it.
    delete m_saveSheet;
}

ShareImageSheet* StatisticsSheets::shareSheet() const
{
    return m_shareSheet;
}

SaveViewSheet* StatisticsSheets::saveSheet() const
{
    return m_saveSheet;
}

void StatisticsSheets::openShareSheet(const AccentColors& accent)
{
    // Asked first, so that no picture is made, and no file written, for a sheet that could not
    // open.
    if (m_sharing.modalShowing()) {
        return;
    }
    const std::optional<ShareCardContent> content
        = shareCardContent(m_model, m_shown.value(), accent, m_sharing.webAddress);
    if (!content) {
        return;
    }
    try {
        // The picture is made before the sheet is constructed. If that throws, m_shareSheet keeps
        // its former value and a message is shown in place of a sheet.
        m_shareSheet = new ShareImageSheet(ShareImage::make(*content, m_sharing.shareFolder), accent);
    } catch (const ShareImageError& error) {
        m_sharing.present(ShareCopy::problemMessage(ShareCopy::cannotMake(error)));
        return;
    }
    m_sharing.present(m_shareSheet);
}

void StatisticsSheets::openSaveSheet(const AccentColors& accent)
{
    if (m_sharing.modalShowing() || !m_model.canSaveView(m_sharing.savedViews.views())) {
        return;
    }
    // The state is taken once and copied into the save callback, so what gets saved is the view as
    // it was when the sheet opened, even if the model changes while the user types a name.
    const SavedView state = m_model.currentState();
    m_saveSheet = new SaveViewSheet(
        SaveViewRequest::of(state, m_model.histogram()),
        [this](const std::string& name) { return saveViewExists(name); },
        [this, state](const std::string& name) { return saveView(state, name); }, accent, {});
    m_sharing.present(m_saveSheet);
}

bool StatisticsSheets::saveViewExists(const std::string& name) const
{
    return m_sharing.savedViews.views().index(name).has_value();
}

SavedViewList::Outcome StatisticsSheets::saveView(const SavedView& state, const std::string& name)
{
    return m_sharing.savedViews.save(state, name);
}

void StatisticsSheets::copyShareImage(
    const StatisticsModel& model, const AccentColors& accent, const ScreenSharing& sharing)
{
    // Being static, this has no cache to read and works the shown statistic out from the model, in
    // the accent it is given.
    const std::optional<ShareCardContent> content
        = shareCardContent(model, ShownStatistic::of(model, accent), accent, sharing.webAddress);
    if (!content) {
        return;
    }
    // The picture is passed as a function, so a failure in making it comes back as text to
    // present. No text means the copy succeeded, and nothing is shown.
    const std::optional<QString> problem
        = ShareCopy::copy([&] { return ShareImage::make(*content, sharing.shareFolder); }, &ShareClipboard::copy);
    if (problem) {
        sharing.present(ShareCopy::problemMessage(*problem));
    }
}

} // namespace corvel
