#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace corvel {

class Library;

/// Which tiles the sources screen shows, in which order, with which numbers and identifiers.
namespace SourceTileOrder {

enum class Kind { allSources, lightroom, applePhotos, folder, sample, addFolder, trySample };

/// What the order depends on.
struct Input {
    /// Sources with a store record, the sample library left out.
    int realSources = 0;
    int folders = 0;
    bool sampleHasRecord = false;
    bool sampleScanning = false;

    friend bool operator==(const Input&, const Input&) = default;
};

struct Entry {
    Kind kind = Kind::lightroom;
    /// The position of a folder tile's source among the folders, from 0; -1 for other tiles.
    int folder = -1;
    /// The number a source tile is given; absent for the tiles that show their own or none.
    std::optional<int> number;
    /// The accessibility identifier.
    QString identifier;

    friend bool operator==(const Entry&, const Entry&) = default;
};

Input inputOf(const Library& library);

/// The sample tile shows while the sample library has a record or is being made.
bool showsSampleTile(const Input& input);
/// The try-sample tile shows only while nothing is scanned and the sample library is not being made.
bool showsTrySampleTile(const Input& input);
/// The all-sources tile shows once two real sources exist.
bool showsAllSourcesTile(const Input& input);

std::vector<Entry> tiles(const Input& input);
int tileCount(const Input& input);

} // namespace SourceTileOrder

} // namespace corvel
