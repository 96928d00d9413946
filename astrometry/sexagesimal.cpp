#include "astrometry/sexagesimal.h"

#include "platform/numbers.h"

#include <cmath>
#include <limits>

namespace astrometry {

namespace {
// The parts as the texts show them: seconds rounded to two decimals, then to
// a whole number; 60 seconds carried into the minutes, 60 minutes into the
// whole part. `v` is not negative.
struct ShownParts {
    double whole, minutes, seconds;
};

ShownParts shownParts(double v)
{
    ShownParts p;
    p.whole = std::floor(v);
    const double r = (v - p.whole) * 60.0;
    p.minutes = std::floor(r);
    const double s = (r - p.minutes) * 60.0;
    p.seconds = roundHalfEven(roundHalfEvenTo(s, 2));
    if (p.seconds >= 60.0) {
        p.seconds -= 60.0;
        p.minutes += 1.0;
    }
    if (p.minutes >= 60.0) {
        p.minutes -= 60.0;
        p.whole += 1.0;
    }
    return p;
}

QString joined(bool negative, const ShownParts &p, const QString &unit)
{
    QString text;
    if (negative)
        text += u'-';
    // The whole part may exceed 16 bits only for a broken plate model: it is
    // written as it is.
    text += QString::number(p.whole, 'f', 0);
    text += unit;
    text += QString::number(int(p.minutes));
    text += u'\'';
    text += QString::number(int(p.seconds));
    text += QStringLiteral("''");
    return text;
}

// Hours brought into [0, 24); -0 becomes 0.
double withinOneDay(double hours)
{
    double h = std::fmod(hours, 24.0);
    if (h < 0)
        h += 24.0;
    return h + 0.0;
}
} // namespace

QString FormatSexagesimal(double value, const QString &unit)
{
    // No position (a broken plate model): say so rather than print parts.
    if (!std::isfinite(value))
        return CStr(value);
    return joined(value < 0, shownParts(value < 0 ? -value : value), unit);
}

QString FormatRightAscension(double hours)
{
    if (!std::isfinite(hours))
        return CStr(hours);
    ShownParts p = shownParts(withinOneDay(hours));
    if (p.whole >= 24.0)
        p.whole -= 24.0;
    return joined(false, p, QStringLiteral("h"));
}

void SplitSexagesimal(double value, int &whole, int &minutes, double &seconds)
{
    const double v = value < 0 ? -value : value;
    // Beyond the range of the whole part (or no number at all) there are no
    // parts to give: the seconds say it is not a position.
    if (!(v < 2147483648.0)) {
        whole = 0;
        minutes = 0;
        seconds = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    double w = std::floor(v);
    const double r = (v - w) * 60.0;
    const double m = std::floor(r);
    const double s = roundHalfEvenTo((r - m) * 60.0, 4);
    if (value < 0)
        w = -w;
    whole = int(w);
    minutes = int(m);
    seconds = s;
}

void SplitRightAscension(double hours, int &whole, int &minutes, double &seconds)
{
    if (!std::isfinite(hours)) {
        SplitSexagesimal(hours, whole, minutes, seconds);
        return;
    }
    int w = 0, m = 0;
    double s = 0;
    SplitSexagesimal(withinOneDay(hours), w, m, s);
    if (s >= 60.0) {
        s -= 60.0;
        ++m;
    }
    if (m >= 60) {
        m -= 60;
        ++w;
    }
    whole = w >= 24 ? w - 24 : w;
    minutes = m;
    seconds = s;
}

} // namespace astrometry
