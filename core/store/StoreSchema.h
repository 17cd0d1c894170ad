#pragma once

namespace corvel::StoreSchema {

/// The tables and index of the first schema version, in creation order.
extern const char* const version1;

} // namespace corvel::StoreSchema
