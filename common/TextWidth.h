#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>

namespace tvk {

// Widths of text as the database counts them: a varchar(n) column holds n bytes of the
// Chinese code page 936 (GBK), where ASCII takes one byte and a Chinese character two.
// Text that code page cannot represent has no width (nullopt) and must be refused.
std::optional<int> gbkByteLength(QStringView text);

// True when every character of the text exists in code page 936.
bool isGbkRepresentable(QStringView text);

// The code page 936 code of a character: the byte for ASCII, the two bytes (lead byte high)
// for the others; 0 when the code page has no such character. Ordering text by these codes
// puts the common Chinese characters in pinyin order, as the database's Chinese_PRC collation
// does.
std::uint16_t gbkCode(char16_t c);

// The longest prefix of text that fits into maxBytes GBK bytes (never splits a character).
QStringView gbkPrefix(QStringView text, int maxBytes);

} // namespace tvk
