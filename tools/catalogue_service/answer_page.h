#pragma once
// The answer to the program's query (cone_query.h). It is an HTML page whose
// header line ends in "</b>" directly followed by one 66-character record per
// star:
//
//   columns  1-4   running number, right-aligned
//            6-19  identifier, padded with blanks
//           21-29  right ascension, degrees, 5 decimals, continuous round
//                  the query's centre (-0.10000 or 360.25000 for a field
//                  across 0h; 4 decimals from -100 down)
//           31-39  declination, degrees with its sign, 5 decimals
//           41-44  magnitude, 1 decimal
//           45-65  blanks
//           66     line feed
//
// A malformed query gets HTTP 400 and a page with no records.

#include "sky.h"
#include "star_list.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace catalogue {

// One record of the answer (65 characters and a line feed); `number` from 1.
// A right ascension of -100 or less (a field of several degrees round 0h)
// takes 4 decimals, to keep its 9 columns.
QByteArray formatRecord(int number, const Star &star);
// The answer page listing `stars` in order.
QByteArray answerPage(const std::vector<Star> &stars);

struct Answer {
    int status = 200;
    QByteArray body;
    QString source; // where the stars came from; empty for a refused query
};

// The answer to one request target ("/skycat/servers/usnoa_res?...").
Answer answerTarget(const Sky &sky, const QByteArray &target);
Answer answerTarget(const std::vector<Star> &stars, const QByteArray &target);

} // namespace catalogue
