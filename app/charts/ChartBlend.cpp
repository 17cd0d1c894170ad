/*
 * Pairs the rows, pieces and columns of two scenes by key once, in the constructor, and then mixes
 * them into a scene for a given progress. `match` gives each item a place in `keys`, and `order`
 * lists those places in the sequence of either scene. The places, not drawing positions, index
 * `m_pieces`, `m_fromCells` and `m_toCells`, so these vectors must be filled in the order of
 * `m_rows.keys`. `at` only reads this state, so its calls need no order.
 */
#include "charts/ChartBlend.h"

#include <string_view>
#include <unordered_map>
#include <utility>

namespace corvel {

namespace {

double between(double from, double to, double progress)
{
    return from * (1 - progress) + to * progress;
}

/// A key's two versions: one may be missing, and then the key grows from or shrinks to nothing.
template <class Item> struct Pair {
    // Both point into the scenes' own vectors and own nothing. At least one must be set, because
    // `either` dereferences `from` when `to` is null.
    const Item* from;
    const Item* to;

    /// What the key shows in both, the one it is in when it is in one only.
    const Item& either() const { return to ? *to : *from; }
    double value(double Item::*field, double progress) const
    {
        // A missing side counts as 0: a row of 40 in the second scene only has 40 × 0.25 = 10 at
        // progress 0.25.
        return between(from ? (*from).*field : 0, to ? (*to).*field : 0, progress);
    }
    QColor color(double progress) const
    {
        return from && to ? ChartScene::colorBetween(from->color, to->color, progress) : either().color;
    }
};

// A lasting empty list, returned by reference: choosing between it and a row's pieces copies
// nothing, so the pointers `pairOf` takes into the chosen list stay valid.
const std::vector<ChartScene::Piece>& noPieces()
{
    static const std::vector<ChartScene::Piece> none;
    return none;
}

template <class Item>
Pair<Item> pairOf(const std::pair<std::optional<std::size_t>, std::optional<std::size_t>>& key,
    const std::vector<Item>& from, const std::vector<Item>& to)
{
    return {key.first ? &from[*key.first] : nullptr, key.second ? &to[*key.second] : nullptr};
}

} // namespace

template <class Item> ChartBlend::Match ChartBlend::match(const std::vector<Item>& from, const std::vector<Item>& to)
{
    Match match;
    std::unordered_map<std::string_view, std::size_t> inFrom;
    inFrom.reserve(from.size());
    for (std::size_t index = 0; index < from.size(); ++index) {
        // `emplace` keeps the first of several equal keys; a later one stays an entry of the first
        // list only.
        inFrom.emplace(from[index].key, index);
    }
    // The keys of the first list keep their places in `keys`; those of the second only come after.
    match.keys.reserve(from.size() + to.size());
    std::vector<std::size_t> fromSequence;
    for (std::size_t index = 0; index < from.size(); ++index) {
        match.keys.emplace_back(index, std::nullopt);
        fromSequence.push_back(index);
    }
    std::vector<std::size_t> toSequence(to.size());
    for (std::size_t index = 0; index < to.size(); ++index) {
        const auto found = inFrom.find(to[index].key);
        // A key repeated in `to` finds its partner taken and gets an entry of its own. From A, B
        // to B, C makes the entries A (0, none), B (1, 0) and C (none, 1), with 1, 2 as
        // `toSequence`.
        if (found != inFrom.end() && !match.keys[found->second].second) {
            match.keys[found->second].second = index;
            toSequence[index] = found->second;
        } else {
            toSequence[index] = match.keys.size();
            match.keys.emplace_back(std::nullopt, index);
        }
    }
    order(match, fromSequence, toSequence);
    return match;
}

void ChartBlend::order(
    Match& match, const std::vector<std::size_t>& fromSequence, const std::vector<std::size_t>& toSequence)
{
    // A key of one list only goes with the nearest key of both before it in its list, after that key
    // and after the first list's own keys that go with it.
    const std::size_t head = match.keys.size();
    // The extra slot at `head` collects keys that stand before the first key of both.
    std::vector<std::vector<std::size_t>> following(head + 1);
    const auto inBoth = [&match](std::size_t key) { return match.keys[key].first && match.keys[key].second; };
    const auto walk = [&](const std::vector<std::size_t>& sequence) {
        std::vector<std::size_t> both;
        std::size_t last = head;
        for (const std::size_t key : sequence) {
            if (inBoth(key)) {
                last = key;
                both.push_back(key);
            } else {
                following[last].push_back(key);
            }
        }
        return both;
    };
    // The first list must be walked first: both walks append to `following`, and this puts its own
    // keys ahead. A, X, B against B, Y, A gives A, X, B, Y and B, Y, A, X. Both orders use the
    // same groups, so they differ only where the keys of both do.
    const std::vector<std::size_t> bothInFrom = walk(fromSequence);
    const std::vector<std::size_t> bothInTo = walk(toSequence);
    const auto ordered = [&](const std::vector<std::size_t>& both) {
        std::vector<std::size_t> keys(following[head]);
        keys.reserve(match.keys.size());
        for (const std::size_t key : both) {
            keys.push_back(key);
            keys.insert(keys.end(), following[key].begin(), following[key].end());
        }
        return keys;
    };
    match.fromOrder = ordered(bothInFrom);
    match.toOrder = ordered(bothInTo);
}

// `m_from` and `m_to` are declared before the matches and so are filled first; `match` must read
// the members, as the parameters have been moved from.
ChartBlend::ChartBlend(ChartScene from, ChartScene to)
    : m_from(std::move(from))
    , m_to(std::move(to))
    , m_rows(match(m_from.rows, m_to.rows))
    , m_columns(match(m_from.columns, m_to.columns))
{
    m_reorders = m_rows.fromOrder != m_rows.toOrder || m_columns.fromOrder != m_columns.toOrder;
    // Rearranges cells to the places of `m_columns.keys`, with 0 for a missing row, column or
    // cell. Both scenes' vectors thus have equal length, and `at` can pair them by index.
    const auto cellsOf = [this](const ChartScene::Row* row, bool first) {
        std::vector<double> cells(m_columns.keys.size(), 0.0);
        if (!row) {
            return cells;
        }
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const std::optional<std::size_t>& at = first ? m_columns.keys[column].first : m_columns.keys[column].second;
            if (at && *at < row->cells.size()) {
                cells[column] = row->cells[*at];
            }
        }
        return cells;
    };
    m_pieces.reserve(m_rows.keys.size());
    for (const auto& key : m_rows.keys) {
        const Pair<ChartScene::Row> row = pairOf(key, m_from.rows, m_to.rows);
        m_pieces.push_back(match(row.from ? row.from->pieces : noPieces(), row.to ? row.to->pieces : noPieces()));
        m_reorders = m_reorders || m_pieces.back().fromOrder != m_pieces.back().toOrder;
        m_fromCells.push_back(cellsOf(row.from, true));
        m_toCells.push_back(cellsOf(row.to, false));
    }
}

