// Lot matching: every liquidation is covered first in, first out from the purchases, cut
// into pieces priced to the cent, and each piece goes to the short-term or the long-term
// table by its holding period, counted across the years with the dates' parts. The tables
// are in gain_tables.h.
#pragma once

#include <vector>

#include "engine/gain_tables.h"
#include "engine/transaction_lists.h"
#include "engine/uncovered_sale.h"

namespace lotwright {

// Gives the sales that the purchases did not cover whole, in sale order, each with the
// shares left out of the tables. Fails with "Overflow" when a cost or proceeds product, a
// remaining amount or a gain leaves the range of a double.
std::vector<UncoveredSale> match_lots(TransactionLists& lists, TermTable& short_term,
                                      TermTable& long_term);

}  // namespace lotwright
