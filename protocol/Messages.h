#pragma once

// The messages of the wire protocol between tvk-client (and tvk-sql, TVKChart, the load
// generator) and tvk-server. Each message is one CBOR map in one length-prefixed frame;
// docs/protocol.md describes the encoding. These structs are the decoded form both sides use.

#include "Value.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace tvk::protocol {

inline constexpr int ProtocolVersion = 1;
inline constexpr const char *ServerName = "Project1.DUDIRIriRaz";
inline constexpr const char *ServerGuid = "{51922D8F-6B3A-4371-854B-6AEC9EA0DB1E}";
inline constexpr std::uint32_t DefaultMaxFrameBytes = 64u * 1024u * 1024u;

// ---- Field metadata and rows -------------------------------------------------------------

struct FieldInfo {
    QString name;
    // The SQL type as the database declares it, in lower case: "int", "smallint", "bit",
    // "numeric", "money", "float", "datetime", "char", "varchar", "nvarchar", "text", ...
    QString sqlType;
    Value::Type valueType = Value::Type::Text; // the kind of value the column carries
    int size = 0;      // width of char/varchar/nvarchar columns (characters or bytes); else 0
    int precision = 0; // numeric(p, s)
    int scale = 0;
    bool required = false;      // NOT NULL without a default
    bool readOnly = false;      // identity or computed
    bool key = false;           // part of the table's primary key
    bool autoIncrement = false; // identity
    bool operator==(const FieldInfo &) const = default;
};

using Row = std::vector<Value>;

struct DataPacket {
    std::vector<FieldInfo> fields;
    std::vector<Row> rows;
    bool operator==(const DataPacket &) const = default;
};

// ---- Requests ------------------------------------------------------------------------

// First message of each side. The client sends the server name and GUID it wants; the
// server answers with its own (and its working database name) or with an Error and closes.
struct Hello {
    QString serverName;
    QString serverGuid;
    int protocolVersion = ProtocolVersion;
    QString software;     // "tvk-client 2.2.0", "tvk-server 2.2.0"
    QString databaseName; // server only: the working database's name
    bool operator==(const Hello &) const = default;
};

struct Parameter {
    QString name; // without "@"/":": "genus", "cardno", "receiptiid"
    Value value;
    bool operator==(const Parameter &) const = default;
};

// Open a named provider: its own rows for the parameters, or the first result set of the
// command text when the provider takes client SQL. maxRows < 0 means all rows.
struct OpenRequest {
    QString provider;
    std::vector<Parameter> parameters;
    std::optional<QString> commandText;
    std::int64_t maxRows = -1;
    bool operator==(const OpenRequest &) const = default;
};

// Run command text through a provider that takes client SQL; no rows come back.
struct ExecuteRequest {
    QString provider;
    QString commandText;
    std::vector<Parameter> parameters;
    bool operator==(const ExecuteRequest &) const = default;
};

enum class ChangeKind { Insert, Modify, Delete };

// One changed row of a client data set. fields names the columns that values and original
// carry (in the same order). Insert: values only (null values are not sent to the table, so
// defaults apply). Modify: values are the new values of the changed columns plus the key,
// original the values the row had when it was read. Delete: original only.
struct Change {
    ChangeKind kind = ChangeKind::Modify;
    QStringList fields;
    Row values;
    Row original;
    // For a modification, which of the fields were changed (same order as fields). Empty
    // means: compare values and original to find them.
    std::vector<bool> changed;
    bool operator==(const Change &) const = default;
};

// Apply the changes of a data set to the provider's table in one transaction. maxErrors is
// the tolerated error count: when more rows fail, nothing is kept; -1 tolerates any number.
struct ApplyRequest {
    QString provider;
    std::int32_t maxErrors = 0;
    std::vector<Change> changes;
    bool operator==(const ApplyRequest &) const = default;
};

// A remote method of the server object. Only "GetClientIP" exists (one string argument).
struct CallRequest {
    QString method;
    std::vector<Value> arguments;
    bool operator==(const CallRequest &) const = default;
};

// A whole batch for a console (tvk-sql): every result set comes back.
struct BatchRequest {
    QString commandText;
    bool operator==(const BatchRequest &) const = default;
};

using Request = std::variant<OpenRequest, ExecuteRequest, ApplyRequest, CallRequest, BatchRequest>;

// ---- Replies -------------------------------------------------------------------------

struct OpenReply {
    DataPacket packet;
    bool operator==(const OpenReply &) const = default;
};

struct ExecuteReply {
    std::int64_t rowsAffected = 0;
    bool operator==(const ExecuteReply &) const = default;
};

struct ApplyError {
    int changeIndex = 0; // index into ApplyRequest::changes
    ChangeKind kind = ChangeKind::Modify;
    QString message;
    int errorNumber = 0;
    // The row as the server holds it now, when known (a conflicting modification).
    std::optional<DataPacket> current;
    bool operator==(const ApplyError &) const = default;
};

struct ApplyReply {
    int errorCount = 0;
    std::vector<ApplyError> errors;
    bool operator==(const ApplyReply &) const = default;
};

struct CallReply {
    Value result;
    bool operator==(const CallReply &) const = default;
};

struct BatchReply {
    std::vector<DataPacket> resultSets;
    std::int64_t rowsAffected = 0;
    QStringList messages; // PRINT output and informational messages
    bool operator==(const BatchReply &) const = default;
};

// A request that failed as a whole: a refused statement, a server error, a malformed frame.
struct ErrorReply {
    QString message;
    int errorNumber = 0; // T-SQL-like error number where there is one, else 0
    int line = 0;        // line of the batch the error belongs to, when known
    bool operator==(const ErrorReply &) const = default;
};

using Reply = std::variant<OpenReply, ExecuteReply, ApplyReply, CallReply, BatchReply, ErrorReply>;

// Every frame after the hello carries a request id chosen by the client; the reply carries
// the same id.
struct RequestEnvelope {
    std::int64_t id = 0;
    Request request;
};

struct ReplyEnvelope {
    std::int64_t id = 0;
    Reply reply;
};

} // namespace tvk::protocol