ChartScene ChartBlend::at(double progress, bool newOrder) const
{
    ChartScene scene;
    scene.upper = between(m_from.upper, m_to.upper, progress);
    const std::vector<std::size_t>& columns = newOrder ? m_columns.toOrder : m_columns.fromOrder;
    scene.columns.reserve(columns.size());
    for (const std::size_t key : columns) {
        const Pair<ChartScene::Column> column = pairOf(m_columns.keys[key], m_from.columns, m_to.columns);
        scene.columns.push_back({column.either().key, column.value(&ChartScene::Column::weight, progress),
            column.to ? column.to->index : std::nullopt});
    }
    const std::vector<std::size_t>& rows = newOrder ? m_rows.toOrder : m_rows.fromOrder;
    scene.rows.reserve(rows.size());
    for (const std::size_t key : rows) {
        const Pair<ChartScene::Row> row = pairOf(m_rows.keys[key], m_from.rows, m_to.rows);
        ChartScene::Row drawn;
        drawn.key = row.either().key;
        drawn.value = row.value(&ChartScene::Row::value, progress);
        drawn.weight = row.value(&ChartScene::Row::weight, progress);
        // A row in one scene only stays where it is while it grows or shrinks; taking 0 for the
        // missing place would make it slide.
        drawn.at = row.from && row.to ? between(row.from->at, row.to->at, progress) : row.either().at;
        drawn.color = row.color(progress);
        // Indexes come from the second scene in either order, so a row that is leaving has none.
        drawn.index = row.to ? row.to->index : std::nullopt;
        const Match& pieces = m_pieces[key];
        const std::vector<std::size_t>& order = newOrder ? pieces.toOrder : pieces.fromOrder;
        drawn.pieces.reserve(order.size());
        for (const std::size_t piece : order) {
            const Pair<ChartScene::Piece> both = pairOf(
                pieces.keys[piece], row.from ? row.from->pieces : noPieces(), row.to ? row.to->pieces : noPieces());
            drawn.pieces.push_back(
                {both.either().key, both.value(&ChartScene::Piece::value, progress), both.color(progress)});
        }
        drawn.cells.reserve(columns.size());
        for (const std::size_t column : columns) {
            // `columns` also ordered `scene.columns`, so cell n belongs to column n.
            drawn.cells.push_back(between(m_fromCells[key][column], m_toCells[key][column], progress));
        }
        scene.rows.push_back(std::move(drawn));
    }
    return scene;
}

} // namespace corvel
