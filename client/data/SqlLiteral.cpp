#include "SqlLiteral.h"

#include <limits>

namespace tvk::client::SqlLiteral {

namespace {

QString &shortDateFormatSetting() {
    static QString format = QStringLiteral("yyyy-MM-dd");
    return format;
}

bool isAsciiDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Reads between 1 and maxDigits ASCII digits at position; nullopt when there are none.
std::optional<int> readNumber(QStringView text, qsizetype &position, int maxDigits) {
    int value = 0;
    int digits = 0;
    while (digits < maxDigits && position < text.size() && isAsciiDigit(text[position])) {
        value = value * 10 + (text[position].unicode() - '0');
        ++position;
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return value;
}

// A two-digit year belongs to this century, as the counter's dates always do.
int fullYear(int year, qsizetype digits) {
    return digits <= 2 ? 2000 + year : year;
}

} // namespace

QString text(const QString &value) {
    QString quoted = value;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

std::optional<QString> integer(const QString &typed) {
    const QStringView digits = QStringView(typed).trimmed();
    qsizetype position = 0;
    const bool negative = digits.startsWith(u'-');
    if (negative || digits.startsWith(u'+'))
        position = 1;
    if (position >= digits.size())
        return std::nullopt;
    // Accumulated as a negative number so that the most negative integer fits too.
    qint64 value = 0;
    for (; position < digits.size(); ++position) {
        if (!isAsciiDigit(digits[position]))
            return std::nullopt;
        const int digit = digits[position].unicode() - '0';
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_sub_overflow(value, digit, &value))
            return std::nullopt;
    }
    if (!negative) {
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return QString::number(value);
}

QString integer(qint64 value) {
    return QString::number(value);
}

std::optional<QString> money(const QString &typed) {
    const std::optional<Money> amount = Money::parse(typed);
    if (!amount)
        return std::nullopt;
    return money(*amount);
}

QString money(Money value) {
    return value.toString();
}

QString date(SqlDateTime value) {
    return u'\'' + dateToStr(value) + u'\'';
}

QString dateTime(SqlDateTime value) {
    return u'\'' + value.format(QString(shortDateFormat() + QStringLiteral(" hh:mm:ss.zzz"))) +
           u'\'';
}

QString shortDateFormat() {
    return shortDateFormatSetting();
}

void setShortDateFormat(const QString &format) {
    shortDateFormatSetting() = format;
}

QString dateToStr(SqlDateTime value) {
    return value.format(shortDateFormat());
}

// Reads the text along the short date format: runs of y, M and d take up to as many digits as
// the run allows (one or two for M and d, so "2005-6-8" is read as well as "2005-06-08"); any
// other character of the format must appear as it stands.
std::optional<SqlDateTime> strToDate(const QString &typed) {
    const QString format = shortDateFormat();
    const QStringView text = QStringView(typed).trimmed();
    int year = 0, month = 0, day = 0;
    qsizetype at = 0;
    qsizetype f = 0;
    while (f < format.size()) {
        const QChar letter = format[f];
        qsizetype run = 1;
        while (f + run < format.size() && format[f + run] == letter)
            ++run;
        f += run;
        if (letter == u'y' || letter == u'M' || letter == u'd') {
            const qsizetype start = at;
            const int maxDigits = letter == u'y' ? (run <= 2 ? 2 : 4) : 2;
            const std::optional<int> number = readNumber(text, at, maxDigits);
            if (!number)
                return std::nullopt;
            if (letter == u'y')
                year = fullYear(*number, at - start);
            else if (letter == u'M')
                month = *number;
            else
                day = *number;
            continue;
        }
        for (qsizetype k = 0; k < run; ++k, ++at)
            if (at >= text.size() || text[at] != letter)
                return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    return SqlDateTime::fromParts(year, month, day);
}

} // namespace tvk::client::SqlLiteral
