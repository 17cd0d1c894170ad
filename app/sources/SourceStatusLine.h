#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

#include "common/LocaleNumbers.h"
#include "library/ScanFraction.h"
#include "library/SourceState.h"

namespace corvel {

/// When a source was scanned: "today", "yesterday", else the day, the abbreviated month and the
/// year in the locale's order ("Mar 3, 2026").
QString scannedWhen(const QDate& date, const QDate& today, const QLocale& locale = QLocale());

/// The status of a scanned source: its failure title when its last scan failed; else its photo
/// count, a folder's video count when it has videos, and when it was scanned, joined with " · ".
/// An import time that is missing or unreadable leaves the last part out. `locale` words the date;
/// the counts are written as every number is (`countText`).
QString sourceStatusLine(
    const SourceState& state, const QDateTime& now = QDateTime::currentDateTime(), const QLocale& locale = QLocale());

/// The progress bar of a scanning source: present while it scans, with a fraction once the reader
/// announced a total of at least 1 (capped at 1).
std::optional<std::optional<ScanFraction>> scanProgress(const Phase& phase);

} // namespace corvel
