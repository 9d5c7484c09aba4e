/*
 * Formats Money, double and qint64 values through a numeric pattern split into sections. The
 * constructor cuts the pattern at unquoted semicolons and counts the digit places in each part.
 * Each format overload only supplies a callback that writes the magnitude with a requested number
 * of decimals. apply picks the positive, negative or zero section by sign and by whether that text
 * is all zeros. render then walks the chosen pattern, placing the digits kept by integerDigits and
 * fractionDigits among the literal text.
 */
#include "NumberFormat.h"

#include <QStringList>
#include <cmath>

namespace tvk::client {

namespace {

bool isQuote(QChar c) {
    return c == u'\'' || c == u'"';
}

bool isDigitPlace(QChar c) {
    return c == u'0' || c == u'#';
}

// Splits at ";" outside quoted text.
QStringList splitSections(const QString &format) {
    // Starts with one empty section, so text before the first semicolon has a place to go and an
    // empty format still yields one section.
    QStringList sections{QString()};
    QChar quote;
    for (QChar c : format) {
        if (quote.isNull() && c == u';') {
            sections << QString();
            continue;
        }
        // Only the quote that opened a run closes it, so a double quote inside single quotes stays
        // literal; quotes stay in the section text for parseSection and render.
        if (isQuote(c))
            quote = quote.isNull() ? c : (quote == c ? QChar() : quote);
        sections.last() += c;
    }
    return sections;
}

bool isAllZeros(const QString &fixed) {
    for (QChar c : fixed)
        if (c != u'0' && c != u'.')
            return false;
    return true;
}

} // namespace

NumberFormat::NumberFormat(const QString &format) {
    const QStringList sections = splitSections(format);
    for (const QString &section : sections)
        m_sections.push_back(parseSection(section));
    // An empty negative or zero section means: as the positive one.
    for (std::size_t i = 1; i < m_sections.size(); ++i)
        if (m_sections[i].pattern.isEmpty())
            m_sections[i] = m_sections[0];
    // The empty sections are filled first, then every section past the third is dropped.
    m_sections.resize(std::min<std::size_t>(m_sections.size(), 3));
}

NumberFormat::Section NumberFormat::parseSection(const QString &pattern) {
    Section section;
    section.pattern = pattern;
    bool afterPoint = false;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            section.thousands = true;
        } else if (isDigitPlace(c)) {
            if (afterPoint) {
                ++section.decimals;
                // requiredDecimals becomes the position of the last '0', so in "0.0#0" the '#'
                // between zeros is required too: decimals 3, requiredDecimals 3.
                if (c == u'0')
                    section.requiredDecimals = section.decimals;
            } else {
                ++section.integerPlaces;
                if (c == u'0')
                    ++section.requiredIntegers;
            }
        }
    }
    return section;
}

QString NumberFormat::format(Money value) const {
    return apply(value.units() < 0, [value](int decimals) {
        const Money magnitude = value.units() < 0 ? -value : value;
        // Money is asked for at most four decimals; any further places the pattern asks for are
        // padded with zeros.
        QString fixed = magnitude.toFixed(std::min(decimals, 4));
        if (decimals > 4)
            fixed += QString(decimals - 4, u'0');
        return fixed;
    });
}

QString NumberFormat::format(double value) const {
    if (!std::isfinite(value))
        return QString::number(value);
    // -0.0 has its sign bit set but is not counted as negative, so it never takes the negative
    // section or a minus.
    return apply(std::signbit(value) && value != 0.0, [value](int decimals) {
        return QString::number(std::fabs(value), 'f', decimals);
    });
}

QString NumberFormat::format(qint64 value) const {
    return apply(value < 0, [value](int decimals) {
        // The magnitude as unsigned, so that the most negative integer has one too.
        const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
        QString fixed = QString::number(magnitude);
        if (decimals > 0)
            fixed += u'.' + QString(decimals, u'0');
        return fixed;
    });
}

