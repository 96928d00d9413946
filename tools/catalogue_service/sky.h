#pragma once
// Where the answers come from: the star lists, the online sky and the whole
// sky, and the opening of what the service is given.

#include "cone_query.h"
#include "star_list.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace catalogue {

class SkyIndex;
class OnlineSky;

// Where a list's stars lie, for the service's log: their mean direction and
// the distance to the farthest of them (180 for stars all round the sky).
// A list without stars has a radius of -1.
struct Area {
    double raDeg = 0;
    double decDeg = 0;
    double radiusDeg = -1;
};
Area areaOf(const std::vector<Star> &stars);

// Where the answers come from. Each star list answers the queries centred
// where its stars are, in a cell of about the query's size that holds one of
// them (sky_cells.h; the first such list, in the order they were added); the
// online sky (online_sky.h), when there is one, every other query it can; the
// whole sky (sky_index.h) all the rest. Without a whole sky, the first list
// answers them, as a lone list always has. Whatever answers, right ascension
// runs on continuously round the query's centre: each star's is brought
// within 180 degrees of it (so it may be below 0 or 360 and beyond), and a
// field across 0h keeps its neighbours.
class Sky {
public:
    static Sky ofList(std::vector<Star> stars);
    // `name` says which list answered, in the service's log.
    void addList(std::vector<Star> stars, const QString &name = QString());
    void setWholeSky(std::shared_ptr<const SkyIndex> index);
    bool hasWholeSky() const { return wholeSky_ != nullptr; }
    void setOnline(std::shared_ptr<OnlineSky> online);
    // The answer to a query; `source`, when given, says where it came from
    // ("the star list NAME", "VizieR (USNO-A2.0)", "the whole sky (VizieR
    // failed: ...)").
    std::vector<Star> select(const ConeQuery &query, QString *source = nullptr) const;

private:
    struct List;
    std::vector<Star> answerFrom(const ConeQuery &query, QString *source) const;
    std::vector<std::shared_ptr<const List>> lists_;
    std::shared_ptr<const SkyIndex> wholeSky_;
    std::shared_ptr<OnlineSky> online_;
};

// What the service serves: the star lists and extracts of `starPaths`, and
// the whole sky from `indexPaths`, or when none is given from the index files
// of `indexFolder`. What the user should know (a file left out and why, what
// the whole sky holds) is added to `said`; a list or an index file that cannot
// be used is left out. Nothing when there is nothing to serve: no usable list
// and no usable index file.
std::optional<Sky> openSky(const QStringList &starPaths, QStringList indexPaths, const QString &indexFolder,
                           QStringList *said);

} // namespace catalogue
