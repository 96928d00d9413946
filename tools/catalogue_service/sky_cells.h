#pragma once
// Where a star list's stars lie, so that it answers only the queries centred
// among them: one stray row, or a short list strewn over the sky, must not
// take fields away from the whole sky.
//
// The sky is cut into cells on a series of grids whose sides double from 1'
// up to 8192' (about 137 degrees), and a last level that is the whole sky as
// one cell. On a grid of side s, the bands of declination are s high from
// the south pole; each band is cut in right ascension into as many equal
// cells as fit a side of about s along the band's edge nearest the equator
// (one at least, so a band at a pole is a few cells round it). A query is
// looked up on the grid of the smallest side not less than its radius: the
// list answers it when the cell holding the query's centre holds one of the
// list's stars.

#include "cone_query.h"
#include "star_list.h"

#include <array>
#include <cstdint>
#include <vector>

namespace catalogue {

class SkyCells {
public:
    SkyCells() = default;
    explicit SkyCells(const std::vector<Star> &stars);

    // Whether the cell of the query's size round its centre holds a star.
    bool holds(const ConeQuery &query) const;

    // The grid a query of this radius is looked up on: 0 for 1', up to
    // kLevels - 1 for the whole sky.
    static int levelFor(double radiusArcmin);
    // The cell of a position on a grid; positions in one cell share it.
    static uint64_t cellOf(int level, double raDeg, double decDeg);
    static constexpr int kLevels = 15;

private:
    std::array<std::vector<uint64_t>, kLevels> occupied_; // sorted cells per grid
};

} // namespace catalogue