// The section chosen by sign sets the decimals of the first fixed text; when that is all zeros the
// value is fixed again at the zero section's decimals and rendered without sign. E.g. -0.004 with
// "0.00;(0.00);'nil'" gives "0.00" from the negative section, so the zero section renders "nil".
QString NumberFormat::apply(bool negative, const FixedDigits &fixedDigits) const {
    const bool ownNegativeSection = m_sections.size() >= 2;
    const Section &chosen = negative && ownNegativeSection ? m_sections[1] : m_sections[0];
    const QString fixed = fixedDigits(chosen.decimals);
    if (isAllZeros(fixed)) {
        const Section &zero = m_sections.size() == 3 ? m_sections[2] : m_sections[0];
        return render(zero, fixedDigits(zero.decimals));
    }
    const QString text = render(chosen, fixed);
    // Only a value without its own negative section gets the '-' prefix: -1234.5 with "#,##0.00"
    // renders "1,234.50" and becomes "-1,234.50".
    return negative && !ownNegativeSection ? u'-' + text : text;
}

// Walks the pattern: literal text where it stands, the integer digits from the first digit
// place before the point (those beyond the places go at the first place), the fraction at
// the places after the point.
QString NumberFormat::render(const Section &section, const QString &fixed) {
    const QString integer = integerDigits(section, fixed);
    const QString fraction = fractionDigits(section, fixed);
    // Integer places left of the digits: they show nothing.
    const qsizetype emptyPlaces = std::max<qsizetype>(0, section.integerPlaces - integer.size());
    QString out;
    qsizetype integerPlace = 0;
    qsizetype integerAt = 0;
    qsizetype fractionPlace = 0;
    bool afterPoint = false;
    QChar quote;
    // Writes the next integer digit, then a comma when thousands is on and a positive multiple of
    // three digits remains: 1234567 gets commas after the 1 and the 4.
    const auto emitIntegerDigit = [&] {
        out += integer[integerAt++];
        const qsizetype remaining = integer.size() - integerAt;
        if (section.thousands && remaining > 0 && remaining % 3 == 0)
            out += u',';
    };
    for (QChar c : section.pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            // The point appears only when fraction digits remain, so "#.##" on 5.00 gives "5", not
            // "5.".
            if (!fraction.isEmpty())
                out += u'.';
        } else if (c == u',') {
            // Thousands separators go between the digits, not where the comma stands.
        } else if (isDigitPlace(c) && !afterPoint) {
            // At the first integer place every digit beyond the pattern's integer places is
            // written at once: "0" on 1234 still shows all four digits.
            if (integerPlace == 0)
                while (integer.size() - integerAt > section.integerPlaces)
                    emitIntegerDigit();
            // Places left of the digits stay blank: "#,##0" on 5 has emptyPlaces 3, so only the
            // fourth place writes the 5.
            if (integerPlace >= emptyPlaces)
                emitIntegerDigit();
            ++integerPlace;
        } else if (isDigitPlace(c)) {
            if (fractionPlace < fraction.size())
                out += fraction[fractionPlace];
            ++fractionPlace;
        } else {
            out += c;
        }
    }
    // A format without integer places still shows the integer part.
    while (integerAt < integer.size())
        emitIntegerDigit();
    return out;
}

// The integer digits to show: leading zeros dropped down to the required places.
QString NumberFormat::integerDigits(const Section &section, const QString &fixed) {
    // Leading zeros are dropped, then padded back to the required count: "0012.30" with
    // requiredIntegers 3 gives "012"; "0.5" with none required gives an empty string.
    const qsizetype point = fixed.indexOf(u'.');
    QString digits = point < 0 ? fixed : fixed.left(point);
    qsizetype leadingZeros = 0;
    while (leadingZeros < digits.size() && digits[leadingZeros] == u'0')
        ++leadingZeros;
    digits = digits.mid(leadingZeros);
    if (digits.size() < section.requiredIntegers)
        digits = QString(section.requiredIntegers - digits.size(), u'0') + digits;
    return digits;
}

// The fraction digits to show: trailing zeros dropped down to the required places.
QString NumberFormat::fractionDigits(const Section &section, const QString &fixed) {
    const qsizetype point = fixed.indexOf(u'.');
    QString digits = point < 0 ? QString() : fixed.mid(point + 1);
    // "1.500" with requiredDecimals 1 becomes "5"; inner zeros stay, so "1.050" with none required
    // becomes "05".
    while (digits.size() > section.requiredDecimals && digits.endsWith(u'0'))
        digits.chop(1);
    return digits;
}

} // namespace tvk::client
