/*
 * Fills a new store with demo data that come out the same on every run. Reference tables,
 * operators and their rights go in through the T-SQL session in one transaction. Subscribers are
 * written straight to SQLite by Writer, with triggers dropped and bulk load on, in a second
 * transaction. The first 2000 subscribers also get history rows, service and viewing receipts,
 * charge lines and operation log lines; the rest get only userinfo and userstatus. Writer counts
 * receipt numbers per day and stores the last number of each day at the end. Class end counts are
 * rebuilt before commit, and triggers are restored on success and on failure.
 */
#include "DemoData.h"

#include "Schema.h"
#include "SqlSession.h"
#include "SqliteConnection.h"
#include "StoreInitializer.h"

#include <QHash>
#include <array>

namespace tvk::server {

namespace {

// A fixed generator sequence (xorshift64*), so the demo data are the same on every machine.
class Sequence {
public:
    // Every draw advances one shared state. Adding, removing or reordering a draw anywhere
    // therefore changes every value generated after it.
    std::uint64_t next() {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 2685821657736338717ULL;
    }
    // The result is the modulo of a 64-bit draw, so for small n it lies in 0..n-1 with negligible
    // bias.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N> const T &pick(const std::array<T, N> &items) {
        return items[std::size_t(below(int(N)))];
    }

private:
    std::uint64_t m_state = 0x54564B44454D4F31ULL; // "TVKDEMO1"
};

// Only the first eight of the sixteen class slots are used. Slots 9 to 16 keep the opening day as
// end date and 0 stopped days.
constexpr int ClassCount = 8;
constexpr int DetailedSubscribers = 2000; // those with history, receipts and log lines

// The weights are percentages that sum to 100; pickType walks them in order.
struct SubscriberType {
    const char *name;
    std::array<int, ClassCount> feeTenths; // monthly fee per class, in tenths of a yuan
    int weight;
};

// The position in this array is the type index stored in Subscriber::type and used by fee.
const std::array<SubscriberType, 4> Types = {{
    {"普通用户", {200, 100, 150, 80, 60, 50, 50, 120}, 70},
    {"低保用户", {100, 50, 75, 40, 30, 25, 25, 60}, 10},
    {"商业用户", {400, 200, 300, 160, 120, 100, 100, 240}, 12},
    {"宾馆酒店", {350, 180, 260, 140, 100, 90, 90, 200}, 8},
}};

const std::array<const char *, ClassCount> ClassNames = {
    "基本节目", "体育频道", "电影频道", "少儿频道", "新闻资讯", "音乐频道", "戏曲频道", "财经频道"};

const std::array<std::array<const char *, 4>, ClassCount> Programs = {{
    {"综合频道", "新闻频道", "经济频道", "农业频道"},
    {"体育赛事", "足球频道", "篮球频道", "网球频道"},
    {"电影频道", "经典影院", "动作影院", "家庭影院"},
    {"少儿频道", "卡通乐园", "动画天地", "亲子课堂"},
    {"新闻资讯", "天气预报", "国际新闻", "法制在线"},
    {"音乐台", "流行金曲", "古典音乐", "民族音乐"},
    {"戏曲频道", "京剧大观", "越剧精选", "地方戏曲"},
    {"财经频道", "证券资讯", "理财课堂", "商业观察"},
}};

// The fee is in whole yuan for Money::fromWhole. The item that is not valid is still inserted into
// the service table, but chargeServices only picks indices 0 to 5.
struct ServiceItem {
    int id;
    const char *name;
    int fee;
    bool valid;
};

const std::array<ServiceItem, 7> Services = {{
    {1, "开户费", 100, true},
    {2, "补卡费", 30, true},
    {3, "开通费", 50, true},
    {4, "换卡费", 30, true},
    {5, "设备维修费", 80, true},
    {6, "安装费", 120, true},
    {7, "迁移费", 60, false},
}};

const std::array<const char *, 24> Surnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵",
                                               "吴", "周", "徐", "孙", "马", "朱", "胡", "郭",
                                               "何", "高", "林", "罗", "郑", "梁", "谢", "宋"};
const std::array<const char *, 32> GivenNames = {
    "伟",   "芳",   "娜",   "敏",   "静",   "丽",   "强",   "磊",   "军",   "洋", "勇",
    "艳",   "杰",   "娟",   "涛",   "明",   "超",   "秀英", "华",   "平",   "刚", "桂英",
    "建国", "志强", "海燕", "红梅", "晓东", "春生", "玉兰", "文斌", "国庆", "丹"};
