/*
 * Checks the records that decide when a scan counts as complete, so that its source id is handed
 * out once. A source without a header pass completes when its scan succeeds; one with such a pass
 * first moves into the waiting set and completes when that pass ends. RescanCompletion also
 * demands that start was called for the id beforehand.
 */
#include "store/FirstScanCompletion.h"
#include "store/RescanCompletion.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

const std::optional<std::string> none;

TEST(FirstScanCompletion, OtherSourcesCompleteAtOnce)
{
    FirstScanCompletion record;
    // The flags say in order whether this is a first scan, whether it succeeded and whether a
    // header pass is still to come.
    EXPECT_EQ(record.scanFinished("folder", true, true, false), "folder");
    EXPECT_EQ(record.scanFinished("failed", true, false, false), none);
    EXPECT_EQ(record.scanFinished("again", false, true, false), none);
    EXPECT_TRUE(record.waiting.empty());
}

TEST(FirstScanCompletion, ApplePhotosWaitsForItsHeaderPass)
{
    FirstScanCompletion record;
    EXPECT_EQ(record.scanFinished("photos", true, true, true), none);
    EXPECT_EQ(record.headerPassFinished("photos", true), "photos");
    EXPECT_EQ(record.headerPassFinished("photos", true), none);

    EXPECT_EQ(record.scanFinished("photos", true, true, true), none);
    // An unfinished pass uses up the wait, so the finished pass that follows has nothing left to
    // complete.
    EXPECT_EQ(record.headerPassFinished("photos", false), none) << "paused with headers pending";
    EXPECT_EQ(record.headerPassFinished("photos", true), none) << "the waiting id was dropped";

    EXPECT_EQ(record.scanFinished("photos", true, true, true), none);
    EXPECT_EQ(record.scanFinished("photos", false, true, true), none) << "a rescan ends the wait";
    EXPECT_TRUE(record.waiting.empty());

    record.scanFinished("photos", true, true, true);
    record.cancel();
    EXPECT_TRUE(record.waiting.empty());
}

TEST(RescanCompletion, CompletesOnlyStartedRescans)
{
    RescanCompletion record;
    EXPECT_EQ(record.scanFinished("folder", true, false), none) << "never started";
    record.start("folder");
    EXPECT_EQ(record.scanFinished("folder", true, false), "folder");
    record.start("folder");
    // A failed scan also takes the id out of the started set, so a later success needs a new
    // start.
    EXPECT_EQ(record.scanFinished("folder", false, false), none);
    EXPECT_TRUE(record.started.empty());
}

TEST(RescanCompletion, ApplePhotosWaitsAndCanBeRestarted)
{
    RescanCompletion record;
    record.start("photos");
    EXPECT_EQ(record.headerPassFinished("photos", true), none) << "started, not yet waiting";
    EXPECT_EQ(record.scanFinished("photos", true, true), none);
    EXPECT_EQ(record.waiting, std::set<std::string>{"photos"});
    // Starting again moves the id from waiting back to started, so the header pass of the earlier
    // scan can no longer complete it.
    record.start("photos");
    EXPECT_TRUE(record.waiting.empty());
    EXPECT_EQ(record.started, std::set<std::string>{"photos"});
    EXPECT_EQ(record.scanFinished("photos", true, true), none);
    EXPECT_EQ(record.headerPassFinished("photos", true), "photos");
    EXPECT_EQ(record.headerPassFinished("photos", true), none);
}

TEST(RescanCompletion, ForgetCancelAndReset)
{
    RescanCompletion record;
    record.start("a");
    record.start("b");
    record.scanFinished("b", true, true);
    record.forget("b");
    EXPECT_TRUE(record.waiting.empty());
    record.cancel("a");
    // Empty only because b had already left the started set when its scan finished; cancel with an
    // id removes just that one.
    EXPECT_TRUE(record.started.empty());

    record.start("a");
    record.start("b");
    record.scanFinished("b", true, true);
    record.cancel();
    EXPECT_TRUE(record.started.empty() && record.waiting.empty());
    record.start("a");
    record.reset();
    EXPECT_TRUE(record.started.empty());
}

} // namespace
} // namespace corvel
