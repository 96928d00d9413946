// catalogue_service --port N [--stars FILE]... [--index FILE]... [--index-dir DIR]
//                   [--bind ADDRESS] [--online URL] [--online-catalogue usnoa|ucac4|gaia]
//                   [--cache DIR]
//
// Answers the program's catalogue query until interrupted: from each star
// list (format in star_list.h) for the queries centred where its
// stars are (sky_cells.h); with --online, every other query from VizieR's ASU
// server at URL (online_sky.h), each usable answer kept in the --cache
// folder for later queries, which it answers without the network (also
// without --online); and from the whole sky (the Tycho-2 index files,
// sky_index.h) for the rest. The index files are those given with --index,
// or else the index-tycho2-*.fits of DIR (by default /usr/share/astrometry).
// Listens on 127.0.0.1 unless told otherwise, and prints every request
// target as it arrives (its control bytes escaped), then what answered it.

#include "catalogue_service.h"
#include "online_sky.h"
#include "sky.h"
#include "vizier_request.h"

#include <QCommandLineParser>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <mutex>

namespace {
const char kDefaultIndexDir[] = "/usr/share/astrometry";
const char kUsage[] = "usage: catalogue_service --port N [--stars FILE]... [--index FILE]... [--index-dir DIR]"
                      " [--bind ADDRESS] [--online URL] [--online-catalogue usnoa|ucac4|gaia] [--cache DIR]";

int usage(const QString &why)
{
    std::fprintf(stderr, "catalogue_service: %s\n%s\n", qPrintable(why), kUsage);
    return 2;
}

// Lines come from the service's threads; each is printed whole.
void say(const QString &text)
{
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::fprintf(stderr, "catalogue_service: %s\n", qPrintable(text));
}
} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption stars(QStringLiteral("stars"), QStringLiteral("a star list or extract"), QStringLiteral("FILE"));
    const QCommandLineOption index(QStringLiteral("index"), QStringLiteral("a whole-sky index file"), QStringLiteral("FILE"));
    const QCommandLineOption indexDir(QStringLiteral("index-dir"), QStringLiteral("the folder of the index files"),
                                      QStringLiteral("DIR"), QString::fromLatin1(kDefaultIndexDir));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("the port to listen on"), QStringLiteral("N"));
    const QCommandLineOption bind(QStringLiteral("bind"), QStringLiteral("the address to listen on"),
                                  QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption online(QStringLiteral("online"), QStringLiteral("VizieR's ASU-TSV address"), QStringLiteral("URL"));
    const QCommandLineOption catalogueOption(QStringLiteral("online-catalogue"), QStringLiteral("the catalogue asked"),
                                             QStringLiteral("NAME"), QStringLiteral("usnoa"));
    const QCommandLineOption cache(QStringLiteral("cache"), QStringLiteral("the folder of the kept answers"), QStringLiteral("DIR"));
    parser.addOptions({stars, index, indexDir, port, bind, online, catalogueOption, cache});
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().front()));
    if (!parser.isSet(port))
        return usage(QStringLiteral("--port is required"));
    bool ok = false;
    const int portNumber = parser.value(port).toInt(&ok);
    if (!ok || portNumber < 0 || portNumber > 65535)
        return usage(QStringLiteral("the port must be a number from 0 to 65535"));
    const QString catalogueKey = parser.value(catalogueOption);
    if (!catalogue::vizierCatalogue(catalogueKey))
        return usage(QStringLiteral("the online catalogue must be one of %1")
                         .arg(catalogue::vizierCatalogueKeys().join(QStringLiteral(", "))));
    const QString onlineUrl = parser.value(online);
    const QUrl asu(onlineUrl, QUrl::StrictMode);
    if (parser.isSet(online) && (!asu.isValid() || (asu.scheme() != u"https" && asu.scheme() != u"http") || asu.host().isEmpty()))
        return usage(QStringLiteral("--online needs an http or https address, such as "
                                    "https://vizier.cds.unistra.fr/viz-bin/asu-tsv"));

    QStringList said;
    std::optional<catalogue::Sky> sky =
        catalogue::openSky(parser.values(stars), parser.values(index), parser.value(indexDir), &said);
    for (const QString &line : said)
        say(line);
    if (!sky)
        return 1;
    std::shared_ptr<catalogue::OnlineSky> onlineSky;
    if (parser.isSet(online) || parser.isSet(cache)) {
        catalogue::OnlineSettings settings;
        settings.url = onlineUrl;
        settings.catalogue = catalogueKey;
        settings.cacheFolder = parser.value(cache);
        onlineSky = std::make_shared<catalogue::OnlineSky>(settings, say);
        if (parser.isSet(online))
            say(QStringLiteral("the fields no star list answers are asked of VizieR at %1 (%2)")
                    .arg(onlineUrl, onlineSky->catalogue().name));
        sky->setOnline(onlineSky);
    }

    // The service's threads inherit this mask, so the signals reach sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    catalogue::Service service(std::move(*sky));
    service.setRequestLogger([](const QByteArray &target) {
        std::printf("%s\n", catalogue::escapeForLog(target).constData());
        std::fflush(stdout);
    });
    service.setAnswerLogger([](const QByteArray &target, const QString &source) {
        if (source.isEmpty())
            return; // refused: its target is printed already
        std::printf("answered from %s: %s\n", qPrintable(source), catalogue::escapeForLog(target).constData());
        std::fflush(stdout);
    });
    const QString address = parser.value(bind);
    if (!service.start(portNumber, address)) {
        std::fprintf(stderr, "catalogue_service: cannot listen on %s:%d\n", qPrintable(address), portNumber);
        return 1;
    }
    std::printf("catalogue_service: listening on http://%s:%d\n", qPrintable(address), service.port());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    // A query waiting for VizieR would hold the stop for up to its timeout.
    if (onlineSky)
        onlineSky->cancel();
    service.stop();
    return 0;
}
