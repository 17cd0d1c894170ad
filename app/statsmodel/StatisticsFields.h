#pragma once

#include <QFlags>

#include <cstdint>

namespace corvel {

/// The observed fields of a statistics model, one flag each, as its batched `changed` signal names
/// them. What lies under the pointer is one field: a pointer move is one change.
enum class StatisticsField : std::uint32_t {
    photoCount = 1u << 0,
    selected = 1u << 1,
    hover = 1u << 2,
    handleFocused = 1u << 3,
    lensListOpen = 1u << 4,
    splitListOpen = 1u << 5,
    savedListOpen = 1u << 6,
    filters = 1u << 7,
    splitCounted = 1u << 8,
    overTimeCounted = 1u << 9,
    isOnScreen = 1u << 10,
    chosenRange = 1u << 11,
    groups = 1u << 12,
    countedBy = 1u << 13,
    lensBrands = 1u << 14,
    brandOrder = 1u << 15,
    histogram = 1u << 16,
    rangeCount = 1u << 17,
    countedRange = 1u << 18,
    staleForRange = 1u << 19,
    rangeGeneration = 1u << 20,
    scanInProgress = 1u << 21,
    isPartial = 1u << 22,
    sourceCount = 1u << 23,
    sourcesReadFailed = 1u << 24,
    headerCoverage = 1u << 25,
    lenses = 1u << 26,
    serial = 1u << 27,
    liveSerial = 1u << 28,
    lensCropFactor = 1u << 29,
    revision = 1u << 30,
    drawnBeforeOverTime = 1u << 31,
};

Q_DECLARE_FLAGS(StatisticsFields, StatisticsField)
Q_DECLARE_OPERATORS_FOR_FLAGS(StatisticsFields)

/// One change of a statistics model: the fields it changed, and whether the counts it brought in
/// are shown moving, over the model's count animation. Changes gathered into one are animated when
/// any of them is.
struct StatisticsChange {
    StatisticsFields fields;
    bool animated = false;

    StatisticsChange& operator|=(const StatisticsChange& other)
    {
        fields |= other.fields;
        animated = animated || other.animated;
        return *this;
    }
    explicit operator bool() const { return bool(fields); }
};

} // namespace corvel
