/*
 * Turns the library's state into the ordered list of tiles for the sources screen. inputOf reduces
 * the library to four plain values, the three predicates decide on the optional tiles, and tiles
 * puts the list together. Nothing is kept between calls, so equal inputs give equal lists.
 */
#include "sources/SourceTileOrder.h"

#include "library/Library.h"

namespace corvel::SourceTileOrder {

Input inputOf(const Library& library)
{
    const SourceState& sample = library.sample();
    return {static_cast<int>(library.realSources().size()), static_cast<int>(library.folders().size()),
        sample.record.has_value(), sample.phase.isScanning()};
}

bool showsSampleTile(const Input& input)
{
    return input.sampleHasRecord || input.sampleScanning;
}

bool showsTrySampleTile(const Input& input)
{
    // Cannot hold together with showsSampleTile, since it needs both sample flags false.
    return input.realSources == 0 && !input.sampleHasRecord && !input.sampleScanning;
}

bool showsAllSourcesTile(const Input& input)
{
    return input.realSources > 1;
}

std::vector<Entry> tiles(const Input& input)
{
    std::vector<Entry> entries;
    if (showsAllSourcesTile(input)) {
        entries.push_back({Kind::allSources, -1, std::nullopt, QStringLiteral("tile.all")});
    }
    entries.push_back({Kind::lightroom, -1, 1, QStringLiteral("tile.lightroom")});
    entries.push_back({Kind::applePhotos, -1, std::nullopt, QStringLiteral("tile.applePhotos")});
    for (int k = 0; k < input.folders; ++k) {
        // The number and the identifier count differently: the first folder (k = 0) gets number 3
        // and "tile.folder.1".
        entries.push_back({Kind::folder, k, k + 3, QStringLiteral("tile.folder.") + QString::number(k + 1)});
    }
    if (showsSampleTile(input)) {
        // Goes on after the last folder: with two folders, numbered 3 and 4, the sample gets 5.
        entries.push_back({Kind::sample, -1, input.folders + 3, QStringLiteral("tile.sample")});
    }
    entries.push_back({Kind::addFolder, -1, std::nullopt, QStringLiteral("tile.addFolder")});
    if (showsTrySampleTile(input)) {
        entries.push_back({Kind::trySample, -1, std::nullopt, QStringLiteral("tile.trySample")});
    }
    return entries;
}

int tileCount(const Input& input)
{
    return static_cast<int>(tiles(input).size());
}

} // namespace corvel::SourceTileOrder
