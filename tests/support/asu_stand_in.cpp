#include "support/asu_stand_in.h"

#include "cone_query.h"
#include "star_list.h"
#include "support/catalogue_fixture.h"

#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace testing {

namespace {
// Shared by the table, the VizieR error and the cut body, so each reply starts like a real
// server's.
const QByteArray kPreamble = "#\n#   VizieR Astronomical Server (a test's stand-in)\n#\n#Coosys\tJ2000:\teq_FK5 J2000\n";

QString param(const httplib::Request &request, const char *key)
{
    return QString::fromStdString(request.get_param_value(key));
}

// Unparseable or absent text gives -1; a missing -c.rm then makes the radius -1/60 degree, which
// no star is within.
double number(const QString &text)
{
    return catalogue::cNumber(text).value_or(-1);
}
} // namespace

AsuStandIn::AsuStandIn(std::vector<AsuStar> stars, Kind kind) : stars_(std::move(stars)), kind_(kind)
{
    bypassProxyForLoopback();
    server_.Get("/viz-bin/asu-tsv", [this](const httplib::Request &request, httplib::Response &response) {
        {
            const std::lock_guard lock(mutex_);
            targets_ << QByteArray::fromStdString(request.target);
        }
        answer(request, response);
    });
    // The bound port is known before listening starts, so url() is valid as soon as the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        qFatal("the ASU stand-in cannot listen on 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waiting here means a request sent right after construction is not refused.
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

AsuStandIn::~AsuStandIn()
{
    stop();
}

void AsuStandIn::stop()
{
    // Set before server_.stop() so the Stalls provider's wait loop ends and the join below can
    // return.
    stopping_ = true;
    // After the first join the thread is no longer joinable, so the destructor's call after an
    // explicit stop() does nothing more.
    if (thread_.joinable()) {
        server_.stop();
        thread_.join();
    }
}

QString AsuStandIn::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/viz-bin/asu-tsv").arg(port_);
}

QList<QByteArray> AsuStandIn::targets() const
{
    const std::lock_guard lock(mutex_);
    return targets_;
}

QString AsuStandIn::refusedUrl()
{
    return QStringLiteral("http://") + unusedLocalHost() + QStringLiteral("/viz-bin/asu-tsv");
}

// RA is zero-padded to 10 characters with 6 decimals, 5.5 giving 005.500000; Dec gets its sign,
// then 9 characters, -1.25 giving -01.250000.
QByteArray AsuStandIn::table(const QString &idColumn, const QString &magColumn, const std::vector<AsuStar> &rows)
{
    QByteArray text = kPreamble;
    for (const QString &column : {QStringLiteral("_RAJ2000"), QStringLiteral("_DEJ2000"), idColumn, magColumn})
        text += "#Column\t" + column.toUtf8() + "\t(a10)\ta column\n";
    text += "_RAJ2000\t_DEJ2000\t" + idColumn.toUtf8() + '\t' + magColumn.toUtf8() + "\n";
    text += "deg\tdeg\t\tmag\n----------\t----------\t-------------\t-----\n";
    for (const AsuStar &s : rows)
        text += QStringLiteral("%1\t%2%3\t%4\t%5\n")
                    .arg(s.raDeg, 10, 'f', 6, QLatin1Char('0'))
                    .arg(s.decDeg < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                    .arg(std::fabs(s.decDeg), 9, 'f', 6, QLatin1Char('0'))
                    .arg(s.id)
                    .arg(s.magnitude, 5, 'f', 2)
                    .toUtf8();
    return text;
}

void AsuStandIn::answer(const httplib::Request &request, httplib::Response &response)
{
    switch (kind_) {
    case Kind::HttpError:
        response.status = 500;
        response.set_content("<html>Internal error</html>", "text/html");
        return;
    case Kind::VizierError:
        response.set_content(kPreamble.toStdString() + "#****\tError: -source=I/999/xyz: no such catalogue\n",
                             "text/tab-separated-values");
        return;
    case Kind::CutBody:
        // Announces 4000 bytes but writes only the preamble at offset 0; the next call returns
        // false, so the body ends short.
        response.set_content_provider(4000, "text/tab-separated-values", [](size_t offset, size_t, httplib::DataSink &sink) {
            // Returning false drops the connection.
            return offset == 0 && sink.write(kPreamble.constData(), size_t(kPreamble.size()));
        });
        return;
    case Kind::Stalls:
        // Sends "#\n", then holds the connection open without data until stop() or until the
        // client goes away.
        response.set_chunked_content_provider("text/tab-separated-values", [this](size_t offset, httplib::DataSink &sink) {
            if (offset == 0)
                return sink.write("#\n", 2);
            while (!stopping_ && sink.is_writable())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return false;
        });
        return;
    case Kind::Answers:
    case Kind::Oversized:
        break;
    }

    // The cone, the magnitude range on the sorted column, brightest first.
    const QStringList centre = param(request, "-c").split(u' ');
    const double ra = number(centre.value(0)), dec = number(centre.value(1));
    const double radiusDeg = number(param(request, "-c.rm")) / 60;
    const QString magColumn = param(request, "-sort");
    // The range sits in a parameter named after the sort column, as bright..faint.
    const QStringList range = param(request, magColumn.toUtf8().constData()).split(QStringLiteral(".."));
    const double bright = number(range.value(0)), faint = number(range.value(1));
    std::vector<AsuStar> rows;
    for (const AsuStar &s : stars_)
        if (s.magnitude >= bright && s.magnitude <= faint &&
            catalogue::angularDistanceDeg(ra, dec, s.raDeg, s.decDeg) <= radiusDeg)
            rows.push_back(s);
    // Stable, so stars of equal magnitude keep their order in stars_.
    std::stable_sort(rows.begin(), rows.end(), [](const AsuStar &a, const AsuStar &b) { return a.magnitude < b.magnitude; });
    // A missing, unreadable or negative -out.max gives 0, and so an empty table.
    const size_t most = size_t(std::max(0, param(request, "-out.max").toInt()));
    if (rows.size() > most)
        rows.resize(most);
    const QStringList out = param(request, "-out").split(u',');
    QByteArray body = table(out.value(0), out.value(1), rows);
    // Pads the reply with 64 KiB of comment characters ahead of the table.
    if (kind_ == Kind::Oversized)
        body.prepend(QByteArray(64 * 1024, '#'));
    response.set_content(body.toStdString(), "text/tab-separated-values");
}

} // namespace testing
