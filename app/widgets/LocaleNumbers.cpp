/*
 * Turns counts and shares into text for a locale, counts through QLocale and shares through
 * NumberText, which takes the locale's name.
 */
#include "widgets/LocaleNumbers.h"

#include "stats/NumberText.h"

namespace corvel {

QString countText(std::int64_t count, const QLocale& locale)
{
    return locale.toString(static_cast<qlonglong>(count));
}

QString shareText(double share, const QLocale& locale)
{
    return QString::fromStdString(NumberText::percentOneDecimal(share, locale.name().toStdString()));
}

} // namespace corvel
