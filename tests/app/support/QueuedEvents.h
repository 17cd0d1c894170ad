#pragma once

namespace corvel::test {

/// Handles the events queued on this thread so far and gives how many there were, or -1 when
/// they were not all handled within a minute. Handling may queue more; work on other threads is
/// not waited for, but what it queued before the call counts.
int deliverPosted();

/// Handles the events queued on this thread and what handling them queues in turn, until a round
/// brings nothing new: the checks that "nothing more happens" come after it. False when the
/// events never stop coming.
[[nodiscard]] bool deliverQueued();

} // namespace corvel::test
