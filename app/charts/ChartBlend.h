#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "charts/ChartScene.h"

namespace corvel {

/// Two scenes of one kind of chart matched key by key (rows, the pieces of each row, columns), and
/// any scene between them: every count, weight, place and colour moves from the one to the other; a
/// key of the second only grows from nothing, a key of the first only shrinks to nothing. Keys that
/// are in one scene only follow the key of both that comes before them there. Where the keys of
/// both stand in another order in the two scenes, a scene between can be laid out in either order.
class ChartBlend {
public:
    ChartBlend(ChartScene from, ChartScene to);

    const ChartScene& from() const { return m_from; }
    const ChartScene& to() const { return m_to; }
    /// Whether some rows, pieces of a row or columns stand in another order in the two scenes.
    bool reorders() const { return m_reorders; }
    /// The scene at `progress`, 0 being `from` and 1 `to`, its keys in the order of `from`, or of `to`
    /// when `newOrder`.
    ChartScene at(double progress, bool newOrder) const;

private:
    /// Every key of two lists once, with where it stands in the first and in the second, and the keys
    /// in the order of each list.
    struct Match {
        std::vector<std::pair<std::optional<std::size_t>, std::optional<std::size_t>>> keys;
        std::vector<std::size_t> fromOrder;
        std::vector<std::size_t> toOrder;
    };

    template <class Item> static Match match(const std::vector<Item>& from, const std::vector<Item>& to);
    /// Puts the keys of `match` in the order of each list, given as the keys' places in `keys`.
    static void order(
        Match& match, const std::vector<std::size_t>& fromSequence, const std::vector<std::size_t>& toSequence);

    ChartScene m_from;
    ChartScene m_to;
    Match m_rows;
    Match m_columns;
    /// For each key of `m_rows`: its pieces, and its cells in every key of `m_columns` in both scenes.
    std::vector<Match> m_pieces;
    std::vector<std::vector<double>> m_fromCells;
    std::vector<std::vector<double>> m_toCells;
    bool m_reorders = false;
};

} // namespace corvel
