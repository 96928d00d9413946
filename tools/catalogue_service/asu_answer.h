#pragma once
// VizieR's answer to the request of vizier_request.h: ASU tab-separated
// values. '#' lines (VizieR's description of the query and its columns, and
// its own errors), a row of column names, a row of units, a row of dashes,
// then one row per star:
//
//   #Title: The Full USNO-A2.0 Catalogue
//   _RAJ2000	_DEJ2000	USNO-A2.0	Rmag
//   deg	deg		mag
//   ----------	----------	-------------	----
//   023.700123	+22.012345	1125-00123456	12.3
//
// The columns are found by name: _RAJ2000 and _DEJ2000 (decimal degrees),
// and the catalogue's identifier and magnitude. A row without a position or
// a magnitude is left out. An answer of '#' lines only is no answer: VizieR
// reports its errors that way ("#****", or the word "error", quoted as the
// reason), and may send it for a cone without a star too.

#include "star_list.h"
#include "vizier_request.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace catalogue {

struct AsuAnswer {
    std::vector<Star> stars; // in the answer's order
    int rows = 0;            // data rows, those left out included
};

// The stars of an answer of `catalogue`; nothing, with the reason in `why`
// (one line), when the text is no such answer: VizieR's error, another
// page, a column missing, a value that is no number or a row cut short.
std::optional<AsuAnswer> parseAsuAnswer(const QByteArray &body, const VizierCatalogue &catalogue, QString *why);

} // namespace catalogue
