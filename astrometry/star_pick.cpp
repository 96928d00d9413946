/*
 * Snaps a pointer to the brightest nearby patch. snapToStar calls patchScore on each of the 49
 * candidate centres around the pointer, and each call sums 49 reader values, so one pick makes
 * 2401 pixel reads. Nothing is cached between calls.
 */
#include "astrometry/star_pick.h"

namespace astrometry::starpick {

double patchScore(const PixelReader &pixel, int cx, int cy)
{
    double sum = 0;
    for (int i = -kPatchRadius; i <= kPatchRadius; ++i)
        for (int j = -kPatchRadius; j <= kPatchRadius; ++j)
            sum += pixel(cx + i, cy + j);
    return sum;
}

Pick snapToStar(int pointerX, int pointerY, const PixelReader &pixel)
{
    Pick best{pointerX, pointerY, 0, false};
    for (int cx = pointerX - kSearchRadius; cx <= pointerX + kSearchRadius; ++cx) {
        for (int cy = pointerY - kSearchRadius; cy <= pointerY + kSearchRadius; ++cy) {
            const double score = patchScore(pixel, cx, cy);
            // The strict comparison against a start of 0 means a patch must sum above 0 to move
            // the pick.
            if (best.score < score)
                best = {cx, cy, score, true};
        }
    }
    return best;
}

} // namespace astrometry::starpick
