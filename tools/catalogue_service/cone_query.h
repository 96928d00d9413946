#pragma once
// The program's one query, and the stars that answer it:
//
//   GET /skycat/servers/usnoa_res?catalogue=usnoa&epoch=2000.0&chart=0
//       &ra=1+34+50&dec=-22+01+11&object=&radmax=20&magbright=0&magfaint=13.
//       &format=2&sort=mr&nout=5000
//
// ra is hours, minutes, seconds and dec degrees, minutes, seconds with an
// optional sign, each part after one blank ("+" in the URL); an empty or
// missing part counts as 0 in its own place ("-+30+0" is -0 30 0). radmax
// is in arc-minutes. magfaint may end in a point ("13." or "13.5.").
// catalogue, sort and format, when given, must be
// "usnoa", "mr" and "2"; epoch, chart and object are not used.
//
// The answer holds the stars within radmax of the centre (true angular
// distance) with magbright <= magnitude <= magfaint, brightest first (ties
// keep the list's order), at most nout of them (and never more than 9999, the
// most the number column of the answer page holds, answer_page.h).

#include "star_list.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace catalogue {

// What a query asks for.
struct ConeQuery {
    double raDeg = 0;
    double decDeg = 0;
    double radiusArcmin = 0;
    double magBright = 0;
    double magFaint = 0;
    int maxStars = 5000;
};

// Parses the query part of a request target (after the '?'). On a malformed
// query returns nothing and, when `error` is given, says why.
std::optional<ConeQuery> parseConeQuery(const QByteArray &query, QString *error = nullptr);

// Great-circle distance between two positions, degrees.
double angularDistanceDeg(double ra1Deg, double dec1Deg, double ra2Deg, double dec2Deg);

// The stars that answer one query, offered one at a time with their place
// in the caller's own order: those within its cone and between its two
// magnitude limits (both included), the brightest of them, at most maxStars
// (and never more than 9999). It holds no more than that many at any time,
// however many are offered. Equal magnitudes keep the order of the places.
class ConeSelection {
public:
    explicit ConeSelection(const ConeQuery &query);
    // A list's magnitudes are compared as they are given.
    void offer(double raDeg, double decDeg, double magnitude, size_t place)
    {
        if (magnitude >= bright_ && magnitude <= faint_)
            offerInRange(raDeg, decDeg, magnitude, place);
    }
    // The whole sky's are floats: the limits are brought to that precision,
    // so that a star of 12.100 is in at a limit of 12.1.
    void offer(double raDeg, double decDeg, float magnitude, size_t place)
    {
        if (magnitude >= brightFloat_ && magnitude <= faintFloat_)
            offerInRange(raDeg, decDeg, magnitude, place);
    }
    // The places kept, brightest first.
    std::vector<size_t> places() const;

private:
    void offerInRange(double raDeg, double decDeg, double magnitude, size_t place);

    double raDeg_, decDeg_, radiusDeg_, bright_, faint_;
    float brightFloat_, faintFloat_;
    size_t limit_;
    std::vector<std::pair<double, size_t>> heap_; // the faintest on top
};

// The stars that answer the query, brightest first (ties in the list's order).
std::vector<Star> selectStars(const std::vector<Star> &stars, const ConeQuery &query);

// A right ascension brought within 180 degrees of `centreDeg`, in
// [centre - 180, centre + 180), by whole turns; unchanged when it lies there.
double raNear(double raDeg, double centreDeg);

} // namespace catalogue
