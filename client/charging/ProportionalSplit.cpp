#include "ProportionalSplit.h"

#include "Fen.h"

#include <QtGlobal>
#include <algorithm>
#include <numeric>

namespace tvk::client {

namespace {

using Wide = __int128;

// Division rounding towards minus infinity, so that a negative weight's share is cut down too
// and the left-over fen stay between zero and the number of parts.
Wide floorDivide(Wide numerator, Wide denominator) {
    const Wide quotient = numerator / denominator;
    return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? quotient - 1
                                                                                  : quotient;
}

struct ExactShare {
    std::int64_t fen; // the exact share cut down to the fen
    Wide remainder;   // what was cut off, in units of 1 / (sum of weights) fen
};

} // namespace

std::vector<Money> ProportionalSplit::shares(Money total, const std::vector<Money> &weights) {
    Q_ASSERT(fen::isWhole(total));
    const Wide weightSum = std::accumulate(weights.begin(), weights.end(), Wide(0),
                                           [](Wide sum, Money w) { return sum + w.units(); });
    Q_ASSERT(weightSum > 0);
    const Wide totalFen = total.units() / fen::UnitsPerFen;

    std::vector<ExactShare> exact;
    std::int64_t leftOver = std::int64_t(totalFen);
    for (Money weight : weights) {
        const Wide numerator = totalFen * weight.units();
        const Wide fen = floorDivide(numerator, weightSum);
        exact.push_back({std::int64_t(fen), numerator - fen * weightSum});
        leftOver -= std::int64_t(fen);
    }

    std::vector<std::size_t> byRemainder(weights.size());
    std::iota(byRemainder.begin(), byRemainder.end(), 0);
    std::stable_sort(byRemainder.begin(), byRemainder.end(), [&](std::size_t a, std::size_t b) {
        return exact[a].remainder > exact[b].remainder;
    });
    for (std::int64_t i = 0; i < leftOver; ++i)
        ++exact[byRemainder[std::size_t(i)]].fen;

    std::vector<Money> result;
    result.reserve(exact.size());
    for (const ExactShare &share : exact)
        result.push_back(Money::fromUnits(share.fen * fen::UnitsPerFen));
    return result;
}

} // namespace tvk::client
