/*
 * Keeps the built-in measures as function-local statics, built on first use and handed out by
 * reference.
 */
#include "stats/Measure.h"

namespace corvel {

const Measure& Measure::itemCount()
{
    static const Measure measure{"itemCount", "Number of items", "COUNT(*)"};
    return measure;
}

const std::vector<Measure>& Measure::all()
{
    static const std::vector<Measure> measures{itemCount()};
    return measures;
}

} // namespace corvel
