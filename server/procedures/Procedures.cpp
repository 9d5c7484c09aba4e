/*
 * Defines the stored procedures this server offers and registers them in standardProcedures(),
 * which binds each name to its parameter list and its handler. Each business handler reads its
 * arguments by position through ProcedureCall, works through the session's queries and statements,
 * and returns an integer status. guarded() turns a TsqlError from such a handler into the
 * DataError status. Charge booking and service fees both take receipt numbers from nextReceiptId,
 * which keeps a per-day counter in the session's store. The backup-device procedures keep a device
 * table in that store and report bad input by throwing TsqlError instead.
 */
#include "Procedures.h"

#include "ServerLog.h"
#include "SqlSession.h"
#include "TextWidth.h"

#include <QSet>

namespace tvk::server {

using tsql::ProcedureCall;
using tsql::ProcedureDef;
using tsql::ProcedureParameter;
using tsql::ResultSet;
using tsql::SqlSession;
using tsql::TsqlError;

namespace {

// Status that guarded() returns when the body throws TsqlError. The guarded bodies below return
// statuses 0 to 8, so this value stays distinct from them.
constexpr int DataError = 9;

SqlType wideText() {
    return SqlType(SqlType::Kind::NVarChar, 4000);
}

// Builds a per-class column name of userstatus: the prefix "endday" with class 3 gives "endday3".
// Every caller checks that the class is within 1..16 before it calls.
QString classColumn(const char *prefix, int classId) {
    Q_ASSERT(classId >= 1 && classId <= 16);
    return QString::fromLatin1(prefix) + QString::number(classId);
}

// Runs a procedure body; a data error inside it (a value too wide, a conversion) becomes the
// procedure's data-error status, logged, rather than an error of the caller's batch.
int guarded(const QString &procedure, const std::function<int()> &body) {
    // Only TsqlError is caught. Any other exception leaves the procedure and reaches its caller.
    try {
        return body();
    } catch (const TsqlError &e) {
        ServerLog::warning(QStringLiteral("%1 failed: %2").arg(procedure, e.message()));
        return DataError;
    }
}

// ---- tvk_Insopercode ---------------------------------------------------------------------

int insertOperationLog(ProcedureCall &call) {
    // Status 3 means a width could not be measured, 1 means the operator is over 10, and 2 means
    // the text is over 255. They are checked in that order, so an operator width of 11 gives 1
    // even when the text is also too wide.
    return guarded(QStringLiteral("tvk_Insopercode"), [&] {
        const Value &cardno = call.argument(0);
        // A null operator or text becomes an empty string here, so it is measured and passes the
        // width checks.
        const QString operatorName =
            call.argument(1).isNull() ? QString() : call.argument(1).asText();
        const QString text = call.argument(2).isNull() ? QString() : call.argument(2).asText();
        const auto operatorWidth = gbkByteLength(operatorName);
        const auto textWidth = gbkByteLength(text);
        if (!operatorWidth || !textWidth)
            return 3;
        if (*operatorWidth > 10)
            return 1;
        if (*textWidth > 255)
            return 2;
        call.session().execute(QStringLiteral("insert into opercode(cardno, operdo, operator) "
                                              "values (@cardno, @operdo, @operator)"),
                               {{QStringLiteral("@cardno"), cardno},
                                {QStringLiteral("@operdo"), Value::text(text)},
                                {QStringLiteral("@operator"), Value::text(operatorName)}});
        return 0;
    });
}

// ---- tvk_BoxHistory ----------------------------------------------------------------------

int closeAccount(ProcedureCall &call) {
    // Returns status 1 when no userinfo row has the card and 2 when the account already carries
    // the closed marker. Otherwise it copies the holder into BoxHistory and marks the account
    // closed.
    return guarded(QStringLiteral("tvk_BoxHistory"), [&] {
        SqlSession &session = call.session();
        const tsql::Variables card = {{QStringLiteral("@cardno"), call.argument(0)}};
        const ResultSet row = session.query(
            QStringLiteral("select username from userinfo where cardno = @cardno"), card);
        if (row.rows.empty())
            return 1;
        // The name is trimmed before the comparison, so padding around the marker still counts as
        // closed.
        if (!row.rows[0][0].isNull() && row.rows[0][0].asText().trimmed() == u"已退户")
            return 2;
        // The history keeps the holder as he was when the account closed.
        session.execute(QStringLiteral("insert into BoxHistory(sort, cardno, username, usertype, "
                                       "sfz, tele, linkman, addr, Pclass, openday, operater, "
                                       "note) select '退户', * from userinfo where cardno = "
                                       "@cardno"),
                        card);
        // This must run after the copy, or the history row would hold the marker instead of the
        // name. Afterwards a second call on the card returns 2.
        session.execute(
            QStringLiteral("update userinfo set username = '已退户' where cardno = @cardno"), card);
        return 0;
    });
}

// ---- receipt numbers ---------------------------------------------------------------------

} // namespace

// Gives the day's next receipt id: eight digits from the date followed by a six-digit number.
// Suppose the counter says 41 and receiptreg already holds an id ending in 000057. Then last
// becomes 57 and the result ends in 000058.
std::optional<QString> nextReceiptId(SqlSession &session, SqlDateTime day) {
    const QString prefix = day.format(u"yyyyMMdd");
    // The date digits, read as an integer, are the counter table's key.
    const qint64 dayKey = prefix.toLongLong();
    // The counter of the day, and the greatest number of the day already in receiptreg (an
    // archive restored from elsewhere may carry higher ones): the next number is above both.
    const StoreResult counter =
        session.store().run(QStringLiteral("SELECT last FROM tvk_receipt_day WHERE day = ?1"),
                            {Value::integer(dayKey)}, {SqlType::bigint()}, 1);
    // A day with no counter row starts from 0, so its first id ends in 000001.
    qint64 last = counter.rows.empty() ? 0 : counter.rows[0][0].asInteger();
    // The bounds are the day's prefix followed by 000000 and 999999, so only ids of that day fall
    // in the range.
    const ResultSet existing = session.query(
        QStringLiteral("select max(receiptid) from receiptreg where receiptid >= @low and "
                       "receiptid <= @high"),
        {{QStringLiteral("@low"), Value::text(prefix + QStringLiteral("000000"))},
         {QStringLiteral("@high"), Value::text(prefix + QStringLiteral("999999"))}});
    if (!existing.rows.empty() && !existing.rows[0][0].isNull()) {
        const QString top = existing.rows[0][0].asText().trimmed();
        // mid(8) drops the date digits and keeps only the day's number.
        last = std::max(last, top.mid(8).toLongLong());
    }
    const qint64 next = last + 1;
    // A day holds at most 999999 receipts. Past that there is no id, and both callers then return
    // status 8.
    if (next > 999999)
        return std::nullopt;
    // The counter stores the number handed out here, so a number taken from receiptreg also moves
    // the counter on.
    session.store().run(QStringLiteral("INSERT INTO tvk_receipt_day(day, last) VALUES (?1, ?2) "
                                       "ON CONFLICT(day) DO UPDATE SET last = excluded.last"),
                        {Value::integer(dayKey), Value::integer(next)}, {}, 0);
    // The number is padded to six digits: 58 becomes "000058".
    return prefix + QString::number(next).rightJustified(6, u'0');
}

namespace {

// ---- tvk_usercharge ----------------------------------------------------------------------

struct ChargeLine {
    // One row staged in Tempcharge: the card, a class from 1 to 16, the amount, the monthly fee
    // passed through as given (it may be null), the paid period and the operator.
    qint64 cardno = 0;
    int classId = 0;
    Money money;
    Value monthFee;
    SqlDateTime start;
    SqlDateTime end;
    QString operatorName;
};

// Fills lines from the staged rows in the order of bookCharge's select. Status 1 means no rows, 2
// means a second card, 4 means a class out of range or repeated (classes 3 and 3 give 4), and 7
// means a missing or invalid value. Rows are checked in order, and the first failure returns at
// once.
int validateLines(const ResultSet &staged, std::vector<ChargeLine> &lines) {
    if (staged.rows.empty())
        return 1;
    QSet<int> classes;
    for (const auto &row : staged.rows) {
        ChargeLine line;
        line.cardno = row[0].asInteger();
        if (!lines.empty() && line.cardno != lines.front().cardno)
            return 2;
        line.classId = int(row[1].asInteger());
        if (line.classId < 1 || line.classId > 16 || classes.contains(line.classId))
            return 4;
        classes.insert(line.classId);
        if (row[2].isNull() || row[4].isNull() || row[5].isNull() || row[6].isNull())
            return 7;
        line.money = row[2].asMoney();
        line.monthFee = row[3];
        line.start = row[4].asDateTime();
        line.end = row[5].asDateTime();
        line.operatorName = row[6].asText();
        // Status 7 covers a negative amount, an end before its start and a blank operator. A zero
        // amount or a period of one day passes.
        if (line.money < Money() || line.end < line.start || line.operatorName.trimmed().isEmpty())
            return 7;
        lines.push_back(line);
    }
    return 0;
}

// A line still fits the status row when its class is not stopped and the class's paid time
// ends before the line starts. When another workstation booked or stopped the class after
// the lines were computed, it does not, and booking would lose paid days.
int checkAgainstStatus(const ResultSet &status, const std::vector<ChargeLine> &lines) {
    // Status 3 when the card has no userstatus row, 5 when the class is stopped and 6 when its
    // paid time ends too late. A class whose endday falls on the line's start date still passes,
    // because only a later date fails.
    if (status.rows.empty())
        return 3;
    const auto &row = status.rows[0];
    // Looks the column up by name, ignoring case, over the columns that "select *" returned.
    const auto column = [&](const QString &name) {
        for (int i = 0; i < int(status.columns.size()); ++i)
            if (status.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    for (const ChargeLine &line : lines) {
        const Value &stopped = row[column(classColumn("Sta", line.classId))];
        if (!stopped.isNull() && stopped.asInteger() > 0)
            return 5;
        const Value &end = row[column(classColumn("endday", line.classId))];
        if (!end.isNull() && end.asDateTime().date() > line.start.date())
            return 6;
    }
    return 0;
}

// Writes one part per line, holding the class and its end date, joined by commas after a fixed
// prefix. Lines for classes 1 and 5 give the prefix and two parts.
QString chargeRemark(const std::vector<ChargeLine> &lines) {
    QStringList parts;
    for (const ChargeLine &line : lines)
        parts << QStringLiteral("%1类至%2").arg(line.classId).arg(line.end.toDateString());
    return QStringLiteral("收视费:") + parts.join(u',');
}

int bookCharge(ProcedureCall &call) {
    // Statuses from the helpers come back unchanged. The writes happen in a fixed order: the
    // receipt, one chargereg row per line, one update of userstatus, then removal of the staged
    // rows.
    return guarded(QStringLiteral("tvk_usercharge"), [&] {
        SqlSession &session = call.session();
        // One now serves as both the receipt's day and the payday of every row, so they all agree.
        const SqlDateTime now = session.now();
        const Value chargeId = call.argument(0);
        const ResultSet staged = session.query(
            QStringLiteral("select cardno, classid, money, monthfee, startdate, enddate, "
                           "operator from Tempcharge where chargeid = @chargeid order by classid"),
            {{QStringLiteral("@chargeid"), chargeId}});
        std::vector<ChargeLine> lines;
        // Lines come back ordered by classid, so lines.front() is the lowest class, and
        // validateLines has already made sure every line has the same card.
        if (const int status = validateLines(staged, lines))
            return status;
        const Value cardno = Value::integer(lines.front().cardno);
        const ResultSet status =
            session.query(QStringLiteral("select * from userstatus where cardno = @cardno"),
                          {{QStringLiteral("@cardno"), cardno}});
        if (const int stale = checkAgainstStatus(status, lines))
            return stale;
        const auto receiptId = nextReceiptId(session, now);
        if (!receiptId)
            return 8;
        // The receipt's money is the sum of the lines: lines of 30 and 45 give 75.
        Money total;
        for (const ChargeLine &line : lines)
            total += line.money;
        const Value receipt = Value::text(*receiptId);
        const Value payday = Value::dateTime(now);
        // The receipt names the first line's operator, while each chargereg row keeps its own
        // line's operator.
        const Value operatorName = Value::text(lines.front().operatorName);
        // Chargetype 0 marks a subscription charge. cancelCharge accepts only receipts of that
        // type.
        session.execute(QStringLiteral("insert into receiptreg(receiptid, cardno, chargetype, "
                                       "money, payday, operator, remark, logout) values "
                                       "(@receiptid, @cardno, 0, @money, @payday, @operator, "
                                       "@remark, 0)"),
                        {{QStringLiteral("@receiptid"), receipt},
                         {QStringLiteral("@cardno"), cardno},
                         {QStringLiteral("@money"), Value::money(total)},
                         {QStringLiteral("@payday"), payday},
                         {QStringLiteral("@operator"), operatorName},
                         {QStringLiteral("@remark"), Value::text(chargeRemark(lines))}});
        // Builds a single update: classes 2 and 7 give "endday2 = @e2,endday7 = @e7".
        // validateLines has already refused repeated classes, so no column is set twice.
        QStringList assignments;
        tsql::Variables statusValues = {{QStringLiteral("@cardno"), cardno}};
        for (const ChargeLine &line : lines) {
            session.execute(QStringLiteral("insert into chargereg(receiptid, cardno, classid, "
                                           "money, monthfee, startdate, enddate, payday, "
                                           "operator) values (@receiptid, @cardno, @classid, "
                                           "@money, @monthfee, @startdate, @enddate, @payday, "
                                           "@operator)"),
                            {{QStringLiteral("@receiptid"), receipt},
                             {QStringLiteral("@cardno"), cardno},
                             {QStringLiteral("@classid"), Value::integer(line.classId)},
                             {QStringLiteral("@money"), Value::money(line.money)},
                             {QStringLiteral("@monthfee"), line.monthFee},
                             {QStringLiteral("@startdate"), Value::dateTime(line.start)},
                             {QStringLiteral("@enddate"), Value::dateTime(line.end)},
                             {QStringLiteral("@payday"), payday},
                             {QStringLiteral("@operator"), Value::text(line.operatorName)}});
            const QString variable = QStringLiteral("@e%1").arg(line.classId);
            assignments << classColumn("endday", line.classId) + QStringLiteral(" = ") + variable;
            statusValues.emplace_back(variable, Value::dateTime(line.end));
        }
        session.execute(QStringLiteral("update userstatus set ") + assignments.join(u',') +
                            QStringLiteral(" where cardno = @cardno"),
                        statusValues);
        // The staged rows are removed last, so a second call with the same chargeid finds nothing
        // and returns 1.
        session.execute(QStringLiteral("delete Tempcharge where chargeid = @chargeid"),
                        {{QStringLiteral("@chargeid"), chargeId}});
        // Index 1 is the @receiptid output parameter registered for this procedure.
        call.setOutput(1, receipt);
        return 0;
    });
}

// ---- tvk_delcharge -----------------------------------------------------------------------

int cancelCharge(ProcedureCall &call) {
    // Status 1 means a missing argument or no active subscription receipt for the card, and 2
    // means the receipt is not the card's latest. Status 3 means missing lines, a missing status
    // row or a bad line, and 4 means a class changed since the receipt.
    return guarded(QStringLiteral("tvk_delcharge"), [&] {
        SqlSession &session = call.session();
        if (call.argument(0).isNull() || call.argument(1).isNull())
            return 1;
        const QString receiptId = call.argument(0).asText().trimmed();
        const Value cardno = call.argument(1);
        const tsql::Variables card = {{QStringLiteral("@cardno"), cardno}};
        // Ids are the day followed by a counter and all have the same width, so the greatest
        // active id is the card's most recent charge.
        const ResultSet latest = session.query(
            QStringLiteral("select max(receiptid) from receiptreg where cardno = @cardno and "
                           "logout = 0 and chargetype = 0"),
            card);
        const ResultSet receipt = session.query(
            QStringLiteral("select receiptid from receiptreg where receiptid = @receiptid and "
                           "cardno = @cardno and logout = 0 and chargetype = 0"),
            {{QStringLiteral("@receiptid"), Value::text(receiptId)},
             {QStringLiteral("@cardno"), cardno}});
        if (receipt.rows.empty())
            return 1;
        if (latest.rows.empty() || latest.rows[0][0].isNull() ||
            latest.rows[0][0].asText().trimmed() != receiptId)
            return 2;
        const ResultSet lines = session.query(
            QStringLiteral("select classid, startdate, enddate from chargereg where receiptid = "
                           "@receiptid order by classid"),
            {{QStringLiteral("@receiptid"), Value::text(receiptId)}});
        const ResultSet status =
            session.query(QStringLiteral("select * from userstatus where cardno = @cardno"), card);
        if (lines.rows.empty() || status.rows.empty())
            return 3;
        // A column missing from userstatus throws TsqlError, which guarded() turns into DataError.
        const auto valueOf = [&](const QString &name) -> const Value & {
            for (int i = 0; i < int(status.columns.size()); ++i)
                if (status.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                    return status.rows[0][i];
            throw TsqlError(TsqlError::InvalidColumn, name);
        };
        QStringList assignments;
        tsql::Variables values = card;
        for (const auto &line : lines.rows) {
            const int classId = int(line[0].asInteger());
            if (classId < 1 || classId > 16 || line[1].isNull() || line[2].isNull())
                return 3;
            const Value &end = valueOf(classColumn("endday", classId));
            const Value &stopped = valueOf(classColumn("Sta", classId));
            // Only while the class still ends where this receipt put it: otherwise a later
            // change (a stop, another booking) would be undone with it.
            if (end.isNull() || end.asDateTime().date() != line[2].asDateTime().date() ||
                (!stopped.isNull() && stopped.asInteger() != 0))
                return 4;
            const QString variable = QStringLiteral("@e%1").arg(classId);
            assignments << classColumn("endday", classId) + QStringLiteral(" = ") + variable;
            // Each class goes back to end on the day before the cancelled line started. A line
            // that started on day D leaves the class ending on D minus one.
            values.emplace_back(variable, Value::dateTime(line[1].asDateTime().date().addDays(-1)));
        }
        session.execute(QStringLiteral("update userstatus set ") + assignments.join(u',') +
                            QStringLiteral(" where cardno = @cardno"),
                        values);
        // The receipt is only marked, and its chargereg rows stay. Once marked it no longer
        // matches the queries above, so a second cancel returns 1.
        session.execute(
            QStringLiteral("update receiptreg set logout = 1 where receiptid = @receiptid"),
            {{QStringLiteral("@receiptid"), Value::text(receiptId)}});
        return 0;
    });
}

// ---- tvk_servicefee ----------------------------------------------------------------------

int chargeService(ProcedureCall &call) {
    // Status 1 means an unknown or null card, 2 means a service id that is null, zero or unknown,
    // and 3 means a rate that is null, cannot be converted or is negative. Status 8 means no
    // receipt number is left for the day.
    return guarded(QStringLiteral("tvk_servicefee"), [&] {
        SqlSession &session = call.session();
        const Value cardno = call.argument(0);
        const Value serid = call.argument(1);
        const ResultSet subscriber =
            session.query(QStringLiteral("select cardno from userinfo where cardno = @cardno"),
                          {{QStringLiteral("@cardno"), cardno}});
        if (cardno.isNull() || subscriber.rows.empty())
            return 1;
        const ResultSet item =
            session.query(QStringLiteral("select serid from service where serid = @serid"),
                          {{QStringLiteral("@serid"), serid}});
        if (serid.isNull() || serid.asInteger() == 0 || item.rows.empty())
            return 2;
        if (call.argument(2).isNull())
            return 3;
        // An empty result from fromDouble counts as an unusable rate.
        const auto rate = Money::fromDouble(call.argument(2).asFloat());
        if (!rate || *rate < Money())
            return 3;
        const auto receiptId = nextReceiptId(session, session.now());
        if (!receiptId)
            return 8;
        const QString items =
            call.argument(4).isNull() ? QString() : call.argument(4).asText().trimmed();
        // The service id goes into chargetype, so these receipts never match cancelCharge, which
        // accepts only chargetype 0.
        session.execute(QStringLiteral("insert into receiptreg(receiptid, cardno, chargetype, "
                                       "money, payday, operator, remark, logout) values "
                                       "(@receiptid, @cardno, @serid, @money, @payday, @operator, "
                                       "@remark, 0)"),
                        {{QStringLiteral("@receiptid"), Value::text(*receiptId)},
                         {QStringLiteral("@cardno"), cardno},
                         {QStringLiteral("@serid"), serid},
                         {QStringLiteral("@money"), Value::money(*rate)},
                         {QStringLiteral("@payday"), Value::dateTime(session.now())},
                         {QStringLiteral("@operator"), call.argument(3)},
                         {QStringLiteral("@remark"), Value::text(items)}});
        // Index 5 is the @receiptid output parameter registered for this procedure.
        call.setOutput(5, Value::text(*receiptId));
        return 0;
    });
}

// ---- backup devices ----------------------------------------------------------------------

int addDumpDevice(ProcedureCall &call) {
    // This handler is not run through guarded(), so each refusal below is a TsqlError raised to
    // the caller's batch, not a status.
    const QString kind =
        call.argument(0).isNull() ? QString() : call.argument(0).asText().trimmed();
    const QString name =
        call.argument(1).isNull() ? QString() : call.argument(1).asText().trimmed();
    const QString path =
        call.argument(2).isNull() ? QString() : call.argument(2).asText().trimmed();
    // Only "disk" is accepted, in any case, and the device is stored with the kind written as
    // 'disk'.
    if (kind.compare(u"disk", Qt::CaseInsensitive) != 0)
        throw TsqlError(15044,
                        QStringLiteral("'%1' is an unknown device type. Use 'disk'.").arg(kind));
    if (name.isEmpty() || path.isEmpty())
        throw TsqlError(15044, QStringLiteral("A backup device needs a name and a file."));
    StoreConnection &store = call.session().store();
    // Names are compared without regard to case, so "Backup" and "backup" are the same device.
    const StoreResult existing =
        store.run(QStringLiteral("SELECT 1 FROM tvk_device WHERE name = ?1 COLLATE NOCASE"),
                  {Value::text(name)}, {}, 1);
    if (!existing.rows.empty())
        throw TsqlError(TsqlError::DeviceExists,
                        QStringLiteral("Logical device '%1' already exists.").arg(name));
    store.run(QStringLiteral("INSERT INTO tvk_device(name, kind, path) VALUES (?1, 'disk', ?2)"),
              {Value::text(name), Value::text(path)}, {}, 0);
    return 0;
}

int dropDevice(ProcedureCall &call) {
    const QString name =
        call.argument(0).isNull() ? QString() : call.argument(0).asText().trimmed();
    // The name is matched without regard to case. A null name becomes an empty string and removes
    // nothing.
    const StoreResult removed =
        call.session().store().run(QStringLiteral("DELETE FROM tvk_device WHERE name = ?1 COLLATE "
                                                  "NOCASE"),
                                   {Value::text(name)}, {}, 0);
    // Dropping a device that is not there is no error: a backup batch always drops its
    // device before adding it again, and the very first backup must not fail for it.
    return removed.rowsAffected > 0 ? 0 : 1;
}

} // namespace

// Each handler reads its arguments by position in the order listed here. The entries flagged true
// third are the @receiptid outputs, and their indexes are the ones the handlers pass to setOutput.
tsql::ProcedureRegistry standardProcedures() {
    tsql::ProcedureRegistry registry;
    const SqlType integer = SqlType::integer();
    registry.add({QStringLiteral("tvk_Insopercode"),
                  {{QStringLiteral("@cardno"), integer},
                   {QStringLiteral("@operator"), wideText()},
                   {QStringLiteral("@operdo"), wideText()}},
                  insertOperationLog});
    registry.add(
        {QStringLiteral("tvk_BoxHistory"), {{QStringLiteral("@cardno"), integer}}, closeAccount});
    registry.add({QStringLiteral("tvk_usercharge"),
                  {{QStringLiteral("@chargeid"), SqlType::varchar(40)},
                   {QStringLiteral("@receiptid"), SqlType::varchar(14), true}},
                  bookCharge});
    registry.add({QStringLiteral("tvk_delcharge"),
                  {{QStringLiteral("@receiptid"), SqlType::varchar(15)},
                   {QStringLiteral("@cardno"), integer}},
                  cancelCharge});
    registry.add({QStringLiteral("tvk_servicefee"),
                  {{QStringLiteral("@cardno"), integer},
                   {QStringLiteral("@serid"), integer},
                   {QStringLiteral("@rate"), SqlType::floating()},
                   {QStringLiteral("@operator"), wideText()},
                   {QStringLiteral("@items"), wideText()},
                   {QStringLiteral("@receiptid"), SqlType::varchar(14), true}},
                  chargeService});
    registry.add({QStringLiteral("sp_addumpdevice"),
                  {{QStringLiteral("@devtype"), SqlType::varchar(20)},
                   {QStringLiteral("@logicalname"), SqlType(SqlType::Kind::NVarChar, 128)},
                   {QStringLiteral("@physicalname"), SqlType(SqlType::Kind::NVarChar, 260)},
                   {QStringLiteral("@cntrltype"), SqlType(SqlType::Kind::SmallInt), false, true},
                   {QStringLiteral("@devstatus"), SqlType::varchar(40), false, true}},
                  addDumpDevice});
    registry.add({QStringLiteral("sp_dropdevice"),
                  {{QStringLiteral("@logicalname"), SqlType(SqlType::Kind::NVarChar, 128)},
                   {QStringLiteral("@delfile"), SqlType::varchar(7), false, true}},
                  dropDevice});
    return registry;
}

} // namespace tvk::server
