// The VizieR catalogues, the ASU request and its transfer.

#include "vizier_request.h"

#include "platform/transfer/curl_body.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace catalogue {

namespace {
constexpr int kMaxAnswerRows = 9999; // what the answer's number column holds
const char kAgent[] = "Sidelune-catalogue-service";

// USNO-A2.0 numbers its stars "zzzz-nnnnnnnn" (zone, number): served behind
// "U", as "U1200-00012345".
QString usnoId(const QString &own)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{8}$"));
    return form.match(own).hasMatch() ? QStringLiteral("U") + own : QString();
}

// UCAC4 numbers its stars "zzz-nnnnnn": served as "UC4-zzz-nnnnnn".
QString ucacId(const QString &own)
{
    static const QRegularExpression form(QStringLiteral("^\\d{3}-\\d{6}$"));
    return form.match(own).hasMatch() ? QStringLiteral("UC4-") + own : QString();
}

// Gaia's source_id has up to 19 digits: served as "U" and the number in 13
// base-36 digits (36^13 > 2^64), so every star keeps its own.
QString gaiaId(const QString &own)
{
    bool ok = false;
    quint64 number = own.toULongLong(&ok);
    if (!ok || own.startsWith(u'+'))
        return {};
    QString digits(13, u'0');
    for (int k = 12; k >= 0 && number > 0; --k, number /= 36)
        digits[k] = QLatin1Char("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[number % 36]);
    return QStringLiteral("U") + digits;
}

// UCAC4's f.mag, its own fit magnitude (579-642 nm, between V and R), is
// given for nearly every star, where the APASS magnitudes beside it stop
// near magnitude 16: the nearest to the R magnitudes the program expects.
const VizierCatalogue kCatalogues[] = {
    {QStringLiteral("usnoa"), QStringLiteral("USNO-A2.0"), QStringLiteral("I/252/out"), QStringLiteral("USNO-A2.0"),
     QStringLiteral("Rmag"), usnoId},
    {QStringLiteral("ucac4"), QStringLiteral("UCAC4"), QStringLiteral("I/322A/out"), QStringLiteral("UCAC4"),
     QStringLiteral("f.mag"), ucacId},
    {QStringLiteral("gaia"), QStringLiteral("Gaia DR3"), QStringLiteral("I/355/gaiadr3"), QStringLiteral("Source"),
     QStringLiteral("Gmag"), gaiaId},
};

QString decimal(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QByteArray encoded(const QString &value)
{
    // ASU's special characters (blank, quotes, + * < > & #) and every other
    // one outside the plain set go as %XX.
    return value.toUtf8().toPercentEncoding("/,");
}

QString failureOf(CURLcode code, const CurlBody &body, const TransferLimits &limits, const QByteArray &url, CURL *h)
{
    if (body.cancelled())
        return QStringLiteral("cancelled, the service is stopping");
    if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return QStringLiteral("answer larger than %1 bytes").arg(limits.maxBytes);
    const QString host = QUrl::fromEncoded(url).host();
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("cannot find %1").arg(host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("cannot connect to %1").arg(host);
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t connectedAfter = 0;
        curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connectedAfter);
        if (connectedAfter == 0)
            return QStringLiteral("no connection to %1 within %2 s").arg(host).arg(limits.connectMs / 1000.0);
        return QStringLiteral("no whole answer within %1 s").arg(limits.totalMs / 1000.0);
    }
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("answer cut short");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("certificate of %1 not accepted").arg(host);
    default:
        return QString::fromUtf8(curl_easy_strerror(code));
    }
}

} // namespace

const VizierCatalogue *vizierCatalogue(const QString &key)
{
    for (const VizierCatalogue &c : kCatalogues)
        if (c.key == key)
            return &c;
    return nullptr;
}

QStringList vizierCatalogueKeys()
{
    QStringList keys;
    for (const VizierCatalogue &c : kCatalogues)
        keys << c.key;
    return keys;
}

int answerRows(const ConeQuery &query)
{
    return std::clamp(query.maxStars, 0, kMaxAnswerRows);
}

QByteArray vizierRequestUrl(const QString &asuUrl, const VizierCatalogue &catalogue, const ConeQuery &query)
{
    QString ra = QString::number(query.raDeg, 'f', 6);
    if (ra == QStringLiteral("360.000000"))
        ra = QStringLiteral("0.000000");
    const QString dec = (query.decDeg < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                        QString::number(std::fabs(query.decDeg), 'f', 6);
    const QString range = decimal(query.magBright) + QStringLiteral("..") + decimal(query.magFaint);
    const std::pair<QString, QString> keys[] = {
        {QStringLiteral("-source"), catalogue.source},
        {QStringLiteral("-c"), ra + u' ' + dec},
        {QStringLiteral("-c.rm"), decimal(query.radiusArcmin)},
        {catalogue.magColumn, range},
        {QStringLiteral("-sort"), catalogue.magColumn},
        {QStringLiteral("-out"), catalogue.idColumn + u',' + catalogue.magColumn},
        {QStringLiteral("-out.add"), QStringLiteral("_RAJ,_DEJ")},
        {QStringLiteral("-oc.form"), QStringLiteral("dec")},
        {QStringLiteral("-out.max"), QString::number(answerRows(query) + 1)},
    };
    QByteArray url = asuUrl.toUtf8();
    char joiner = url.contains('?') ? '&' : '?';
    for (const auto &[key, value] : keys) {
        url += joiner + encoded(key) + '=' + encoded(value);
        joiner = '&';
    }
    return url;
}

Fetched fetchAsu(const QByteArray &url, const TransferLimits &limits, const std::atomic<bool> &cancelled)
{
    const CurlHandle curl = newCurlHandle();
    if (!curl)
        return {{}, QStringLiteral("no transfer could be started")};
    CurlBody body(limits.maxBytes, cancelled);
    CURL *h = curl.get();
    body.attachTo(h);
    // Proxy settings come from the environment, as libcurl reads them by
    // default; certificates are verified against the system's authorities.
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_USERAGENT, kAgent);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(limits.totalMs));
    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK)
        return {{}, failureOf(code, body, limits, url, h)};
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return {{}, QStringLiteral("HTTP status %1").arg(status)};
    return {std::move(body.bytes), {}};
}

} // namespace catalogue
