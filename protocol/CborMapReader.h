#pragma once

#include "Result.h"
#include "Value.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QLatin1StringView>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace tvk::protocol {

// Reads the keys of one message map with type checks, so that a decoder is a straight list
// of reads. The first problem (a missing required key, a key of the wrong type) is kept;
// later reads return empty values and finish() turns the result into a Failure:
//
//     CborMapReader r(map);
//     OpenRequest open;
//     open.provider = r.text("provider"_L1);
//     open.maxRows = r.integerOr("maxRows"_L1, -1);
//     return r.finish(std::move(open));
//
// Absent keys, and keys holding null, count as missing. Keys the reader is not asked for
// are ignored.
class CborMapReader {
public:
    // Fails at once when the item is not a map.
    explicit CborMapReader(const QCborValue &item);
    explicit CborMapReader(QCborMap map)
        : m_map(std::move(map)) {}

    QString text(QLatin1StringView key);
    std::optional<QString> optionalText(QLatin1StringView key);
    std::int64_t integer(QLatin1StringView key);
    std::int64_t integerOr(QLatin1StringView key, std::int64_t fallback);
    // Integers that must fit an int.
    int int32(QLatin1StringView key);
    int int32Or(QLatin1StringView key, int fallback);
    bool booleanOr(QLatin1StringView key, bool fallback);
    QCborArray array(QLatin1StringView key);
    QCborArray arrayOr(QLatin1StringView key); // empty when missing
    QCborMap map(QLatin1StringView key);
    std::optional<QCborMap> optionalMap(QLatin1StringView key);
    Value value(QLatin1StringView key);
    std::vector<Value> valuesOr(QLatin1StringView key);  // empty when missing
    QStringList textsOr(QLatin1StringView key);          // empty when missing
    std::vector<bool> booleansOr(QLatin1StringView key); // empty when missing

    // The items of an optional array, each read by decodeItem(const QCborValue &) returning
    // a Result<T>. An item's failure is reported as "key[index]: message".
    template <typename T, typename DecodeItem>
    std::vector<T> listOr(QLatin1StringView key, DecodeItem decodeItem) {
        const QCborArray items = arrayOr(key);
        std::vector<T> decoded;
        decoded.reserve(std::size_t(items.size()));
        for (qsizetype i = 0; i < items.size() && ok(); ++i) {
            Result<T> item = decodeItem(items.at(i));
            if (!item)
                fail(QStringLiteral("%1[%2]: %3").arg(key).arg(i).arg(item.error()));
            else
                decoded.push_back(std::move(item).value());
        }
        return decoded;
    }

    // A map under key, read by read(CborMapReader &) returning a T. A problem inside it is
    // reported as "key: message".
    template <typename T, typename Read> T nested(QLatin1StringView key, Read read) {
        return readInner<T>(key, map(key), read).value_or(T());
    }
    template <typename T, typename Read>
    std::optional<T> optionalNested(QLatin1StringView key, Read read) {
        const std::optional<QCborMap> inner = optionalMap(key);
        if (!inner)
            return std::nullopt;
        return readInner<T>(key, *inner, read);
    }
    // An optional array of maps, each read by read(CborMapReader &) returning a T.
    template <typename T, typename Read> std::vector<T> mapsOr(QLatin1StringView key, Read read) {
        return listOr<T>(key, [&read](const QCborValue &item) {
            CborMapReader inner(item);
            T decoded = read(inner);
            return inner.finish(std::move(decoded));
        });
    }

    // Records a problem the caller found itself (a bad enumeration name, lengths that do not
    // match). Only the first problem is kept.
    void fail(QString message);
    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    template <typename T> Result<T> finish(T decoded) const {
        if (!ok())
            return Failure{m_error};
        return decoded;
    }

private:
    // A kind of CBOR item a key must hold: the QCborValue test and its name for messages.
    struct ItemKind {
        bool (QCborValue::*test)() const;
        const char *name;
    };

    // The item under key when it is of the wanted kind; nullopt (and a failure when the key
    // is required or holds another kind) otherwise.
    std::optional<QCborValue> lookup(QLatin1StringView key, ItemKind kind, bool required);
    std::optional<std::int64_t> lookupInt32(QLatin1StringView key, bool required);

    template <typename T, typename Read>
    std::optional<T> readInner(QLatin1StringView key, const QCborMap &map, Read read) {
        if (!ok())
            return std::nullopt;
        CborMapReader inner(map);
        T decoded = read(inner);
        if (!inner.ok()) {
            fail(QStringLiteral("%1: %2").arg(key, inner.error()));
            return std::nullopt;
        }
        return decoded;
    }

    QCborMap m_map;
    QString m_error;
};

} // namespace tvk::protocol
