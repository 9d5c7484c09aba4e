#pragma once

#include "Money.h"

#include <vector>

namespace tvk::client {

// Shares a sum of whole fen among parts in proportion to their weights (the monthly fees) so
// that the shares add up to the sum exactly, by the largest remainder: every part first gets
// its exact share cut down to the fen; the fen left over then go one each to the parts whose
// cut-off remainders are largest, the earlier part first on equal remainders. Each share thus
// differs from its exact value by less than one fen.
class ProportionalSplit {
public:
    // total must be whole fen and the weights must add up to more than zero.
    static std::vector<Money> shares(Money total, const std::vector<Money> &weights);
};

} // namespace tvk::client
