/*
 * Words a source's status line and works out its scan progress. The line starts from the phase: a
 * failure title replaces everything else, otherwise counts and the scan day are joined. Days are
 * compared in the time zone of the given `now`, and older ones are written by ICU with a pattern
 * cached per locale.
 */
#include "sources/SourceStatusLine.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <QStringList>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <string>

namespace corvel {

namespace {

const QString separator = QStringLiteral(" · ");

// Both sides hold UTF-16, so the buffer can be read as QChar. The length is passed because ICU's
// buffer need not end in a null; QString makes its own copy.
QString fromUnicode(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

/// The locale's pattern for a day, an abbreviated month and a year, kept for the last locale asked:
/// every scanned tile asks for it each time the library changes.
const icu::UnicodeString* abbreviatedPattern(const icu::Locale& locale)
{
    // The returned pointer refers to this cache, so its text changes once another locale is asked
    // for. The statics have no lock: call this from one thread. A failure is not stored, so the
    // next call tries again.
    static std::string cachedLocale;
    static std::optional<icu::UnicodeString> cachedPattern;
    if (cachedPattern && cachedLocale == locale.getName()) {
        return &*cachedPattern;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("yMMMd"), status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    cachedLocale = locale.getName();
    cachedPattern = pattern;
    return &*cachedPattern;
}

/// The abbreviated date of the locale; the ISO form if ICU has no pattern for it.
QString abbreviatedDate(const QDate& date, const QLocale& locale)
{
    const icu::Locale icuLocale(locale.name().toStdString().c_str());
    const icu::UnicodeString* pattern = abbreviatedPattern(icuLocale);
    UErrorCode status = U_ZERO_ERROR;
    if (pattern == nullptr) {
        return date.toString(Qt::ISODate);
    }
    icu::SimpleDateFormat format(*pattern, icuLocale, status);
    if (U_FAILURE(status)) {
        return date.toString(Qt::ISODate);
    }
    // The formatter's zone must match the UTC noon below, or a zone far from UTC could shift the
    // printed day.
    format.setTimeZone(*icu::TimeZone::getGMT());
    const QDateTime noon(date, QTime(12, 0), QTimeZone::utc());
    icu::UnicodeString text;
    format.format(static_cast<UDate>(noon.toMSecsSinceEpoch()), text);
    return fromUnicode(text);
}

std::optional<QDate> importDate(const SourceState& state, const QDateTime& now)
{
    if (!state.record || !state.record->importedAt) {
        return std::nullopt;
    }
    const QDateTime instant = QDateTime::fromString(QString::fromStdString(*state.record->importedAt), Qt::ISODate);
    if (!instant.isValid()) {
        return std::nullopt;
    }
    // An import at 23:30 UTC on March 3 counts as March 4 when `now` is in UTC+1, so "today" and
    // "yesterday" follow the reader's calendar.
    return instant.toTimeZone(now.timeZone()).date();
}

} // namespace

QString scannedWhen(const QDate& date, const QDate& today, const QLocale& locale)
{
    if (date == today) {
        return QStringLiteral("today");
    }
    if (date == today.addDays(-1)) {
        return QStringLiteral("yesterday");
    }
    // A date after today also ends up here and is written out.
    return abbreviatedDate(date, locale);
}

QString sourceStatusLine(const SourceState& state, const QDateTime& now, const QLocale& locale)
{
    if (const std::optional<QString> failure = state.phase.failedTitle()) {
        return *failure;
    }
    // A folder with 120 photos and 4 videos scanned the day before gives "120 photos · 4 videos ·
    // scanned yesterday".
    QStringList parts{countText(state.photoCount) + QStringLiteral(" photos")};
    if (state.kind == SourceKind::folder && state.videoCount > 0) {
        parts << countText(state.videoCount) + QStringLiteral(" videos");
    }
    if (const std::optional<QDate> date = importDate(state, now)) {
        parts << QStringLiteral("scanned ") + scannedWhen(*date, now.date(), locale);
    }
    return parts.join(separator);
}

std::optional<std::optional<ScanFraction>> scanProgress(const Phase& phase)
{
    if (!phase.isScanning()) {
        return std::nullopt;
    }
    const std::optional<ImportProgress> progress = phase.progress();
    // Two levels of absence: an empty outer value means no bar at all, while a present outer value
    // with nothing inside means a bar whose total isn't known yet.
    return std::optional<std::optional<ScanFraction>>(
        progress ? ScanFraction::of(progress->itemsRead, progress->expectedTotal) : std::nullopt);
}

} // namespace corvel
