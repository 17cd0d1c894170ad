/*
 * Turns item rows into small integer codes in two stages. `read` numbers the raw values of each
 * row in the part's own dictionaries, and `add` then numbers their combinations and pushes one
 * code per column. `merge` joins the parts: codes from different parts are not comparable, so
 * `numberAnew` first translates each part's dictionaries into shared ones, and the code columns
 * are then copied through those maps. Both paths of `merge` end in `finish`, after the last value
 * has been numbered. The remaining methods walk back from a column's code to the codes of its raw
 * inputs.
 */
#include "stats/SnapshotColumns.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#include "stats/RawStatement.h"

namespace corvel {

namespace {

using Input = SnapshotInput;
using Column = SnapshotColumn;

// The select list in `SnapshotInput` order. The year reads the date as the year key does.
constexpr const char* readingSql = "SELECT m.source_id, m.media_kind, m.capture_month, substr(m.capture_date, 1, 4), "
                                   "m.make_raw, m.model_raw, m.lens, m.focal_length, m.focal_length_35, "
                                   "m.country_name, m.aperture\nFROM media_item m";

// The most rows a part reserves room for ahead.
constexpr std::uint64_t reservedRows = std::uint64_t{1} << 22;

// Every code of `from` mapped to its code in `to`, adding the values `to` lacks.
std::vector<std::uint32_t> mapped(const ValueDictionary& from, ValueDictionary& to)
{
    // The result is indexed by the old code. A value that another part already brought in gets its
    // existing number, so equal values from different parts end up with one code.
    std::vector<std::uint32_t> codes(from.size());
    for (std::uint32_t code = 0; code < codes.size(); ++code) {
        codes[code] = to.code(from.encoded(code));
    }
    return codes;
}

// Every combination of `from` mapped to its code in `to`, its parts mapped by `parts` first.
template <typename Parts>
std::vector<std::uint32_t> mapped(const TupleDictionary& from, TupleDictionary& to, const Parts& parts)
{
    std::vector<std::uint32_t> codes(from.size());
    for (std::uint32_t code = 0; code < codes.size(); ++code) {
        const auto& tuple = from.parts(code);
        // A tuple holds codes of its own part, so each element is translated before the lookup.
        // With the first map sending 0 to 4, a tuple starting with 0 is looked up as one starting
        // with 4.
        codes[code] = to.code((*parts[0])[tuple[0]], (*parts[1])[tuple[1]], (*parts[2])[tuple[2]]);
    }
    return codes;
}

} // namespace

SnapshotColumns SnapshotColumns::read(
    DatabaseConnection& db, const std::optional<IdRange>& ids, const std::function<void()>& started)
{
    SnapshotColumns part;
    RawStatement statement(db, ids ? std::string(readingSql) + " WHERE m.id BETWEEN ? AND ?" : readingSql);
    if (ids) {
        sqlite3_bind_int64(statement.get(), 1, ids->first);
        sqlite3_bind_int64(statement.get(), 2, ids->second);
        // Room for every id of the range, up to a bound: untouched room costs no memory, and growing
        // would copy the codes again and again.
        const std::uint64_t span = static_cast<std::uint64_t>(ids->second) - static_cast<std::uint64_t>(ids->first);
        for (CodeColumn& codes : part.m_codes) {
            // The span is computed unsigned because the difference of two distant signed ids could
            // overflow. Ids 11 to 20 give a span of 9 and so room for 10 rows; a sparse or huge
            // range is capped at `reservedRows`.
            codes = CodeColumn(0, static_cast<std::size_t>(std::min<std::uint64_t>(span + 1, reservedRows)));
        }
    }
    // SQLite starts reading at the first step, not when the statement is prepared, so `started`
    // has to wait for this call. It also runs when there are no rows.
    bool more = statement.step();
    if (started) {
        started();
    }
    std::array<std::uint32_t, snapshotInputCount> inputs{};
    for (; more; more = statement.step()) {
        for (std::size_t i = 0; i < snapshotInputCount; ++i) {
            // The select list's position doubles as the `SnapshotInput` number, so the query and
            // the enum must keep the same order.
            inputs[i] = part.m_values[i].code(statement.get(), static_cast<int>(i));
        }
        part.add(inputs);
    }
    return part;
}

SnapshotColumns SnapshotColumns::merge(std::vector<SnapshotColumns> parts)
{
    // With a single part there is nothing to reconcile, so translating and copying are skipped. An
    // empty list takes the general path and yields zero rows.
    if (parts.size() == 1) {
        // One part keeps its numbers.
        SnapshotColumns only = std::move(parts.front());
        only.finish();
        return only;
    }
    SnapshotColumns merged;
    std::vector<PartMaps> maps;
    // All parts are numbered before any code is copied, because the merged columns are created
    // from the final distinct counts and the total row count.
    for (const SnapshotColumns& part : parts) {
        maps.push_back(merged.numberAnew(part));
        merged.m_rowCount += part.m_rowCount;
    }
    for (std::size_t column = 0; column < snapshotColumnCount; ++column) {
        merged.m_codes[column] = CodeColumn(merged.distinct(static_cast<Column>(column)), merged.m_rowCount);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t column = 0; column < snapshotColumnCount; ++column) {
            // Every column appends the parts in the same order, which keeps the codes of one item
            // at the same row position in all columns.
            merged.m_codes[column].append(parts[i].m_codes[column], maps[i][column]);
        }
        // The part is dropped once its codes are copied, so that not all parts stay in memory
        // beside the merged columns.
        parts[i] = SnapshotColumns();
    }
    merged.finish();
    return merged;
}

