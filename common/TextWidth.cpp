/*
 * Computes how many GBK bytes text takes, and the GBK code of each character, from a table built
 * once from the C library's iconv converter. gbkByteLength, gbkPrefix and gbkCode all read the one
 * function-local static Gbk instance, and gbkByteLength only builds it once a non-ASCII character
 * appears. Each code point is converted on its own and marked encodable, and one- or two-byte, by
 * how many bytes come out.
 */
#include "TextWidth.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <vector>

namespace tvk {

namespace {

// Which code points of the Basic Multilingual Plane code page 936 can encode, asked once of
// the C library's converter and kept as a bitmap (8 KiB).
class Gbk {
public:
    static const Gbk &instance() {
        static const Gbk gbk;
        return gbk;
    }
    bool encodable(char16_t c) const { return m_encodable.test(c); }
    bool twoBytes(char16_t c) const { return m_twoBytes.test(c); }
    std::uint16_t code(char16_t c) const { return m_codes[c]; }

private:
    Gbk() {
        // If neither the CP936 nor the GBK converter name is known, cd stays -1 and only ASCII
        // ends up encodable.
        iconv_t cd = iconv_open("CP936", "UTF-16LE");
        if (cd == reinterpret_cast<iconv_t>(-1))
            cd = iconv_open("GBK", "UTF-16LE");
        for (unsigned c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue; // surrogates never stand alone in valid text
            // ASCII is always one byte with its own value as code, even without a converter.
            if (c < 0x80) {
                m_encodable.set(c);
                m_codes[c] = std::uint16_t(c);
                continue;
            }
            if (cd == reinterpret_cast<iconv_t>(-1))
                continue;
            // The UTF-16LE bytes of c, low byte first, as the converter's source encoding expects;
            // U+4E2D gives {0x2D, 0x4E}.
            char in[2] = {char(c & 0xFF), char(c >> 8)};
            char out[8];
            char *inPtr = in;
            char *outPtr = out;
            size_t inLeft = 2, outLeft = sizeof out;
            // Resets the converter's shift state so that a failed conversion of one code point
            // cannot affect the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // The whole code unit must be consumed; a code point without a mapping leaves its bits
            // clear and its code 0.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && inLeft == 0) {
                const size_t produced = sizeof out - outLeft;
                if (produced == 1 || produced == 2) {
                    m_encodable.set(c);
                    const auto b0 = static_cast<unsigned char>(out[0]);
                    m_codes[c] = std::uint16_t(b0);
                    if (produced == 2) {
                        m_twoBytes.set(c);
                        // Lead byte in the high half: bytes 0xB0 0xA1 give the code 0xB0A1.
                        m_codes[c] = std::uint16_t(b0 << 8 | static_cast<unsigned char>(out[1]));
                    }
                }
            }
        }
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
    std::bitset<0x10000> m_encodable;
    std::bitset<0x10000> m_twoBytes;
    std::vector<std::uint16_t> m_codes = std::vector<std::uint16_t>(0x10000, 0);
};

} // namespace

// Stops with nullopt at the first character lacking a code; "ab" plus one two-byte character gives
// 1 + 1 + 2 = 4.
std::optional<int> gbkByteLength(QStringView text) {
    int bytes = 0;
    const Gbk *gbk = nullptr;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            ++bytes;
            continue;
        }
        if (!gbk)
            gbk = &Gbk::instance();
        if (!gbk->encodable(c))
            return std::nullopt;
        bytes += gbk->twoBytes(c) ? 2 : 1;
    }
    return bytes;
}

bool isGbkRepresentable(QStringView text) {
    return gbkByteLength(text).has_value();
}

QStringView gbkPrefix(QStringView text, int maxBytes) {
    int bytes = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int w = 1;
        if (c >= 0x80)
            w = Gbk::instance().twoBytes(c) ? 2 : 1;
        // Stops before the character that would overflow; "a" followed by a two-byte character
        // with maxBytes 2 gives "a" (1 + 2 = 3 > 2). maxBytes 0 or less gives an empty view.
        if (bytes + w > maxBytes)
            break;
        bytes += w;
    }
    return text.first(i);
}

} // namespace tvk

namespace tvk {

// Returns 0 for code points the table has no mapping for, surrogates included.
std::uint16_t gbkCode(char16_t c) {
    return Gbk::instance().code(c);
}

} // namespace tvk
