/*
 * Puts the state of the counts into words for the screen: why a chart is empty, and how far the
 * Apple Photos camera details have been read. Both functions only read the model and keep nothing
 * between calls. The empty message comes from a chain of tests where the first match wins, so
 * narrow reasons stand before broad ones.
 */
#include "statistics/StatisticsWording.h"

#include "stats/NumberText.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel::StatisticsWording {

std::string emptyMessage(
    const StatisticsModel& model, const Statistic& statistic, const std::optional<StatisticSummary>& summary)
{
    const bool lensChosen = model.filters().lens && statistic.traits.narrowsByLens;
    // Photos with an unknown value still count as present: a total of 0 with 5 unknown is not an
    // empty range and falls through to the later messages.
    const bool emptyRange = summary && model.filters().dateRange && summary->total + summary->unknown == 0
                            && model.sourceCount() > 0 && !model.scanInProgress();
    if (emptyRange && lensChosen) {
        return "No photos with this lens in this range.";
    }
    if (emptyRange && statistic.traits.phonesOnly && model.rangeCount() > 0) {
        return "None of the photos in this range were taken with a phone.";
    }
    if (emptyRange) {
        return "No photos in this range";
    }
    // Has to come before the test for zero sources, or a failed read that left the count at 0
    // would ask for a source to be added.
    if (model.sourcesReadFailed()) {
        return "Corvel could not read its list of sources, so nothing is counted. Nothing was changed; "
               "go back to the sources and open the statistics again.";
    }
    if (model.sourceCount() == 0) {
        return "No source yet. Add a Lightroom library, Apple Photos or a folder on the sources screen.";
    }
    if (model.scanInProgress()) {
        return "Still scanning. This chart fills in when the scan has read the photos.";
    }
    if (lensChosen) {
        return "No photos with this lens have a focal length.";
    }
    if (statistic.traits.phonesOnly) {
        return "No photos here were taken with a phone.";
    }
    return "None of these photos records " + statistic.traits.missingNoun + ".";
}

std::optional<std::string> coverageNote(const StatisticsModel& model, const Statistic& statistic)
{
    if (!model.headerCoverage() || !statistic.traits.needsCameraDetails) {
        return std::nullopt;
    }
    const HeaderCoverage& coverage = *model.headerCoverage();
    if (coverage.pending + coverage.notLocal + coverage.failed <= 0) {
        return std::nullopt;
    }
    // With 40 of 50 read and 10 failed, the note is this part alone: failures keep it showing but
    // add no words of their own.
    std::string note = "Apple Photos camera details for " + NumberText::count(coverage.withCameraDetails()) + " of "
                       + NumberText::count(coverage.total()) + " photos";
    if (coverage.notLocal > 0) {
        note += " · " + NumberText::count(coverage.notLocal) + " are in iCloud and not read yet";
    }
    if (coverage.pending > 0) {
        note += " · still reading";
    }
    return note;
}

} // namespace corvel::StatisticsWording
