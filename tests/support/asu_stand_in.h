#pragma once
// A small VizieR on 127.0.0.1 for the tests: it answers the service's cone
// requests ("/viz-bin/asu-tsv?-source=...&-c=...") from its own stars as the
// ASU documentation says (the cone of -c and -c.rm, the magnitude range of
// the constraint on the -sort column, brightest first, at most -out.max
// rows, the -out columns after _RAJ2000 and _DEJ2000), in the ASU-TSV shape,
// and records each request target. The failing kinds answer as VizieR can
// fail.
//
//   AsuStandIn vizier({{"1200-00012345", 23.7, 22.0, 12.3}});
//   settings.url = vizier.url();
//   ... vizier.targets()            // what the service asked

#include <QByteArray>
#include <QList>
#include <QString>

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace testing {

struct AsuStar {
    QString id; // the catalogue's own identifier: "1200-00012345"
    double raDeg = 0;
    double decDeg = 0;
    double magnitude = 0;
};

class AsuStandIn {
public:
    enum class Kind {
        Answers,      // the ASU-TSV table
        HttpError,    // status 500 with a page
        VizierError,  // status 200, '#' lines reporting an error, no table
        CutBody,      // announces more bytes than it sends, then closes
        Oversized,    // the table after 64 KB of '#' lines
        Stalls,       // a few bytes, then nothing until stopped
    };

    explicit AsuStandIn(std::vector<AsuStar> stars = {}, Kind kind = Kind::Answers);
    ~AsuStandIn();
    AsuStandIn(const AsuStandIn &) = delete;
    AsuStandIn &operator=(const AsuStandIn &) = delete;

    // "http://127.0.0.1:port/viz-bin/asu-tsv"
    QString url() const;
    // The request targets received, oldest first.
    QList<QByteArray> targets() const;
    // Stops answering: later requests find nothing listening.
    void stop();

    // The ASU-TSV table of these rows, as VizieR writes it.
    static QByteArray table(const QString &idColumn, const QString &magColumn, const std::vector<AsuStar> &rows);
    // An address where nothing listens.
    static QString refusedUrl();

private:
    void answer(const httplib::Request &request, httplib::Response &response);

    std::vector<AsuStar> stars_;
    Kind kind_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    mutable std::mutex mutex_;
    QList<QByteArray> targets_;
};

} // namespace testing
