/*
 * Computes the classic calibration's coefficients and field of view from the dialog's typed texts,
 * and formats the result message. Every arithmetic step goes through checked, divide, multiply,
 * subtract or squareRoot, so that any zero divisor, infinity or NaN becomes a Failure rather than
 * a coefficient. computeClassicCoefficients turns two reference offsets into squared angles and
 * solves the squared coefficients by Cramer's rule. computeFieldOfView is independent of it, and
 * classicCalibrationMessage only joins texts the caller supplies.
 */
#include "astrometry/classic_calibration.h"

#include "platform/failure.h"
#include "platform/numbers.h"

#include <cmath>

namespace astrometry {

namespace {
// Each operation is checked: a user's zero or absurd input must give a clear
// failure, never an infinite or undefined coefficient in the main window.
double checked(double value)
{
    if (!std::isfinite(value))
        throw Failure(FailureCode::Overflow);
    return value;
}

double divide(double numerator, double denominator)
{
    if (denominator == 0.0)
        throw Failure(FailureCode::DivisionByZero);
    return checked(numerator / denominator);
}

double multiply(double a, double b) { return checked(a * b); }
double subtract(double a, double b) { return checked(a - b); }

double squareRoot(double value)
{
    const double root = std::pow(value, 0.5);
    // std::pow gives NaN for a negative value, such as a negative squared coefficient; that is
    // reported as Overflow.
    if (std::isnan(root))
        throw Failure(FailureCode::Overflow);
    return checked(root);
}
} // namespace

ClassicCoefficients computeClassicCoefficients(const ClassicCalibrationInput &input,
                                               std::optional<double> fieldCentreDecDeg)
{
    // 90000 + 230400 = 320400 and 360000 + 10000 = 370000 squared pixels for the offsets (300,
    // 480) and (600, 100).
    const double refDist1 = 300.0 * 300.0 + 480.0 * 480.0;
    const double refDist2 = 600.0 * 600.0 + 100.0 * 100.0;

    struct Offset {
        double pixels;
        const QString &pixelCount;
        const QString &sizeMm;
    };
    // Entries 0 and 2 are the X parts of the two offsets, 1 and 3 their Y parts; each is paired
    // with the pixel count and size of its axis.
    const Offset offsets[4] = {{300, input.pixelsX, input.ccdWidthMm},
                               {480, input.pixelsY, input.ccdHeightMm},
                               {600, input.pixelsX, input.ccdWidthMm},
                               {100, input.pixelsY, input.ccdHeightMm}};
    double angDist2[4];
    for (int k = 0; k < 4; ++k) {
        // Reading order: the millimetres, then the focal length, then the
        // pixels. The boxes are typed: a comma is a decimal point in each.
        const double w = typedLeadingNumber(offsets[k].sizeMm);
        const double f = typedLocaleNumber(input.focalLengthMm);
        const double n = typedLocaleNumber(offsets[k].pixelCount);
        // The angle in degrees covered by the offset; keep this order of operations.
        double a = divide(offsets[k].pixels, f);
        a = multiply(a, kArcminPerRadian);
        a = divide(a, n);
        a = divide(a, 60.0);
        a = multiply(a, w);
        // Example: f = 1000, n = 1000, w = 10 give 300 / 1000 * 3438 / 1000 / 60 * 10 = 0.1719
        // degrees for offset 0.
        angDist2[k] = multiply(a, a);
    }

    const double a0 = angDist2[0], a1 = angDist2[1], a2 = angDist2[2], a3 = angDist2[3];
    // A zero CCD size zeroes both angles of one axis, so this determinant is 0 and divide throws
    // DivisionByZero.
    const double determinant = subtract(multiply(a3, a0), multiply(a1, a2));
    // Cramer's rule on refDist1 = coefRa2 a0 + coefDec2 a1 and refDist2 = coefRa2 a2 + coefDec2
    // a3.
    const double coefRa2 = divide(subtract(multiply(a3, refDist1), multiply(a1, refDist2)), determinant);
    const double coefDec2 = divide(subtract(multiply(a0, refDist2), multiply(refDist1, a2)), determinant);
    double corrAsd = squareRoot(coefRa2);
    // Example: a declination of 60 degrees multiplies Corr Asd by cos 60 degrees, about 0.5; at or
    // beyond a pole it is left as the per-degree scale.
    if (fieldCentreDecDeg && std::fabs(*fieldCentreDecDeg) < 90.0)
        corrAsd = multiply(corrAsd, std::cos(*fieldCentreDecDeg * M_PI / 180.0));
    return {corrAsd, squareRoot(coefDec2)};
}

FieldOfView computeFieldOfView(const ClassicCalibrationInput &input)
{
    const double focal = typedLeadingNumber(input.focalLengthMm);
    // Arc-minutes per millimetre of the focal plane: f = 1000 gives 3.438, so a 10 mm width covers
    // 34.38'.
    const double perMm = divide(kArcminPerRadian, focal);
    return {multiply(perMm, typedLeadingNumber(input.ccdWidthMm)),
            multiply(perMm, typedLeadingNumber(input.ccdHeightMm))};
}

QString classicCalibrationMessage(const QString &words, const QString &corrAsdText,
                                  const QString &corrDecText, const FieldOfView &fov)
{
    return words + QStringLiteral(": CX = ") + corrAsdText + QStringLiteral(" et CY = ") + corrDecText
           + QChar(u'\r') + QStringLiteral("CCD size: ") + CStr(fov.xArcmin) + QStringLiteral("' x ")
           + CStr(fov.yArcmin) + QStringLiteral("'");
}

} // namespace astrometry