const std::array<const char *, 6> Districts = {"城关区", "新城区", "东湖区",
                                               "西山区", "南湖区", "北塘区"};
const std::array<const char *, 10> Roads = {"人民路", "解放路", "中山路", "建设路", "和平路",
                                            "文化路", "胜利路", "光明路", "东风路", "新华路"};
const std::array<const char *, 6> Notes = {"老用户",   "需上门安装",   "联系人为子女",
                                           "单位报销", "节假日后缴费", "二次开户"};

// The literals in this file are UTF-8 source text, so they are decoded explicitly.
QString chinese(const char *text) {
    return QString::fromUtf8(text);
}

// ---- building the rows -------------------------------------------------------------------

struct Subscriber {
    qint64 cardno = 0;
    QString name;
    int type = 0;
    QString sfz;
    QString tele;
    QString linkman;
    QString addr;
    // A bit mask in which bit c-1 set means class c is subscribed.
    int pclass = 0;
    SqlDateTime openday;
    QString operatorName;
    QString note;
    // The end of paid viewing per class slot, indexed by class number minus one.
    std::array<SqlDateTime, 16> endday;
    // The paid days kept back for a class that was stopped; zero otherwise.
    std::array<int, 16> stopped{};
};

QString personName(Sequence &seq) {
    return chinese(seq.pick(Surnames)) + chinese(seq.pick(GivenNames));
}

// Seventeen digits are built from two fixed digits, two numbers from 10 to 99, a birth date
// between 1950 and 1999, and a three-digit sequence. The check character is chosen by the weighted
// sum modulo 11.
QString identityNumber(Sequence &seq) {
    QString digits = QStringLiteral("44%1%2").arg(seq.below(90) + 10).arg(seq.below(90) + 10);
    digits += QStringLiteral("%1%2%3")
                  .arg(1950 + seq.below(50))
                  .arg(seq.below(12) + 1, 2, 10, QChar(u'0'))
                  .arg(seq.below(28) + 1, 2, 10, QChar(u'0'));
    digits += QStringLiteral("%1").arg(seq.below(1000), 3, 10, QChar(u'0'));
    // ISO 7064 MOD 11-2 check character, as on real identity cards.
    static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (digits[i].unicode() - '0') * weights[i];
    static const char checks[] = "10X98765432";
    return digits + QChar(checks[sum % 11]);
}

int pickType(Sequence &seq) {
    // Example: r = 75 is not below 70, so r becomes 5, which is below 10, giving type 1. The final
    // return 0 is not reached while the weights sum to 100.
    int r = seq.below(100);
    for (int i = 0; i < int(Types.size()); ++i) {
        if (r < Types[i].weight)
            return i;
        r -= Types[i].weight;
    }
    return 0;
}

Subscriber makeSubscriber(Sequence &seq, qint64 cardno, SqlDateTime now,
                          const QStringList &operators) {
    Subscriber s;
    s.cardno = cardno;
    s.name = personName(seq);
    s.type = pickType(seq);
    s.sfz = identityNumber(seq);
    // Seven in ten get an eleven-digit number starting with 13; the rest get a landline with a
    // seven-digit local part.
    s.tele = seq.chance(70)
                 ? QStringLiteral("13%1").arg(seq.next() % 1000000000ULL, 9, 10, QChar(u'0'))
                 : QStringLiteral("0731-8%1").arg(seq.below(10000000), 7, 10, QChar(u'0'));
    s.linkman = seq.chance(60) ? s.name : personName(seq);
    s.addr = chinese(seq.pick(Districts)) + chinese(seq.pick(Roads)) +
             QStringLiteral("%1号%2栋%3室")
                 .arg(seq.below(300) + 1)
                 .arg(seq.below(20) + 1)
                 .arg((seq.below(18) + 1) * 100 + seq.below(6) + 1);
    // Class 1 is always subscribed, and classes 2 to 8 are each added with a 35% chance.
    s.pclass = 1;
    for (int c = 2; c <= ClassCount; ++c)
        if (seq.chance(35))
            s.pclass |= 1 << (c - 1);
    // The opening day is 1 to 540 days before today, at 08:30 plus up to nine hours.
    s.openday = now.date()
                    .addDays(-(seq.below(540) + 1))
                    .addMs((8 * 3600 + 30 * 60 + seq.below(9 * 3600)) * 1000LL);
    s.operatorName = operators[seq.below(int(operators.size()))];
    if (seq.chance(10))
        s.note = chinese(seq.pick(Notes));
    // Until a receipt pays for it, every slot ends on the opening day.
    s.endday.fill(s.openday);
    return s;
}

