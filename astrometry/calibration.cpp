/*
 * Fits a two-coefficient calibration from three reference stars and turns reference coordinates
 * into degrees. solveCalibration sets each squared pixel distance of the pairs (1,2) and (1,3)
 * equal to kRa and kDec weighting the squared sky differences, and solves the two equations by
 * Cramer's rule. coefficientRoot turns a coefficient into a per-degree scale, and referenceRaDeg
 * and referenceDecDeg give degrees in the form raDeg and decDeg hold.
 */
#include "astrometry/calibration.h"

#include "platform/failure.h"
#include "platform/numbers.h"

#include <cmath>

namespace astrometry {

CalibrationTerms solveCalibration(const ReferenceStars &s)
{
    auto square = [](double v) { return v * v; };
    // Pixel differences are whole 16-bit numbers.
    const double dy12 = CInt(double(s.y[1] - s.y[2])), dx12 = CInt(double(s.x[1] - s.x[2]));
    const double dy13 = CInt(double(s.y[1] - s.y[3])), dx13 = CInt(double(s.x[1] - s.x[3]));
    CalibrationTerms t;
    t.p12 = square(dy12) + square(dx12);
    t.p13 = square(dy13) + square(dx13);
    // Right ascensions the short way round: reference stars either side of
    // 0h are a few arc-minutes apart, not nearly 360 degrees.
    const auto raApart = [](double a, double b) { return std::remainder(a - b, 360.0); };
    // Example: raDeg 359.9 and 0.1 give remainder(359.8, 360) = -0.2, squared 0.04, where the
    // plain difference would give 359.8 squared.
    t.terms = {square(raApart(s.raDeg[1], s.raDeg[2])), square(s.decDeg[1] - s.decDeg[2]),
               square(raApart(s.raDeg[1], s.raDeg[3])), square(s.decDeg[1] - s.decDeg[3])};
    // Determinant of [[terms0, terms1], [terms2, terms3]]; it is 0 when, for example, star 3 lies
    // on the line from star 1 through star 2.
    const double den = t.terms[0] * t.terms[3] - t.terms[2] * t.terms[1];
    if (den == 0.0)
        throw Failure(FailureCode::DivisionByZero);
    // Solves p12 = kRa terms0 + kDec terms1 and p13 = kRa terms2 + kDec terms3.
    t.kRa = (t.p12 * t.terms[3] - t.p13 * t.terms[1]) / den;
    t.kDec = (t.p13 * t.terms[0] - t.p12 * t.terms[2]) / den;
    // A tiny non-zero determinant can still push a quotient to infinity.
    if (!std::isfinite(t.kRa) || !std::isfinite(t.kDec))
        throw Failure(FailureCode::Overflow);
    return t;
}

double coefficientRoot(double k)
{
    if (k < 0)
        throw Failure(FailureCode::InvalidProcedureCall);
    return std::pow(k, 0.5);
}

double referenceRaDeg(double hours, double minutes, double seconds)
{
    // Example: 1h30m0s gives 5400 / 3600 = 1.5 h, / 24 * 360 = 22.5 degrees.
    return (hours * 3600 + minutes * 60 + seconds) / 3600 / 24 * 360;
}

double referenceDecDeg(int sign, double degrees, double minutes, double seconds)
{
    // The sign multiplies the whole value, so sign -1 with 0, 30, 0 gives -0.5 degrees.
    return sign * (degrees * 3600 + minutes * 60 + seconds) / 3600;
}

} // namespace astrometry
