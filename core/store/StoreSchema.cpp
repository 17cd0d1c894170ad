/*
 * Holds the SQL that creates the first tables, as one text of several statements. Ownership runs
 * down from source: deleting a source row takes its media items and albums along, and those take
 * their album links, keywords, persons and attributes. SQLite carries out these cascades only on a
 * connection that has foreign key enforcement switched on.
 */
#include "store/StoreSchema.h"

namespace corvel::StoreSchema {

// The tables without a rowid are stored in primary key order, so the rows of one item lie
// together; item_album_album serves the opposite way, from an album to its items. The attribute
// value has no declared type, so SQLite keeps it in whatever form it was bound. StoredItems::load
// also selects content_digest, which is not a column here, so it needs a later schema than this
// one.
const char* const version1 = R"sql(
CREATE TABLE source (
    id INTEGER PRIMARY KEY,
    kind TEXT NOT NULL,
    name TEXT NOT NULL,
    location TEXT NOT NULL,
    imported_at TEXT,
    UNIQUE (kind, location)
);
CREATE TABLE media_item (
    id INTEGER PRIMARY KEY,
    source_id INTEGER NOT NULL REFERENCES source(id) ON DELETE CASCADE,
    source_item_id TEXT NOT NULL,
    media_kind TEXT NOT NULL,
    capture_date TEXT,
    make_raw TEXT,
    model_raw TEXT,
    lens TEXT,
    focal_length REAL,
    focal_length_35 REAL,
    aperture REAL,
    exposure_time REAL,
    iso INTEGER,
    flash_fired INTEGER,
    latitude REAL,
    longitude REAL,
    country_code TEXT,
    country_name TEXT,
    state TEXT,
    city TEXT,
    width INTEGER,
    height INTEGER,
    orientation TEXT,
    file_name TEXT,
    file_format TEXT,
    file_size INTEGER,
    duration REAL,
    frame_rate REAL,
    rating INTEGER,
    pick_flag TEXT,
    is_edited INTEGER,
    UNIQUE (source_id, source_item_id)
);
CREATE TABLE album (
    id INTEGER PRIMARY KEY,
    source_id INTEGER NOT NULL REFERENCES source(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    UNIQUE (source_id, name)
);
CREATE TABLE item_album (
    item_id INTEGER NOT NULL REFERENCES media_item(id) ON DELETE CASCADE,
    album_id INTEGER NOT NULL REFERENCES album(id) ON DELETE CASCADE,
    PRIMARY KEY (item_id, album_id)
) WITHOUT ROWID;
CREATE INDEX item_album_album ON item_album(album_id);
CREATE TABLE item_keyword (
    item_id INTEGER NOT NULL REFERENCES media_item(id) ON DELETE CASCADE,
    keyword TEXT NOT NULL,
    PRIMARY KEY (item_id, keyword)
) WITHOUT ROWID;
CREATE TABLE item_person (
    item_id INTEGER NOT NULL REFERENCES media_item(id) ON DELETE CASCADE,
    person TEXT NOT NULL,
    PRIMARY KEY (item_id, person)
) WITHOUT ROWID;
CREATE TABLE item_attribute (
    item_id INTEGER NOT NULL REFERENCES media_item(id) ON DELETE CASCADE,
    key TEXT NOT NULL,
    value,
    PRIMARY KEY (item_id, key)
) WITHOUT ROWID;
)sql";

} // namespace corvel::StoreSchema
