#pragma once
// VizieR's answers kept in a folder, one file each, to answer later queries
// without the network. A file says first what it covers, then lists the
// stars as a star list (star_list.h), so that it can also be given
// to --stars:
//
//   # Sidelune kept answer 1
//   # catalogue usnoa
//   # centre 23.708333 22.019722      degrees
//   # radius 20                        arc-minutes
//   # magnitudes 0 13                  the range asked
//   # complete yes                     no: VizieR cut it at -out.max
//   # stars 2
//   U1125-00123456 23.700123 22.012345 12.3
//   U1125-00123499 23.712 22.0301 12.9
//
// Files are written whole (a temporary file, then renamed). Opening the
// folder reads only what each file covers; the stars are read when a query
// needs them, and the most recently used answers stay in memory. A file
// that is not a kept answer, or a damaged one, is named and left out, never
// deleted. Safe to use from several threads; no lock is held while a file
// is read or written.

#include "cone_query.h"
#include "star_list.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

namespace catalogue {

// What a kept answer covers.
struct KeptCone {
    QString catalogue; // the key of vizier_request.h: "usnoa"
    double raDeg = 0;
    double decDeg = 0;
    double radiusArcmin = 0;
    double magBright = 0;
    double magFaint = 0;
    bool complete = false;
    // Whether every star `query` asks for lies in this answer: same
    // catalogue, complete, the query's cone inside this one, its magnitude
    // range inside this one.
    bool covers(const QString &catalogue, const ConeQuery &query) const;
};

class AnswerCache {
public:
    // The folder is read by open().
    explicit AnswerCache(QString folder);

    // Reads what each file of the folder covers. What the user should know
    // (each file left out and why, the count) is added to `said`.
    void open(QStringList *said);
    const QString &folder() const { return folder_; }
    size_t size() const;

    // The stars of a kept answer that covers the query, or nothing. `file`
    // names the answer used; `problem` says why a covering file could not be
    // read (it is then left out).
    std::shared_ptr<const std::vector<Star>> starsCovering(const QString &catalogue, const ConeQuery &query,
                                                           QString *file, QString *problem);

    // Writes an answer and serves it from now on; false, with the reason,
    // when it could not be written.
    bool keep(const KeptCone &cone, const std::vector<Star> &stars, QString *why);

    // The most answers whose stars stay in memory.
    static constexpr size_t kAnswersInMemory = 32;

private:
    struct Entry {
        KeptCone cone;
        QString path;
        std::shared_ptr<const std::vector<Star>> stars; // when in memory
        unsigned long long lastUse = 0;
    };
    void remember(const std::shared_ptr<Entry> &entry, std::shared_ptr<const std::vector<Star>> stars);

    QString folder_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    unsigned long long uses_ = 0;
};

} // namespace catalogue
