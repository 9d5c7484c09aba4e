#pragma once

// tvk::Value on the wire. Each kind has one CBOR form:
//
//   Null      null
//   Integer   integer
//   Float     double (always 8 bytes, so that 2.0 stays a float on the other side)
//   Money     tag 4 (decimal fraction, RFC 8949 3.4.4) holding [-4, units]
//   Text      text string
//   DateTime  tag 5527115 ("TVK") holding the integer milliseconds of SqlDateTime
//   Boolean   true / false
//   Blob      byte string
//
// Decoding accepts a decimal fraction with another exponent when it is an exact number of
// ten-thousandths within range (tag 4 [-2, 1250] is 12.50) and refuses it otherwise, as it
// refuses every other CBOR item, with a message that says why.

#include "Result.h"
#include "Value.h"

#include <QCborArray>
#include <QCborValue>
#include <QStringView>
#include <optional>
#include <vector>

namespace tvk::protocol {

inline constexpr quint64 DecimalFractionTag = 4;
inline constexpr quint64 DateTimeTag = 5527115; // 0x54564B, "TVK"

QCborValue encodeValue(const Value &value);
Result<Value> decodeValue(const QCborValue &item);

QCborArray encodeValues(const std::vector<Value> &values);
Result<std::vector<Value>> decodeValues(const QCborArray &items);

// The names of Value::typeName ("integer", "money", ...) back to the type.
std::optional<Value::Type> valueTypeFromName(QStringView name);

} // namespace tvk::protocol
