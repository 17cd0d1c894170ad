// The child of KilledImport.StoreOpensCleanAndDropsTheUnfinishedSource: a first import far too long
// to finish, committing every 10 ms, until the test kills it. Its one argument is the store file.
#include "SyntheticSource.h"
#include "store/MediaStore.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: KilledImportChild STORE_FILE\n", stderr);
        return 2;
    }
    auto store = corvel::MediaStore::open(argv[1]);
    corvel::SyntheticSource source(3, 100'000'000);
    store->importSource(source, std::chrono::milliseconds(10));
    return 0;
}
