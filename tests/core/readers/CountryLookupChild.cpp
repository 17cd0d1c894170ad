// Prints the code of the country at the position its two arguments give (latitude, longitude), as
// the program's own shared lookup finds it, or "none". The install test runs it from inside an
// installed and moved copy.
#include "readers/CountryLookup.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: CountryLookupChild LATITUDE LONGITUDE\n", stderr);
        return 2;
    }
    const auto country = corvel::CountryLookup::shared().country(std::atof(argv[1]), std::atof(argv[2]));
    std::puts(country ? country->code.c_str() : "none");
    return 0;
}
