#pragma once

#include "Value.h"

namespace tvk::client::ValueOrder {

// Orders values as an index of a client data set does: NULL first; numbers by amount whatever
// their kind (an integer key equals the same key held as money); text by code page 936, as
// the database's Chinese collation orders it (pinyin for the common characters), optionally
// without regard to case; otherwise by kind. Negative, zero or positive like strcmp.
int compare(const Value &a, const Value &b, bool caseInsensitive = false);

inline bool equal(const Value &a, const Value &b, bool caseInsensitive = false) {
    return compare(a, b, caseInsensitive) == 0;
}

} // namespace tvk::client::ValueOrder