SnapshotColumns::PartMaps SnapshotColumns::numberAnew(const SnapshotColumns& part)
{
    std::array<std::vector<std::uint32_t>, snapshotInputCount> inputs;
    for (std::size_t i = 0; i < snapshotInputCount; ++i) {
        // Raw values come first, then cameras, then phones and focal combinations: each step needs
        // the maps of the one before to translate its tuples.
        inputs[i] = mapped(part.m_values[i], m_values[i]);
    }
    const auto in = [&](Input input) -> const std::vector<std::uint32_t>& { return inputs[index(input)]; };
    // Cameras have two parts; the third is always 0.
    const std::vector<std::uint32_t> unused{0};
    const auto slots
        = mapped(part.m_slots, m_slots, std::array{&in(Input::source), &in(Input::kind), &in(Input::month)});
    const auto cameras = mapped(part.m_cameras, m_cameras, std::array{&in(Input::make), &in(Input::model), &unused});
    const auto phones = mapped(part.m_phones, m_phones, std::array{&cameras, &in(Input::lens), &in(Input::focal)});
    const auto focalCombos
        = mapped(part.m_focalCombos, m_focalCombos, std::array{&cameras, &in(Input::focal), &in(Input::focal35)});
    // `merge` picks a map by column number, so this list must follow the order of
    // `SnapshotColumn`.
    return {slots, in(Input::year), cameras, in(Input::lens), in(Input::focal), in(Input::focal35), in(Input::country),
        in(Input::aperture), phones, focalCombos};
}

void SnapshotColumns::add(const std::array<std::uint32_t, snapshotInputCount>& inputs)
{
    const auto in = [&](Input input) { return inputs[index(input)]; };
    // Numbered ahead of the others because phones and focal combinations store the camera's code
    // as their first part.
    const std::uint32_t camera = m_cameras.code(in(Input::make), in(Input::model));
    // In `SnapshotColumn` order.
    const std::array<std::uint32_t, snapshotColumnCount> codes{
        m_slots.code(in(Input::source), in(Input::kind), in(Input::month)),
        in(Input::year),
        camera,
        in(Input::lens),
        in(Input::focal),
        in(Input::focal35),
        in(Input::country),
        in(Input::aperture),
        m_phones.code(camera, in(Input::lens), in(Input::focal)),
        m_focalCombos.code(camera, in(Input::focal), in(Input::focal35)),
    };
    for (std::size_t column = 0; column < snapshotColumnCount; ++column) {
        m_codes[column].push(codes[column]);
    }
    ++m_rowCount;
}

