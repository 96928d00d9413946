// The query's keys, the cone and the brightest stars in it.

#include "cone_query.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>

namespace catalogue {

namespace {
constexpr int kMaxRecords = 9999; // what the answer's 4-column number holds

// "h m s" / "[sign]d m s": up to three parts, each after exactly one blank
// ("+" in the URL), so that an empty part keeps its place: " 0 2" is 0 h 0 m
// 2 s and "- 30 0" is -0 30 0. An empty or missing part counts as 0; blanks
// after the third part are ignored. The sign is read from the text, so
// "-0 30 0" is negative.
std::optional<double> sexagesimal(const QString &text, bool allowSign)
{
    // An empty value fails, unlike an empty part, so "ra=" is refused rather than read as 0.
    if (text.isEmpty())
        return std::nullopt;
    // Splitting on each single blank keeps empty parts in their places: "1  2" gives "1", "", "2",
    // read as 1 h 0 m 2 s.
    QStringList parts = text.split(u' ');
    while (parts.size() > 3 && parts.last().isEmpty())
        parts.removeLast();
    if (parts.size() > 3)
        return std::nullopt;
    double sign = 1;
    // A sign is taken only from the first part. "-+30+0", once "+" is a blank, gives "-", "30",
    // "0": sign -1, an empty first part, so -0.5 degrees.
    if (allowSign && (parts[0].startsWith(u'-') || parts[0].startsWith(u'+'))) {
        sign = parts[0].startsWith(u'-') ? -1 : 1;
        parts[0].remove(0, 1);
    }
    double value = 0;
    double unit = 1;
    for (const QString &part : parts) {
        double number = 0;
        if (!part.isEmpty()) {
            // A sign anywhere else, or on the first part of ra (where no sign is taken), refuses
            // the whole value.
            if (part.startsWith(u'-') || part.startsWith(u'+'))
                return std::nullopt;
            const std::optional<double> n = cNumber(part);
            if (!n)
                return std::nullopt;
            number = *n;
        }
        // Each part is worth a sixtieth of the one before: "1 34 50" is 1 + 34/60 + 50/3600 =
        // 1.58056.
        value += number / unit;
        unit *= 60;
    }
    return sign * value;
}
} // namespace

std::optional<ConeQuery> parseConeQuery(const QByteArray &query, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<ConeQuery> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // First occurrence of each key; "+" is a blank, then %XX escapes.
    std::map<QByteArray, QString> values;
    for (const QByteArray &pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        value.replace('+', ' ');
        // emplace leaves an existing key alone, so a repeated key keeps its first value. A pair
        // without "=" is kept with an empty value.
        values.emplace(QByteArray::fromPercentEncoding(key), QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    auto has = [&](const char *key) { return values.count(key) > 0; };
    // A key that is absent passes. Only a key that is present is compared, so the map gains no
    // entry here.
    auto fixed = [&](const char *key, const char *expected) { return !has(key) || values[key] == QLatin1String(expected); };
    if (!fixed("catalogue", "usnoa"))
        return fail(QStringLiteral("unknown catalogue"));
    if (!fixed("sort", "mr"))
        return fail(QStringLiteral("only sort=mr is served"));
    if (!fixed("format", "2"))
        return fail(QStringLiteral("only format=2 is served"));
    for (const char *key : {"ra", "dec", "radmax", "magfaint"})
        if (!has(key))
            return fail(QStringLiteral("missing key %1").arg(QLatin1String(key)));

    ConeQuery q;
    const std::optional<double> raHours = sexagesimal(values["ra"], false);
    // ra carries no sign, so only the upper end needs checking. Exactly 24 h is refused.
    if (!raHours || *raHours >= 24)
        return fail(QStringLiteral("malformed ra \"%1\"").arg(values["ra"]));
    // Fifteen degrees per hour: 1.58056 h becomes 23.708 degrees.
    q.raDeg = *raHours * 15;
    const std::optional<double> dec = sexagesimal(values["dec"], true);
    if (!dec || std::fabs(*dec) > 90)
        return fail(QStringLiteral("malformed dec \"%1\"").arg(values["dec"]));
    q.decDeg = *dec;
    const std::optional<double> radius = cNumber(values["radmax"]);
    if (!radius || *radius < 0)
        return fail(QStringLiteral("malformed radmax \"%1\"").arg(values["radmax"]));
    q.radiusArcmin = *radius;
    // The program always puts a point after the magnitude it was given.
    QString faint = values["magfaint"];
    // Only one trailing point is dropped: "13." becomes "13" and "13.5." becomes "13.5".
    if (faint.endsWith(u'.'))
        faint.chop(1);
    const std::optional<double> magFaint = cNumber(faint);
    if (!magFaint)
        return fail(QStringLiteral("malformed magfaint \"%1\"").arg(values["magfaint"]));
    q.magFaint = *magFaint;
    // An empty magbright keeps the default bright limit of 0.
    if (has("magbright") && !values["magbright"].isEmpty()) {
        const std::optional<double> magBright = cNumber(values["magbright"]);
        if (!magBright)
            return fail(QStringLiteral("malformed magbright \"%1\"").arg(values["magbright"]));
        q.magBright = *magBright;
    }
    if (has("nout")) {
        bool ok = false;
        // nout=0 is accepted and yields an answer with no stars.
        q.maxStars = values["nout"].toInt(&ok);
        if (!ok || q.maxStars < 0)
            return fail(QStringLiteral("malformed nout \"%1\"").arg(values["nout"]));
    }
    return q;
}

double angularDistanceDeg(double ra1Deg, double dec1Deg, double ra2Deg, double dec2Deg)
{
    // Haversine: exact on the sphere and well-conditioned for small fields.
    constexpr double rad = M_PI / 180;
    const double sinDec = std::sin((dec2Deg - dec1Deg) * rad / 2);
    const double sinRa = std::sin((ra2Deg - ra1Deg) * rad / 2);
    const double h = sinDec * sinDec + std::cos(dec1Deg * rad) * std::cos(dec2Deg * rad) * sinRa * sinRa;
    // Rounding can push sqrt(h) just past 1 near opposite points, which would make asin return
    // NaN.
    return 2 * std::asin(std::min(1.0, std::sqrt(h))) / rad;
}

// nout=20000 is clamped to a limit of 9999. A negative nout gives 0.
ConeSelection::ConeSelection(const ConeQuery &query)
    : raDeg_(query.raDeg), decDeg_(query.decDeg), radiusDeg_(query.radiusArcmin / 60), bright_(query.magBright),
      faint_(query.magFaint), brightFloat_(float(query.magBright)), faintFloat_(float(query.magFaint)),
      limit_(size_t(std::clamp(query.maxStars, 0, kMaxRecords)))
{
}

void ConeSelection::offerInRange(double raDeg, double decDeg, double magnitude, size_t place)
{
    if (angularDistanceDeg(raDeg_, decDeg_, raDeg, decDeg) > radiusDeg_)
        return;
    // Pairs compare magnitude first, then place. Among equal magnitudes the later place therefore
    // ranks as fainter and is the first one dropped, so ties keep the earlier places.
    const std::pair candidate{magnitude, place};
    if (heap_.size() < limit_) {
        heap_.push_back(candidate);
        std::push_heap(heap_.begin(), heap_.end());
    } else if (limit_ > 0 && candidate < heap_.front()) {
        std::pop_heap(heap_.begin(), heap_.end());
        heap_.back() = candidate;
        std::push_heap(heap_.begin(), heap_.end());
    }
}

std::vector<size_t> ConeSelection::places() const
{
    std::vector<std::pair<double, size_t>> sorted = heap_;
    // Ascending order puts the brightest first, with equal magnitudes in place order.
    std::sort(sorted.begin(), sorted.end());
    std::vector<size_t> kept;
    kept.reserve(sorted.size());
    for (const auto &entry : sorted)
        kept.push_back(entry.second);
    return kept;
}

std::vector<Star> selectStars(const std::vector<Star> &stars, const ConeQuery &query)
{
    ConeSelection selection(query);
    // The index into the list serves as the place, so ties keep the list's order.
    for (size_t i = 0; i < stars.size(); ++i)
        selection.offer(stars[i].raDeg, stars[i].decDeg, stars[i].magnitude, i);
    std::vector<Star> chosen;
    for (const size_t i : selection.places())
        chosen.push_back(stars[i]);
    return chosen;
}

double raNear(double raDeg, double centreDeg)
{
    // Counts the whole turns from centre - 180. With ra 350 and centre 10, (350 + 170) / 360 is
    // 1.44, which floors to 1 and gives -10.
    const double turns = std::floor((raDeg - (centreDeg - 180)) / 360);
    // When no turn is needed the value is returned as given, untouched by arithmetic.
    return turns == 0 ? raDeg : raDeg - turns * 360;
}

} // namespace catalogue
