#pragma once

#include <QLocale>

#include <unicode/locid.h>

namespace corvel::test {

/// Numbers written as in the United States ("1,234"), by Qt and by ICU, whatever the machine's
/// locale. Counts are written through one in some places and through the other elsewhere; on a
/// desktop both follow the one language setting.
inline void useEnglishNumbers()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
}

} // namespace corvel::test
