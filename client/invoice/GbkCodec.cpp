#include "GbkCodec.h"

#include <iconv.h>

namespace tvk::client {

namespace {

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

// One iconv conversion descriptor, closed when it goes out of scope. CP936 is the name of the
// Windows code page (with the euro sign at 0x80); GBK is the fallback where the C library
// lacks that name.
class Converter {
public:
    Converter(const char *to, const char *from, const char *toFallback, const char *fromFallback)
        : m_handle(iconv_open(to, from)) {
        if (m_handle == NoConverter)
            m_handle = iconv_open(toFallback, fromFallback);
    }
    ~Converter() {
        if (m_handle != NoConverter)
            iconv_close(m_handle);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // nullopt when a character cannot be converted or the input ends inside a character.
    std::optional<QByteArray> convert(QByteArray input) const {
        if (m_handle == NoConverter)
            return std::nullopt;
        // Neither direction needs more than three bytes out per byte in (one GBK byte, the euro
        // sign, takes three bytes of UTF-8).
        QByteArray output(input.size() * 3 + 4, Qt::Uninitialized);
        char *in = input.data();
        size_t inLeft = size_t(input.size());
        char *out = output.data();
        size_t outLeft = size_t(output.size());
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_handle, &in, &inLeft, &out, &outLeft) == size_t(-1) || inLeft != 0)
            return std::nullopt;
        output.truncate(output.size() - qsizetype(outLeft));
        return output;
    }

private:
    iconv_t m_handle;
};

} // namespace

std::optional<QByteArray> GbkCodec::encode(const QString &text) {
    const Converter toGbk("CP936", "UTF-8", "GBK", "UTF-8");
    return toGbk.convert(text.toUtf8());
}

std::optional<QString> GbkCodec::decode(const QByteArray &bytes) {
    const Converter fromGbk("UTF-8", "CP936", "UTF-8", "GBK");
    const std::optional<QByteArray> utf8 = fromGbk.convert(bytes);
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}

} // namespace tvk::client
