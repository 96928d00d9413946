// The star lists, the online sky and the whole sky, each for its queries.

#include "sky.h"
#include "online_sky.h"
#include "sky_cells.h"
#include "sky_index.h"
#include "star_extract.h"

#include <algorithm>
#include <cmath>

namespace catalogue {

namespace {
constexpr double kRad = M_PI / 180;

// A list's stars in one line of the log: how many, round where, how far.
QString describeList(const std::vector<Star> &stars)
{
    // An empty list has radius -1 and prints "-1.00". The Dec sign is written separately so that
    // -0.5 shows as "-0.500".
    const Area area = areaOf(stars);
    return QStringLiteral("%1 %2 round RA %3 Dec %4%5, the farthest %6 deg away; it answers the queries centred "
                          "where its stars are")
        .arg(stars.size())
        .arg(stars.size() == 1 ? QStringLiteral("star") : QStringLiteral("stars"))
        .arg(area.raDeg, 0, 'f', 3)
        .arg(area.decDeg < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(std::fabs(area.decDeg), 0, 'f', 3)
        .arg(area.radiusDeg, 0, 'f', 2);
}
} // namespace

// The mean direction is the sum of unit vectors, not an average of coordinates. Stars at RA 359
// and 1 on the equator sum towards RA 0 with a radius of 1 degree, where averaging RA would give
// 180.
Area areaOf(const std::vector<Star> &stars)
{
    double sum[3] = {0, 0, 0};
    for (const Star &s : stars) {
        sum[0] += std::cos(s.decDeg * kRad) * std::cos(s.raDeg * kRad);
        sum[1] += std::cos(s.decDeg * kRad) * std::sin(s.raDeg * kRad);
        sum[2] += std::sin(s.decDeg * kRad);
    }
    Area area;
    if (stars.empty())
        return area;
    const double norm = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    // A sum close to zero means the directions cancel. The threshold grows with the star count,
    // and RA and Dec stay 0 in that case.
    if (norm < 1e-9 * double(stars.size())) {
        area.radiusDeg = 180; // stars all round the sky
        return area;
    }
    area.raDeg = std::atan2(sum[1], sum[0]) / kRad;
    // atan2 gives -180..180, so RA is moved into 0..360.
    if (area.raDeg < 0)
        area.raDeg += 360;
    // The clamp keeps rounding from pushing asin's argument just past plus or minus 1.
    area.decDeg = std::asin(std::clamp(sum[2] / norm, -1.0, 1.0)) / kRad;
    area.radiusDeg = 0;
    for (const Star &s : stars)
        area.radiusDeg = std::max(area.radiusDeg, angularDistanceDeg(area.raDeg, area.decDeg, s.raDeg, s.decDeg));
    return area;
}

// A list holds its stars and the cells built from those same stars, so `holds` and `selectStars`
// see one set.
struct Sky::List {
    std::vector<Star> stars;
    SkyCells cells;
    QString name;
};

Sky Sky::ofList(std::vector<Star> stars)
{
    Sky sky;
    sky.addList(std::move(stars));
    return sky;
}

void Sky::addList(std::vector<Star> stars, const QString &name)
{
    auto list = std::make_shared<List>();
    // Cells are built before `stars` is moved into the list.
    list->cells = SkyCells(stars);
    list->stars = std::move(stars);
    list->name = name;
    // Lists are stored behind shared pointers to const, so copies of a Sky share them unchanged.
    lists_.push_back(std::move(list));
}

void Sky::setWholeSky(std::shared_ptr<const SkyIndex> index)
{
    wholeSky_ = std::move(index);
}

// raNear brings each RA within 180 degrees of the query's centre. With a centre at RA 359, a star
// at RA 1 becomes 361.
std::vector<Star> Sky::select(const ConeQuery &query, QString *source) const
{
    QString from;
    std::vector<Star> stars = answerFrom(query, &from);
    for (Star &s : stars)
        s.raDeg = raNear(s.raDeg, query.raDeg);
    if (source)
        *source = from;
    return stars;
}

// Sources are tried in order: the first list whose cells hold the query, then the online sky, then
// the whole sky, then the first list even if it does not hold the query, and finally nothing.
std::vector<Star> Sky::answerFrom(const ConeQuery &query, QString *source) const
{
    QString offline; // why VizieR did not answer, when it was to be asked
    // The lambda reads `offline` by reference. In the first loop it is still empty; in the
    // fallback after the online sky, it carries VizieR's reason.
    const auto fromList = [&](const List &list) {
        *source = list.name.isEmpty() ? QStringLiteral("a star list") : QStringLiteral("the star list %1").arg(list.name);
        *source += offline;
        return selectStars(list.stars, query);
    };
    for (const std::shared_ptr<const List> &list : lists_)
        if (list->cells.holds(query))
            return fromList(*list);
    if (online_) {
        QString unavailable;
        if (std::optional<std::vector<Star>> stars = online_->select(query, source, &unavailable))
            return std::move(*stars);
        // An empty `unavailable` means VizieR was not to be asked, so no note is added.
        if (!unavailable.isEmpty())
            offline = QStringLiteral(" (%1)").arg(unavailable);
    }
    if (wholeSky_) {
        *source = QStringLiteral("the whole sky") + offline;
        return wholeSky_->select(query);
    }
    if (!lists_.empty())
        return fromList(*lists_.front());
    *source = QStringLiteral("nothing") + offline;
    return {};
}

void Sky::setOnline(std::shared_ptr<OnlineSky> online)
{
    online_ = std::move(online);
}

std::optional<Sky> openSky(const QStringList &starPaths, QStringList indexPaths, const QString &indexFolder,
                           QStringList *said)
{
    // A list that cannot be used is named and left out, like a damaged index
    // file: one bad extract among the user's must not leave every field
    // without an answer.
    Sky sky;
    // Counted here because Sky offers no count of its lists, and the final check needs to know
    // whether any list was usable.
    int lists = 0;
    for (const QString &path : starPaths) {
        try {
            std::vector<Star> stars = loadListOrExtract(path);
            *said << QStringLiteral("%1: %2").arg(path, describeList(stars));
            sky.addList(std::move(stars), path);
            ++lists;
        } catch (const StarListError &e) {
            *said << QString::fromUtf8(e.what()) + QStringLiteral(" (left out)");
        }
    }
    if (indexPaths.isEmpty()) {
        // filesIn returns the names sorted, so file numbers in SkyIndex::load follow name order.
        indexPaths = SkyIndex::filesIn(indexFolder);
        if (indexPaths.isEmpty())
            *said << QStringLiteral("no whole-sky catalogue in %1 (no index-tycho2-*.fits there)").arg(indexFolder);
    }
    if (!indexPaths.isEmpty()) {
        QStringList problems;
        auto index = std::make_shared<SkyIndex>(SkyIndex::load(indexPaths, &problems));
        *said << problems;
        // The index can be empty even with paths given, for example when every file was left out.
        if (index->size() > 0) {
            *said << QStringLiteral("the whole sky: %1 stars from %2 of %3 index files")
                         .arg(index->size()).arg(indexPaths.size() - problems.size()).arg(indexPaths.size());
            sky.setWholeSky(std::move(index));
        } else {
            *said << QStringLiteral("no star in the index files: no whole sky");
        }
    }
    if (lists == 0 && !sky.hasWholeSky()) {
        *said << QStringLiteral("nothing to serve: %1 and no usable index file")
                     .arg(starPaths.isEmpty() ? QStringLiteral("no star list given") : QStringLiteral("no usable star list"));
        return std::nullopt;
    }
    return sky;
}

} // namespace catalogue
