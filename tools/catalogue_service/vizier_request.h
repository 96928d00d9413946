#pragma once
// Asking the VizieR ASU server for a cone of one catalogue: the catalogues
// the service knows, the request URL, and the transfer (libcurl).
//
// The request for a query of 20' round 23.708333 +22.019722, magnitudes 0 to
// 13, nout 5000, of USNO-A2.0:
//
//   ASU-URL?-source=I/252/out&-c=23.708333%20%2B22.019722&-c.rm=20
//       &Rmag=0..13&-sort=Rmag&-out=USNO-A2.0,Rmag&-out.add=_RAJ,_DEJ
//       &-oc.form=dec&-out.max=5001
//
// The centre is in decimal degrees (6 decimals, the declination with its
// sign), the radius in arc-minutes. Positions come back as VizieR computes
// them for equinox and epoch J2000 (_RAJ2000, _DEJ2000: proper motions
// applied), in decimal degrees. Values are percent-encoded as ASU asks (the
// blank as %20, "+" as %2B). -out.max asks one row more than the query can
// list (nout, at most 9999): an answer with more rows than that was cut
// short by VizieR and is not the whole cone.

#include "cone_query.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>

namespace catalogue {

struct VizierCatalogue {
    QString key;       // as --online-catalogue names it: "usnoa"
    QString name;      // "USNO-A2.0"
    QString source;    // VizieR's table: "I/252/out"
    QString idColumn;  // the catalogue's own identifier: "USNO-A2.0"
    QString magColumn; // the magnitude asked, sorted and served: "Rmag"
    // The identifier served for the catalogue's own one ("U" and at most 13
    // more characters, the same for a star in every answer); empty when the
    // text is no identifier of this catalogue.
    QString (*starId)(const QString &own);
};

// The catalogues, by key: "usnoa" (USNO-A2.0, R magnitude), "ucac4" (UCAC4,
// its own f.mag) and "gaia" (Gaia DR3, G magnitude). Nothing for another key.
const VizierCatalogue *vizierCatalogue(const QString &key);
QStringList vizierCatalogueKeys();

// The most stars the answer to `query` lists: nout, at most 9999.
int answerRows(const ConeQuery &query);

// The URL asking `asuUrl` (the ASU-TSV address, e.g.
// "https://vizier.cds.unistra.fr/viz-bin/asu-tsv") for the query's cone.
QByteArray vizierRequestUrl(const QString &asuUrl, const VizierCatalogue &catalogue, const ConeQuery &query);

struct TransferLimits {
    int connectMs = 5000;
    int totalMs = 30000; // the whole answer
    qint64 maxBytes = 16 * 1024 * 1024; // 9999 rows take well under 1 MB
};

// The body of a successful answer, or why there is none, in a few words
// ("HTTP status 500", "timed out after 30 s", ...).
struct Fetched {
    QByteArray body;
    QString failure;
    bool ok() const { return failure.isEmpty(); }
};

// GETs `url` on the calling thread: proxy from the environment, certificates
// verified, redirections followed. Setting `cancelled` ends it soon, as a
// failure.
Fetched fetchAsu(const QByteArray &url, const TransferLimits &limits, const std::atomic<bool> &cancelled);

} // namespace catalogue