Money fee(const Subscriber &s, int classId) {
    // Example: a type-0 subscriber's class 1 has 200 tenths, giving Money::fromUnits(200000).
    return Money::fromUnits(std::int64_t(Types[s.type].feeTenths[classId - 1]) * 1000);
}

// ---- writing -----------------------------------------------------------------------------

class Writer {
public:
    // Writes through raw SQLite statements with ?n placeholders, bypassing the T-SQL session so
    // the bulk load stays fast.
    Writer(SqliteConnection &db, SqlDateTime now)
        : m_db(db)
        , m_now(now) {}

    void subscriber(const Subscriber &s) {
        m_db.run(QStringLiteral("INSERT INTO userinfo(cardno, username, usertype, sfz, tele, "
                                "linkman, addr, Pclass, openday, operater, note) VALUES "
                                "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
                 {Value::integer(s.cardno), Value::text(s.name),
                  Value::text(chinese(Types[s.type].name)), Value::text(s.sfz), Value::text(s.tele),
                  Value::text(s.linkman), Value::text(s.addr), Value::integer(s.pclass),
                  Value::dateTime(s.openday), Value::text(s.operatorName),
                  s.note.isEmpty() ? Value::null() : Value::text(s.note)},
                 {}, 0);
        // The 33 values follow the column order built below: cardno, endday1..16, then Sta1..16.
        std::vector<Value> status{Value::integer(s.cardno)};
        for (int n = 0; n < 16; ++n)
            status.push_back(Value::dateTime(s.endday[n]));
        for (int n = 0; n < 16; ++n)
            status.push_back(Value::integer(s.stopped[n]));
        // Built once and reused for every subscriber, since the column list never changes.
        static const QString statusSql = [] {
            QStringList columns{QStringLiteral("cardno")};
            for (int n = 1; n <= 16; ++n)
                columns << QStringLiteral("endday%1").arg(n);
            for (int n = 1; n <= 16; ++n)
                columns << QStringLiteral("Sta%1").arg(n);
            QStringList marks;
            for (int i = 1; i <= 33; ++i)
                marks << QStringLiteral("?%1").arg(i);
            return QStringLiteral("INSERT INTO userstatus(") + columns.join(u',') +
                   QStringLiteral(") VALUES (") + marks.join(u',') + u')';
        }();
        m_db.run(statusSql, status, {}, 0);
    }

    void history(const Subscriber &s, const QString &kind, SqlDateTime when, const QString &name) {
        m_db.run(QStringLiteral("INSERT INTO BoxHistory(sort, operday, cardno, username, usertype, "
                                "sfz, tele, linkman, addr, Pclass, openday, operater, note) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"),
                 {Value::text(kind), Value::dateTime(when), Value::integer(s.cardno),
                  Value::text(name), Value::text(chinese(Types[s.type].name)), Value::text(s.sfz),
                  Value::text(s.tele), Value::text(s.linkman), Value::text(s.addr),
                  Value::integer(s.pclass), Value::dateTime(s.openday), Value::text(s.operatorName),
                  s.note.isEmpty() ? Value::null() : Value::text(s.note)},
                 {}, 0);
    }

    void log(qint64 cardno, SqlDateTime when, const QString &text, const QString &operatorName) {
        m_db.run(QStringLiteral("INSERT INTO opercode(cardno, operday, operdo, operator) VALUES "
                                "(?1, ?2, ?3, ?4)"),
                 {Value::integer(cardno), Value::dateTime(when), Value::text(text),
                  Value::text(operatorName.left(10))},
                 {}, 0);
    }

    QString receipt(qint64 cardno, int chargeType, Money money, SqlDateTime payday,
                    const QString &operatorName, const QString &remark, bool cancelled) {
        // The payday's date as yyyyMMdd in a number, used as the key of the per-day counter.
        const qint64 day = payday.format(u"yyyyMMdd").toLongLong();
        const int number = ++m_receiptsOfDay[day];
        // Example: the third receipt of a day gets that day's eight digits followed by 000003.
        // Cancelled receipts use up a number too.
        const QString id = QString::number(day) + QString::number(number).rightJustified(6, u'0');
        m_db.run(QStringLiteral("INSERT INTO receiptreg(receiptid, cardno, chargetype, money, "
                                "payday, operator, remark, logout) VALUES "
                                "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
                 {Value::text(id), Value::integer(cardno), Value::integer(chargeType),
                  Value::money(money), Value::dateTime(payday), Value::text(operatorName),
                  Value::text(remark), Value::integer(cancelled ? 1 : 0)},
                 {}, 0);
        return id;
    }

    void chargeLine(const QString &receiptId, qint64 cardno, int classId, Money money,
                    Money monthFee, SqlDateTime start, SqlDateTime end, SqlDateTime payday,
                    const QString &operatorName) {
        m_db.run(QStringLiteral("INSERT INTO chargereg(receiptid, cardno, classid, money, "
                                "monthfee, startdate, enddate, payday, operator) VALUES "
                                "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
                 {Value::text(receiptId), Value::integer(cardno), Value::integer(classId),
                  Value::money(money), Value::money(monthFee), Value::dateTime(start),
                  Value::dateTime(end), Value::dateTime(payday), Value::text(operatorName)},
                 {}, 0);
    }

    void finishReceiptNumbers() {
        // One row per day holding the highest receipt number used on it. It must run after all
        // receipts have been written.
        for (auto it = m_receiptsOfDay.cbegin(); it != m_receiptsOfDay.cend(); ++it)
            m_db.run(QStringLiteral("INSERT INTO tvk_receipt_day(day, last) VALUES (?1, ?2)"),
                     {Value::integer(it.key()), Value::integer(it.value())}, {}, 0);
    }

    SqlDateTime now() const { return m_now; }

private:
    SqliteConnection &m_db;
    SqlDateTime m_now;
    QHash<qint64, int> m_receiptsOfDay;
};

// Viewing time paid in a few receipts from the opening day on; the status row ends where
// the last receipt ends, so receipts and end dates agree.
void payViewingTime(Sequence &seq, Writer &w, Subscriber &s, bool detailed) {
    // The date part only, so later periods start at midnight and paydays add their own time of
    // day.
    SqlDateTime start = s.openday.date();
    // Each subscriber gets one to four receipts.
    const int receipts = 1 + seq.below(4);
    for (int k = 0; k < receipts; ++k) {
        // The first payment comes right after the opening, later ones on their start days.
        const qint64 timeOfDayMs = (9 * 3600 + seq.below(8 * 3600)) * 1000LL;
        // The first payment lands two minutes after the opening; later ones fall between 09:00 and
        // 17:00 on their start days.
        const SqlDateTime payday = k == 0 ? s.openday.addMs(120'000) : start.addMs(timeOfDayMs);
        // Receipts stop once a payday would lie in the future, so no receipt is dated after now.
        if (payday > w.now())
            break;
        // The list holds 6 twice, so six-month periods are drawn twice as often as the others.
        const int months = std::array<int, 5>{1, 3, 6, 6, 12}[std::size_t(seq.below(5))];
        const SqlDateTime end = start.addMonths(months);
        QStringList remark;
        Money total;
        for (int c = 1; c <= ClassCount; ++c)
            if (s.pclass & (1 << (c - 1)))
                total += Money::fromUnits(fee(s, c).units() * months);
        // Stays empty for subscribers without detail, whose end dates still advance but who get no
        // receipt or charge lines.
        QString receiptId;
        if (detailed) {
            for (int c = 1; c <= ClassCount; ++c)
                if (s.pclass & (1 << (c - 1)))
                    remark << QStringLiteral("%1类至%2").arg(c).arg(end.toDateString());
            receiptId = w.receipt(s.cardno, 0, total, payday, s.operatorName,
                                  QStringLiteral("收视费:") + remark.join(u','), false);
            w.log(s.cardno, payday.addMs(20'000),
                  QStringLiteral("收视费:￥%1发票编号:%2").arg(total.toString(), receiptId),
                  s.operatorName);
        }
        for (int c = 1; c <= ClassCount; ++c) {
            if (!(s.pclass & (1 << (c - 1))))
                continue;
            if (detailed)
                w.chargeLine(receiptId, s.cardno, c, Money::fromUnits(fee(s, c).units() * months),
                             fee(s, c), start, end, payday, s.operatorName);
            s.endday[c - 1] = end;
        }
        // The next period starts the day after this one ends. For example, three months from March
        // 1 end on June 1, and the next period starts June 2.
        start = end.addDays(1);
    }
    // Some subscribers keep paid days of a class stopped for later.
    if (seq.chance(5)) {
        for (int c = 2; c <= ClassCount; ++c) {
            const SqlDateTime end = s.endday[c - 1];
            if ((s.pclass & (1 << (c - 1))) && end > w.now().addDays(10)) {
                const SqlDateTime stopDate = w.now().date().addDays(-(seq.below(20) + 1));
                // The days between the stop date, 1 to 20 days ago, and the former end date are
                // kept as stopped days, and the end date moves back to the stop date.
                s.stopped[c - 1] = int(stopDate.daysTo(end));
                s.endday[c - 1] = stopDate;
                if (detailed)
                    w.log(s.cardno, stopDate.addMs(10 * 3600 * 1000LL),
                          QStringLiteral("用户报停;报停类:%1,").arg(c), s.operatorName);
                break;
            }
        }
    }
}

void chargeServices(Sequence &seq, Writer &w, const Subscriber &s) {
    const auto charge = [&](const ServiceItem &item, SqlDateTime when, bool cancelled) {
        const QString id = w.receipt(s.cardno, item.id, Money::fromWhole(item.fee), when,
                                     s.operatorName, chinese(item.name), cancelled);
        w.log(s.cardno, when.addMs(15'000),
              QStringLiteral("服务收费:%1;收据编号:%2").arg(chinese(item.name), id),
              s.operatorName);
        if (cancelled)
            w.log(s.cardno, when.addMs(120'000), QStringLiteral("错款注销;收据编号:%1").arg(id),
                  s.operatorName);
    };
    // Whether later draws happen depends on earlier outcomes: the cancellation draw is made only
    // when the 25% charge hits. The day and item draws follow the 10% hit, and the item draw is
    // made only when the date is not in the future.
    if (seq.chance(60))
        charge(Services[0], s.openday.addMs(5'000), false);
    if (seq.chance(25))
        charge(Services[5], s.openday.addMs(60'000), seq.chance(10));
    if (seq.chance(10)) {
        const SqlDateTime later = s.openday.addDays(seq.below(60) + 1);
        if (later < w.now())
            charge(Services[std::size_t(1 + seq.below(4))], later, false);
    }
}

// Runs through the T-SQL session in its own transaction, committed before the subscriber load
// starts. A later failure of that load therefore leaves these tables filled.
void loadReferenceTables(tsql::SqlSession &session, const InitOptions &options) {
    session.inWriteTransaction([&] {
        for (const SubscriberType &type : Types) {
            // ChargeSort gets one row per subscriber type, holding its name and the fees of
            // classes c1 to c8 as money.
            QStringList columns{QStringLiteral("Feestatic")}, values{QStringLiteral("@name")};
            tsql::Variables variables{{QStringLiteral("@name"), Value::text(chinese(type.name))}};
            for (int c = 1; c <= ClassCount; ++c) {
                columns << QStringLiteral("c%1").arg(c);
                values << QStringLiteral("@c%1").arg(c);
                variables.emplace_back(
                    QStringLiteral("@c%1").arg(c),
                    Value::money(Money::fromUnits(type.feeTenths[c - 1] * 1000LL)));
            }
            session.execute(QStringLiteral("insert into ChargeSort(") + columns.join(u',') +
                                QStringLiteral(") values (") + values.join(u',') + u')',
                            variables);
        }
        // Programme ids run from 101, four per class, so classes 1 to 8 receive ids 101 to 132.
        int pid = 101;
        for (int c = 1; c <= ClassCount; ++c) {
            session.execute(QStringLiteral("insert into classtab(genus, classname, note) values "
                                           "(@genus, @name, null)"),
                            {{QStringLiteral("@genus"), Value::integer(c)},
                             {QStringLiteral("@name"), Value::text(chinese(ClassNames[c - 1]))}});
            for (const char *program : Programs[c - 1])
                session.execute(QStringLiteral("insert into jiemutab(pid, classid, pname) values "
                                               "(@pid, @classid, @name)"),
                                {{QStringLiteral("@pid"), Value::integer(pid++)},
                                 {QStringLiteral("@classid"), Value::integer(c)},
                                 {QStringLiteral("@name"), Value::text(chinese(program))}});
        }
        for (const ServiceItem &item : Services)
            session.execute(QStringLiteral("insert into service(serid, items, rate, valid, note) "
                                           "values (@id, @name, @rate, @valid, null)"),
                            {{QStringLiteral("@id"), Value::integer(item.id)},
                             {QStringLiteral("@name"), Value::text(chinese(item.name))},
                             {QStringLiteral("@rate"), Value::floating(item.fee)},
                             {QStringLiteral("@valid"), Value::boolean(item.valid)}});
        // Two counter operators; they share the administrator's password in the demo.
        const std::array<std::pair<const char *, const char *>, 2> counter = {
            {{"张敏", "13807310001"}, {"李强", "13807310002"}}};
        for (const auto &[name, tele] : counter) {
            session.execute(QStringLiteral("insert into operator(operatorname, operatorlevel, "
                                           "tele, password) values (@name, '操作员', @tele, "
                                           "pwdencrypt(@password))"),
                            {{QStringLiteral("@name"), Value::text(chinese(name))},
                             {QStringLiteral("@tele"), Value::text(QString::fromLatin1(tele))},
                             {QStringLiteral("@password"), Value::text(options.adminPassword)}});
            QStringList grants;
            for (const char *key :
                 {"UserService", "NewUser", "ModifyUserinfo", "AccountClosing", "CedingAccount",
                  "ReceptSvr", "SelfDefine", "ReIssue", "UserQuery", "STBCheck"})
                grants << QStringLiteral("[%1] = 1").arg(QString::fromLatin1(key));
            // Sets the listed rights on the power row of the newest operator with that name. If no
            // such power row exists, the update changes nothing.
            session.execute(QStringLiteral("update power set ") + grants.join(u',') +
                                QStringLiteral(" where operid = (select max(operatorid) from "
                                               "operator where operatorname = @name)"),
                            {{QStringLiteral("@name"), Value::text(chinese(name))}});
        }
    });
}

} // namespace

void DemoData::load(tsql::SqlSession &session, SqliteConnection &connection,
                    const InitOptions &options) {
    loadReferenceTables(session, options);
    // Operator names are drawn from this list for every subscriber row, receipt and log line. The
    // administrator's name is trimmed first.
    const QStringList operators = {options.adminName.trimmed(), chinese("张敏"), chinese("李强")};
    Sequence seq;
    // One timestamp serves as "now" for the whole load, so every date is checked against the same
    // moment.
    Writer writer(connection, SqlDateTime::now());
    // The triggers are dropped for the bulk write, and both exit paths re-create them.
    connection.exec(Schema::dropSqliteTriggersSql());
    connection.setBulkLoad(true);
    connection.beginWrite();
    try {
        for (int i = 0; i < options.demoSubscribers; ++i) {
            // Only the first DetailedSubscribers rows get history, receipts and log lines; later
            // rows consume fewer draws.
            const bool detailed = i < DetailedSubscribers;
            // Card numbers are consecutive from 10001.
            Subscriber s = makeSubscriber(seq, 10001 + i, writer.now(), operators);
            QString name = s.name;
            if (detailed) {
                writer.history(s, QStringLiteral("开户"), s.openday, s.name);
                writer.log(s.cardno, s.openday, QStringLiteral("开户"), s.operatorName);
                chargeServices(seq, writer, s);
            }
            payViewingTime(seq, writer, s, detailed);
            // Transfers hit detailed subscribers 7, 96, 185 and so on, thirty days after opening
            // and only when that day has already passed. The log line still names the old holder;
            // the history row and the subscriber row carry the new one.
            if (detailed && i % 89 == 7) {
                // A transfer to a new holder.
                const QString newHolder = personName(seq);
                const SqlDateTime when = s.openday.addDays(30);
                if (when < writer.now()) {
                    writer.log(s.cardno, when,
                               QStringLiteral("过户:从%1过户到%2").arg(s.name, newHolder),
                               s.operatorName);
                    s.name = newHolder;
                    s.linkman = newHolder;
                    writer.history(s, QStringLiteral("过户"), when, newHolder);
                    name = newHolder;
                }
            }
            if (detailed && i % 97 == 13) {
                // A closed account: its history keeps the holder, the row reads 已退户.
                writer.history(s, QStringLiteral("退户"), writer.now().addDays(-2), s.name);
                s.name = QStringLiteral("已退户");
            }
            // Written last, so the row carries the final end dates, stopped days and holder.
            writer.subscriber(s);
        }
        writer.finishReceiptNumbers();
        // The class end counts are recomputed from the rows just written, inside the same
        // transaction.
        Schema::rebuildClassEndCounts(connection);
        connection.commit();
    } catch (...) {
        // Undoes the whole subscriber load and restores the connection's normal mode and triggers
        // before rethrowing.
        connection.rollback();
        connection.setBulkLoad(false);
        connection.exec(Schema::createSqliteTriggersSql());
        throw;
    }
    connection.setBulkLoad(false);
    connection.exec(Schema::createSqliteTriggersSql());
}

} // namespace tvk::server
