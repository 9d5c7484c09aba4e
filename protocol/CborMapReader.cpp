/*
 * Implements the typed reads of CborMapReader. Each accessor hands its key, the CBOR kind it needs
 * and whether the key is required to lookup, which does nothing once an error is recorded, treats
 * absent and null items as missing and records a kind mismatch. Accessors turn a nullopt into an
 * empty or fallback result, so a decoder keeps reading and checks once through finish(). Single
 * values and arrays of values go to decodeValue and decodeValues, whose errors are prefixed with
 * the key.
 */
#include "CborMapReader.h"

#include "ValueCodec.h"

#include <limits>

namespace tvk::protocol {

namespace {

// Kind names placed after "must be" in failure messages.
constexpr auto Text = "a text string";
constexpr auto Integer = "an integer";
constexpr auto Boolean = "a boolean";
constexpr auto Array = "an array";
constexpr auto Map = "a map";

} // namespace

CborMapReader::CborMapReader(const QCborValue &item) {
    if (item.isMap())
        m_map = item.toMap();
    else
        fail(QStringLiteral("not a map"));
}

std::optional<QCborValue> CborMapReader::lookup(QLatin1StringView key, ItemKind kind,
                                                bool required) {
    // Once an error exists every read returns empty without touching the map, so only the first
    // problem is reported.
    if (!ok())
        return std::nullopt;
    // QCborMap::value gives an undefined item for an absent key, so absent and null keys reach the
    // same branch.
    const QCborValue item = m_map.value(key);
    if (item.isUndefined() || item.isNull()) {
        if (required)
            fail(QStringLiteral("missing key '%1'").arg(key));
        return std::nullopt;
    }
    // Calls the kind's member test, such as QCborValue::isString, through the pointer.
    if (!(item.*kind.test)()) {
        fail(QStringLiteral("key '%1' must be %2").arg(key, QLatin1StringView(kind.name)));
        return std::nullopt;
    }
    return item;
}

QString CborMapReader::text(QLatin1StringView key) {
    const auto item = lookup(key, {&QCborValue::isString, Text}, true);
    return item ? item->toString() : QString();
}

std::optional<QString> CborMapReader::optionalText(QLatin1StringView key) {
    const auto item = lookup(key, {&QCborValue::isString, Text}, false);
    if (!item)
        return std::nullopt;
    return item->toString();
}

std::int64_t CborMapReader::integer(QLatin1StringView key) {
    const auto item = lookup(key, {&QCborValue::isInteger, Integer}, true);
    return item ? item->toInteger() : 0;
}

std::int64_t CborMapReader::integerOr(QLatin1StringView key, std::int64_t fallback) {
    const auto item = lookup(key, {&QCborValue::isInteger, Integer}, false);
    return item ? item->toInteger() : fallback;
}

std::optional<std::int64_t> CborMapReader::lookupInt32(QLatin1StringView key, bool required) {
    const auto item = lookup(key, {&QCborValue::isInteger, Integer}, required);
    if (!item)
        return std::nullopt;
    const std::int64_t number = item->toInteger();
    // A present integer outside int fails even for int32Or: 3000000000 gives "key 'n' is out of
    // range: 3000000000".
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        fail(QStringLiteral("key '%1' is out of range: %2").arg(key).arg(number));
        return std::nullopt;
    }
    return number;
}

int CborMapReader::int32(QLatin1StringView key) {
    return int(lookupInt32(key, true).value_or(0));
}

int CborMapReader::int32Or(QLatin1StringView key, int fallback) {
    // The fallback is returned both for a missing key and after a range failure; only the latter
    // marks the reader failed.
    return int(lookupInt32(key, false).value_or(fallback));
}

bool CborMapReader::booleanOr(QLatin1StringView key, bool fallback) {
    const auto item = lookup(key, {&QCborValue::isBool, Boolean}, false);
    return item ? item->toBool() : fallback;
}

QCborArray CborMapReader::array(QLatin1StringView key) {
    const auto item = lookup(key, {&QCborValue::isArray, Array}, true);
    return item ? item->toArray() : QCborArray();
}

QCborArray CborMapReader::arrayOr(QLatin1StringView key) {
    const auto item = lookup(key, {&QCborValue::isArray, Array}, false);
    return item ? item->toArray() : QCborArray();
}

QCborMap CborMapReader::map(QLatin1StringView key) {
    const auto item = lookup(key, {&QCborValue::isMap, Map}, true);
    return item ? item->toMap() : QCborMap();
}

std::optional<QCborMap> CborMapReader::optionalMap(QLatin1StringView key) {
    const auto item = lookup(key, {&QCborValue::isMap, Map}, false);
    if (!item)
        return std::nullopt;
    return item->toMap();
}

Value CborMapReader::value(QLatin1StringView key) {
    // A null is a value here, so the key is only missing when it is absent.
    if (!ok())
        return {};
    if (!m_map.contains(key)) {
        fail(QStringLiteral("missing key '%1'").arg(key));
        return {};
    }
    // A codec failure becomes "key 'k': message".
    Result<Value> decoded = decodeValue(m_map.value(key));
    if (!decoded) {
        fail(QStringLiteral("key '%1': %2").arg(key, decoded.error()));
        return {};
    }
    return std::move(decoded).value();
}

std::vector<Value> CborMapReader::valuesOr(QLatin1StringView key) {
    const QCborArray items = arrayOr(key);
    // Needed because arrayOr may have just failed on a key that is not an array.
    if (!ok())
        return {};
    Result<std::vector<Value>> decoded = decodeValues(items);
    if (!decoded) {
        fail(QStringLiteral("key '%1': %2").arg(key, decoded.error()));
        return {};
    }
    return std::move(decoded).value();
}

QStringList CborMapReader::textsOr(QLatin1StringView key) {
    QStringList texts;
    const QCborArray items = arrayOr(key);
    // Stops at the first item of the wrong kind; the texts read before it are still returned, but
    // the reader is failed.
    for (qsizetype i = 0; i < items.size() && ok(); ++i) {
        if (items.at(i).isString())
            texts.append(items.at(i).toString());
        else
            fail(QStringLiteral("%1[%2] must be %3").arg(key).arg(i).arg(QLatin1StringView(Text)));
    }
    return texts;
}

std::vector<bool> CborMapReader::booleansOr(QLatin1StringView key) {
    std::vector<bool> booleans;
    const QCborArray items = arrayOr(key);
    // Same order as textsOr: the first non-boolean item fails the reader and ends the loop.
    for (qsizetype i = 0; i < items.size() && ok(); ++i) {
        if (items.at(i).isBool())
            booleans.push_back(items.at(i).toBool());
        else
            fail(QStringLiteral("%1[%2] must be %3")
                     .arg(key)
                     .arg(i)
                     .arg(QLatin1StringView(Boolean)));
    }
    return booleans;
}

// Later messages are dropped. An empty message leaves the reader ok, since ok() tests the error
// text for emptiness.
void CborMapReader::fail(QString message) {
    if (ok())
        m_error = std::move(message);
}

} // namespace tvk::protocol
