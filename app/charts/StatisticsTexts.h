#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/LocaleNumbers.h"
#include "stats/ChartStyle.h"
#include "stats/Statistic.h"
#include "stats/SummaryRow.h"

namespace corvel {

/// The line under a bar or donut chart that says what one bar or slice stands for: "One bar per
/// year", "Eight largest, the rest grouped", "Every brand".
QString chartCaption(
    const Statistic& statistic, ChartStyle style, const std::vector<SummaryRow>& chartRows, bool lensPicked);

/// "Zero" to "Fifteen", then the count's digits.
QString numberWord(std::int64_t count);

/// `part` of `total` as a whole percentage in the locale ("62%"), halves to even; 0% for a total
/// below 1.
QString percentText(std::int64_t part, std::int64_t total);

/// Every entry of `first`, and the entries of `second` whose keys `first` lacks.
std::map<std::string, QColor> mergeColorMaps(
    const std::map<std::string, QColor>& first, const std::map<std::string, QColor>& second);

} // namespace corvel