void SnapshotColumns::finish()
{
    // Called only from `merge`; a part straight from `read` has not been through this step.
    for (ValueDictionary& values : m_values) {
        values.finish();
    }
    for (TupleDictionary* tuples : {&m_slots, &m_cameras, &m_phones, &m_focalCombos}) {
        tuples->finish();
    }
    for (CodeColumn& codes : m_codes) {
        codes.finish();
    }
}

std::size_t SnapshotColumns::distinct(SnapshotColumn column) const
{
    switch (column) {
    case Column::slot:
        return m_slots.size();
    case Column::camera:
        return m_cameras.size();
    case Column::phone:
        return m_phones.size();
    case Column::focalCombo:
        return m_focalCombos.size();
    default:
        // The remaining columns have exactly one input and use its codes directly, so the input's
        // dictionary gives the count.
        return m_values[index(inputsOf(column).front())].size();
    }
}

const std::vector<SnapshotInput>& SnapshotColumns::inputsOf(SnapshotColumn column)
{
    // Indexed by `SnapshotColumn`, so the entries must keep that order. For phones and focal
    // combinations the camera is spelled out as make and model, although their tuples hold a
    // camera code.
    static const std::array<std::vector<Input>, snapshotColumnCount> inputs{{
        {Input::source, Input::kind, Input::month},
        {Input::year},
        {Input::make, Input::model},
        {Input::lens},
        {Input::focal},
        {Input::focal35},
        {Input::country},
        {Input::aperture},
        {Input::make, Input::model, Input::lens, Input::focal},
        {Input::make, Input::model, Input::focal, Input::focal35},
    }};
    return inputs[index(column)];
}

SnapshotInput SnapshotColumns::inputNamed(const std::string& columnName)
{
    // "capture_date" leads to the year input, which holds just the first four characters: for
    // "2021-05-03" an expression over this column is given "2021".
    static const std::pair<const char*, Input> names[] = {
        {"source_id", Input::source},
        {"media_kind", Input::kind},
        {"capture_month", Input::month},
        {"capture_date", Input::year},
        {"make_raw", Input::make},
        {"model_raw", Input::model},
        {"lens", Input::lens},
        {"focal_length", Input::focal},
        {"focal_length_35", Input::focal35},
        {"country_name", Input::country},
        {"aperture", Input::aperture},
    };
    for (const auto& [name, input] : names) {
        if (columnName == name) {
            return input;
        }
    }
    throw std::invalid_argument("no snapshot input reads the column " + columnName);
}

std::uint32_t SnapshotColumns::inputCode(SnapshotColumn column, std::uint32_t code, SnapshotInput input) const
{
    // Anything other than make is read as model, which relies on the caller passing only inputs of
    // the column.
    const auto cameraPart = [&](std::uint32_t camera) { return m_cameras.parts(camera)[input == Input::make ? 0 : 1]; };
    switch (column) {
    case Column::slot: {
        const auto& parts = m_slots.parts(code);
        return input == Input::source ? parts[0] : input == Input::kind ? parts[1] : parts[2];
    }
    case Column::camera:
        return cameraPart(code);
    case Column::phone: {
        const auto& parts = m_phones.parts(code);
        // Make and model take a second lookup through the camera. If the phone's parts are camera
        // 2, lens 5, focal 7 and camera 2 is make 1, model 4, then asking for the model gives 4
        // and asking for the lens gives 5.
        return input == Input::lens ? parts[1] : input == Input::focal ? parts[2] : cameraPart(parts[0]);
    }
    case Column::focalCombo: {
        const auto& parts = m_focalCombos.parts(code);
        return input == Input::focal ? parts[1] : input == Input::focal35 ? parts[2] : cameraPart(parts[0]);
    }
    default:
        // A single-input column stores the input's own code, so no translation is needed.
        return code;
    }
}

std::size_t SnapshotColumns::memoryBytes() const
{
    std::size_t bytes = 0;
    for (const ValueDictionary& values : m_values) {
        bytes += values.memoryBytes();
    }
    for (const TupleDictionary* tuples : {&m_slots, &m_cameras, &m_phones, &m_focalCombos}) {
        bytes += tuples->memoryBytes();
    }
    for (const CodeColumn& codes : m_codes) {
        bytes += codes.memoryBytes();
    }
    return bytes;
}

} // namespace corvel
