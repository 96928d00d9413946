// The cells of the sky that hold a list's stars.

#include "sky_cells.h"

#include <algorithm>
#include <cmath>

namespace catalogue {

namespace {
// The last level, 14, where the whole sky is one cell (cellOf gives 0).
constexpr int kWholeSky = SkyCells::kLevels - 1;
constexpr double kRad = M_PI / 180;

// Level 0 is 1/60 degree (1'); level 13 is 8192/60, about 136.5 degrees.
double sideDeg(int level)
{
    return std::ldexp(1.0, level) / 60;
}
} // namespace

// Each level keeps the sorted, unique cells of the stars. For the whole-sky level that is cell 0
// alone, or nothing when there are no stars.
SkyCells::SkyCells(const std::vector<Star> &stars)
{
    for (int level = 0; level < kLevels; ++level) {
        std::vector<uint64_t> &cells = occupied_[size_t(level)];
        cells.reserve(level == kWholeSky ? 1 : stars.size());
        for (const Star &s : stars)
            cells.push_back(cellOf(level, s.raDeg, s.decDeg));
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        cells.shrink_to_fit();
    }
}

bool SkyCells::holds(const ConeQuery &query) const
{
    const int level = levelFor(query.radiusArcmin);
    const std::vector<uint64_t> &cells = occupied_[size_t(level)];
    // A binary search works because the constructor sorted each level's cells.
    return std::binary_search(cells.begin(), cells.end(), cellOf(level, query.raDeg, query.decDeg));
}

// Returns the smallest level whose side 2^level arcmin is at least the radius. A radius of 5'
// gives level 3 (8'), a radius of 0 gives level 0, and a radius over 4096' gives the whole sky.
int SkyCells::levelFor(double radiusArcmin)
{
    for (int level = 0; level < kWholeSky; ++level)
        if (std::ldexp(1.0, level) >= radiusArcmin)
            return level;
    return kWholeSky;
}

uint64_t SkyCells::cellOf(int level, double raDeg, double decDeg)
{
    if (level >= kWholeSky)
        return 0;
    const double side = sideDeg(level);
    // Example at level 13 (side about 136.5): there are 2 bands. Band 0 spans -90..46.5 and
    // crosses the equator, so it has floor(360/136.5) = 2 cells. Band 1 reaches the pole and its
    // nearest edge is at 46.5, so floor(1.8) gives 1 cell.
    const int bands = int(std::ceil(180 / side));
    const int band = std::clamp(int(std::floor((std::clamp(decDeg, -90.0, 90.0) + 90) / side)), 0, bands - 1);
    const double south = -90 + band * side, north = std::min(90.0, south + side);
    const double nearestEquator = south <= 0 && north >= 0 ? 0 : std::min(std::fabs(south), std::fabs(north));
    const int raCells = std::max(1, int(std::floor(360 * std::cos(nearestEquator * kRad) / side)));
    // fmod keeps the sign, so -10 becomes 350 and 370 becomes 10.
    double ra = std::fmod(raDeg, 360.0);
    if (ra < 0)
        ra += 360;
    // The clamp guards against rounding that would give raCells itself.
    const int raCell = std::clamp(int(std::floor(ra / 360 * raCells)), 0, raCells - 1);
    // The band goes in the high 32 bits and the RA cell in the low bits, so the key is unique on
    // each level.
    return uint64_t(band) << 32 | uint64_t(raCell);
}

} // namespace catalogue
