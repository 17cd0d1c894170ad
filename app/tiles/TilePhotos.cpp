/*
 * Keeps one stack of pictures per source record in memory and in files, and replaces it with the
 * result of background picks. schedulePick registers a token and a cancel flag, runs chooseAndRead
 * on the pool, and hands the outcome to apply, which saves, replaces or drops the stack.
 * Cancelling sets the shared flag and removes the entry, so a late result changes nothing. The
 * switch gates loading, picking and the stack getters, and the signals tell listeners when picks,
 * stacks or the switch change.
 */
#include "tiles/TilePhotos.h"

#include <exception>

#include "common/Background.h"
#include "common/StoredChoices.h"
#include "platform/SystemLog.h"
#include "tiles/AllSourcesStack.h"

namespace corvel {

namespace {

// The fresh id marks a change of content: allSourcesStack builds its cache key from these ids, so
// a replaced stack must not reuse the old one.
TilePhotos::Stack stackOf(QList<QImage> images)
{
    return {QUuid::createUuid(), std::move(images)};
}

std::vector<TilePhotoFiles::Thumbnail> bytesOf(const std::vector<QByteArray>& thumbnails)
{
    std::vector<TilePhotoFiles::Thumbnail> result;
    for (const QByteArray& data : thumbnails) {
        result.emplace_back(data.begin(), data.end());
    }
    return result;
}

} // namespace

TilePhotos::TilePhotos(TilePhotoFiles files, StoredChoices& choices, QThreadPool& pool,
    std::filesystem::path workingDirectory, QObject* parent)
    : QObject(parent)
    , m_files(std::move(files))
    , m_choices(choices)
    , m_pool(pool)
    , m_workingDirectory(std::move(workingDirectory))
    , m_enabled(choices.boolean(ChoiceKey::tilePhotosEnabled).value_or(true))
{
    // While switched off, saved files are not read. With no stored choice the switch counts as on.
    if (m_enabled) {
        loadSavedStacks();
    }
}

TilePhotos::~TilePhotos()
{
    // Running work finds its flag set at its next load and ends; its result reaches no one.
    for (auto& [id, pick] : m_picking) {
        pick.cancelled->store(true);
    }
}

void TilePhotos::loadSavedStacks()
{
    for (const std::int64_t id : m_files.savedSourceIds()) {
        QList<QImage> images;
        for (const std::filesystem::path& file : m_files.urls(id)) {
            QImage image(QString::fromStdString(file.string()));
            if (!image.isNull()) {
                images.append(std::move(image));
            }
        }
        // Unreadable files were skipped above, so a source with three files of which one loads
        // gets no stack, and one with two loaded gets a stack of two.
        if (images.size() >= 2) {
            m_stacks[id] = stackOf(std::move(images));
        }
    }
}

void TilePhotos::setPhotoLibrary(std::shared_ptr<PhotoLibrary> photos)
{
    m_photos = std::move(photos);
}

void TilePhotos::schedulePick(const Source& source, std::shared_ptr<const MediaStore> store)
{
    if (!m_enabled || source.kind == SourceKind::sample || !source.recordId) {
        return;
    }
    const std::int64_t id = *source.recordId;
    // Must come before the new entry is made: it sets the old pick's flag, which would be out of
    // reach once the map entry was overwritten.
    cancelPick(id);
    const Pick pick{QUuid::createUuid(), std::make_shared<std::atomic_bool>(false)};
    // The work gets its own shared pointers and a copy of the path, so a later setPhotoLibrary
    // does not affect it.
    const Services services{std::move(store), m_photos, m_workingDirectory};
    Background::run(
        m_pool, this,
        [id, kind = source.kind, location = source.location, services, cancelled = pick.cancelled] {
            // A failure becomes a default Outcome, whose kind is keep, so apply still clears the
            // picking entry but leaves stack and files alone.
            try {
                return chooseAndRead(id, kind, location, services, [cancelled] { return cancelled->load(); });
            } catch (const std::exception& error) {
                log(id, kind, std::string("the pick failed (") + error.what() + "); the saved set stays");
                return Outcome{};
            }
        },
        [this, id, token = pick.token, cancelled = pick.cancelled](
            Outcome outcome) { apply(id, token, cancelled->load(), std::move(outcome)); });
    m_picking[id] = pick;
    emit pickingChanged();
}

// Ends a pick on the object's side. The entry is erased only if its token matches: when pick 1 of
// source 7 was replaced by pick 2, the late result of pick 1 finds the token of pick 2 and leaves
// that entry in place.
void TilePhotos::apply(std::int64_t recordId, const QUuid& token, bool cancelled, Outcome outcome)
{
    const auto entry = m_picking.find(recordId);
    if (entry != m_picking.end() && entry->second.token == token) {
        m_picking.erase(entry);
        emit pickingChanged();
    }
    // The flag is read when the result is delivered, so this also drops a pick that finished its
    // work and was cancelled afterwards.
    if (cancelled || !m_enabled) {
        return;
    }
    switch (outcome.kind) {
    case Outcome::Kind::keep:
        return;
    case Outcome::Kind::none:
        m_files.remove(recordId);
        if (m_stacks.erase(recordId) > 0) {
            emit stacksChanged();
        }
        return;
    case Outcome::Kind::saved:
        break;
    }
    // Files are written first. If that throws, the stack in memory is not replaced and no change
    // is signalled.
    try {
        m_files.save(bytesOf(outcome.thumbnails), recordId);
    } catch (const std::exception& error) {
        SystemLog::errorLine("tilePhotos", std::string("tile photos not saved: ") + error.what());
        return;
    }
    QList<QImage> images;
    for (const QByteArray& data : outcome.thumbnails) {
        QImage image = QImage::fromData(data, "JPEG");
        if (!image.isNull()) {
            images.append(std::move(image));
        }
    }
    m_stacks[recordId] = stackOf(std::move(images));
    emit stacksChanged();
}

// Does nothing without a running pick. The work shares the flag, so it can still read it after the
// entry is gone.
void TilePhotos::cancelPick(std::int64_t recordId)
{
    const auto entry = m_picking.find(recordId);
    if (entry == m_picking.end()) {
        return;
    }
    entry->second.cancelled->store(true);
    m_picking.erase(entry);
    emit pickingChanged();
}

void TilePhotos::prune(const std::set<std::int64_t>& keep)
{
    // The ids are collected first because cancelPick erases from m_picking, which would invalidate
    // the iterator of the loop above.
    std::vector<std::int64_t> dropped;
    for (const auto& [id, pick] : m_picking) {
        if (!keep.contains(id)) {
            dropped.push_back(id);
        }
    }
    for (const std::int64_t id : dropped) {
        cancelPick(id);
    }
    m_files.prune(keep);
    const std::size_t erased = std::erase_if(m_stacks, [&](const auto& entry) { return !keep.contains(entry.first); });
    if (erased > 0) {
        emit stacksChanged();
    }
}

void TilePhotos::forget(std::int64_t recordId)
{
    // Cancelling precedes the removal so that a result still on its way cannot bring the files and
    // stack back.
    cancelPick(recordId);
    m_files.remove(recordId);
    if (m_stacks.erase(recordId) > 0) {
        emit stacksChanged();
    }
}

void TilePhotos::clearAll()
{
    for (auto& [id, pick] : m_picking) {
        pick.cancelled->store(true);
    }
    if (!m_picking.empty()) {
        m_picking.clear();
        emit pickingChanged();
    }
    m_files.removeAll();
    if (!m_stacks.empty()) {
        m_stacks.clear();
        emit stacksChanged();
    }
}

void TilePhotos::setEnabled(bool enabled, const std::vector<Source>& sources, std::shared_ptr<const MediaStore> store)
{
    if (enabled == m_enabled) {
        return;
    }
    // Set before the picks below are scheduled, since schedulePick returns at once while the
    // switch is off.
    m_enabled = enabled;
    m_choices.set(ChoiceKey::tilePhotosEnabled, enabled);
    emit enabledChanged(enabled);
    if (!enabled) {
        clearAll();
        return;
    }
    for (const Source& source : sources) {
        schedulePick(source, store);
    }
}

std::optional<TilePhotos::Stack> TilePhotos::stack(std::optional<std::int64_t> recordId) const
{
    if (!recordId || !m_enabled) {
        return std::nullopt;
    }
    const auto found = m_stacks.find(*recordId);
    return found == m_stacks.end() ? std::nullopt : std::optional<Stack>(found->second);
}

std::optional<TilePhotos::Stack> TilePhotos::allSourcesStack(const std::vector<std::int64_t>& recordIds)
{
    if (!m_enabled) {
        return std::nullopt;
    }
    // The two lists run in parallel and skip sources without a stack, so pick.stack is an index
    // into them, not into recordIds. The pointers hold because m_stacks is not changed here.
    std::vector<const Stack*> stacks;
    std::vector<std::size_t> counts;
    for (const std::int64_t id : recordIds) {
        if (const auto found = m_stacks.find(id); found != m_stacks.end()) {
            stacks.push_back(&found->second);
            counts.push_back(static_cast<std::size_t>(found->second.images.size()));
        }
    }
    const std::vector<AllSourcesStack::Pick> picks = AllSourcesStack::picks(counts);
    if (picks.empty()) {
        return std::nullopt;
    }
    // One stack id per pick, in pick order: picks from stacks A, B and A give the key A, B, A.
    // While it stays the same, the earlier mix is returned with its id unchanged.
    QString key;
    for (const AllSourcesStack::Pick& pick : picks) {
        key += stacks[pick.stack]->id.toString(QUuid::WithoutBraces);
    }
    if (m_allSources && m_allSources->first == key) {
        return m_allSources->second;
    }
    QList<QImage> images;
    for (const AllSourcesStack::Pick& pick : picks) {
        images.append(stacks[pick.stack]->images[static_cast<qsizetype>(pick.image)]);
    }
    m_allSources.emplace(key, stackOf(std::move(images)));
    return m_allSources->second;
}

} // namespace corvel
