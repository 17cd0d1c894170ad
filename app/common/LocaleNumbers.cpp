/*
 * Forwards to the core's `NumberText` and converts its UTF-8 strings to `QString`; no rounding or
 * grouping is done here.
 */
#include "common/LocaleNumbers.h"

#include "stats/NumberText.h"

namespace corvel {

QString countText(std::int64_t count)
{
    return QString::fromStdString(NumberText::count(count));
}

QString percentText(double share)
{
    return QString::fromStdString(NumberText::percent(share));
}

QString shareText(double share)
{
    return QString::fromStdString(NumberText::percentOneDecimal(share));
}

} // namespace corvel
