// The catalogue service on the whole sky, each measure beside its target: a
// query of 20' and one of 2° at magnitude 13 at centres strewn over the sky
// (answered in-process, page and all), the program's start-up and peak
// memory in a fresh process, until it listens, and in another fresh process
// the memory 16 queries of 180 degrees at once take over HTTP, at their peak
// and 5 s after their answers. On the Tycho-2 index files
// installed under /usr/share/astrometry; nothing is measured without them.
// Then VizieR's kept answers: 1000 of 30' with 1500 stars each in a
// temporary folder, a query of 20' answered from them (read from its file,
// and once in memory), and the program's start-up on that folder.
// Nothing is asserted: a missed target is only reported.
//
//   bench_catalogue_service

#include "answer_cache.h"
#include "answer_page.h"
#include "bench_support.h"
#include "catalogue_service.h"
#include "online_sky.h"
#include "sky.h"
#include "sky_index.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>

namespace {
constexpr double kSmallQueryTargetMs = 20;
constexpr double kWideQueryTargetMs = 100;
constexpr double kStartTargetMs = 2000;
constexpr double kStartMemoryTargetMb = 200;
constexpr double kKeptQueryTargetMs = 20;
constexpr double kKeptStartTargetMs = 2000;
constexpr int kKeptAnswers = 1000;
constexpr int kStarsPerAnswer = 1500;
constexpr int kWideQueries = 16;
constexpr double kWidePeakTargetMb = 300;
constexpr double kWideAfterTargetMb = 100;
const char kIndexFolder[] = "/usr/share/astrometry";

QString ms(double value) { return QString::number(value, 'f', value < 1 ? 3 : 2) + QStringLiteral(" ms"); }

void row(const QString &operation, int runs, const QString &measure, const QString &target, std::optional<bool> met,
         const QString &note = {})
{
    const char *metText = !met ? "-" : *met ? "yes" : "NO";
    std::printf("%-46s %5d %12s %12s %5s  %s\n", qPrintable(operation), runs, qPrintable(measure),
                qPrintable(target.isEmpty() ? QStringLiteral("-") : target), metText, qPrintable(note));
}

QByteArray targetFor(double raDeg, double decDeg, double radiusArcmin)
{
    const double hours = raDeg / 15;
    const int h = int(hours), m = int((hours - h) * 60);
    const double s = ((hours - h) * 60 - m) * 60;
    const double a = std::fabs(decDeg);
    const int d = int(a), dm = int((a - d) * 60);
    const double ds = ((a - d) * 60 - dm) * 60;
    return QStringLiteral("/skycat/servers/usnoa_res?catalogue=usnoa&epoch=2000.0&chart=0&ra=%1+%2+%3&dec=%4%5+%6+%7"
                          "&object=&radmax=%8&magbright=0&magfaint=13.&format=2&sort=mr&nout=5000")
        .arg(h).arg(m).arg(s, 0, 'f', 1).arg(decDeg < 0 ? QStringLiteral("-") : QString()).arg(d).arg(dm)
        .arg(ds, 0, 'f', 0).arg(radiusArcmin)
        .toLatin1();
}

void measureQueries(const catalogue::Sky &sky)
{
    for (const auto &[name, radius, target] :
         {std::tuple{"whole-sky query, 20' to magnitude 13", 20.0, kSmallQueryTargetMs},
          std::tuple{"whole-sky query, 2 deg to magnitude 13", 120.0, kWideQueryTargetMs}}) {
        QRandomGenerator random(7);
        std::vector<QByteArray> targets;
        for (int k = 0; k < 200; ++k)
            targets.push_back(targetFor(random.generateDouble() * 360,
                                        std::asin(random.generateDouble() * 2 - 1) * 180 / M_PI, radius));
        size_t records = 0;
        const bench::Timing t = bench::medianOf(int(targets.size()), [&](int i) {
            const catalogue::Answer answer = catalogue::answerTarget(sky, targets[size_t(std::max(0, i))]);
            records += size_t(answer.body.count('\n'));
        });
        row(QString::fromUtf8(name), t.runs, ms(t.medianMs), ms(target), t.medianMs <= target,
            QStringLiteral("worst %1, answers of about %2 lines").arg(ms(t.worstMs)).arg(records / (targets.size() + 1)));
    }
}

// The service program in a fresh process (by default on the whole sky),
// listening on a free port of 127.0.0.1.
struct RunningService {
    QProcess process;
    QByteArray said;
    int port = 0;
    double startMs = 0;

    bool start(const QStringList &arguments = {})
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(CATALOGUE_SERVICE_PROGRAM),
                      QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
        while (!said.contains("listening on") && process.state() != QProcess::NotRunning && timer.elapsed() < 60000) {
            process.waitForReadyRead(100);
            said += process.readAll();
        }
        startMs = double(timer.nsecsElapsed()) / 1e6;
        const qsizetype at = said.indexOf("listening on http://127.0.0.1:");
        if (at < 0)
            return false;
        port = said.mid(at + 30).split('\n').front().trimmed().toInt();
        return port > 0;
    }
    // A line of /proc/PID/status, in MB; -1 when it cannot be read.
    double statusMb(const QByteArray &key) const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith(key + ':'))
                    return line.mid(key.size() + 1).trimmed().split(' ').front().toDouble() / 1024;
        return -1;
    }
    // Starts the peak (VmHWM) again from the present size.
    bool resetPeak() const
    {
        QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(process.processId()));
        return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    }
    ~RunningService()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
};

QString mb(double value) { return QString::number(value, 'f', 1) + QStringLiteral(" MB"); }

void measureStart()
{
    RunningService service;
    if (!service.start()) {
        row(QStringLiteral("service start-up on the whole sky"), 1, QStringLiteral("failed"), ms(kStartTargetMs), false,
            QString::fromUtf8(service.said.trimmed()));
        return;
    }
    const double peakMb = service.statusMb("VmHWM");
    row(QStringLiteral("service start-up on the whole sky"), 1, ms(service.startMs), ms(kStartTargetMs),
        service.startMs <= kStartTargetMs, QStringLiteral("fresh process, until it listens"));
    row(QStringLiteral("service peak memory on the whole sky"), 1, mb(peakMb), mb(kStartMemoryTargetMb),
        peakMb >= 0 && peakMb <= kStartMemoryTargetMb, QStringLiteral("VmHWM"));
}

// Wide queries at once, as a user typing a large "Champ" or any local client
// may send them: what they cost the service while they run, and what is left
// once they are answered.
void measureWideQueriesAtOnce()
{
    RunningService service;
    if (!service.start()) {
        row(QStringLiteral("16 queries of 180 deg at once"), 0, QStringLiteral("failed"), {}, false,
            QString::fromUtf8(service.said.trimmed()));
        return;
    }
    QThread::msleep(1000);
    const double idleMb = service.statusMb("VmRSS");
    const bool peakReset = service.resetPeak();
    const std::string target = targetFor(0, 45, 180 * 60).toStdString();
    std::vector<std::thread> clients;
    std::atomic<int> answered = 0;
    for (int k = 0; k < kWideQueries; ++k)
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", service.port);
            client.set_url_encode(false);
            client.set_read_timeout(120, 0);
            const httplib::Result result = client.Get(target);
            answered += result && result->status == 200 && result->body.find("\n5000 U") != std::string::npos;
        });
    for (std::thread &client : clients)
        client.join();
    const double peakMb = service.statusMb("VmHWM") - idleMb;
    QThread::msleep(5000);
    const double afterMb = service.statusMb("VmRSS") - idleMb;
    const QString note = QStringLiteral("%1 of %2 answered with 5000 stars; idle %3").arg(answered.load()).arg(kWideQueries).arg(mb(idleMb));
    row(QStringLiteral("16 queries of 180 deg at once: peak over idle"), kWideQueries, mb(peakMb),
        mb(kWidePeakTargetMb), peakReset ? std::optional<bool>(peakMb <= kWidePeakTargetMb) : std::nullopt,
        peakReset ? note : QStringLiteral("the peak cannot be reset here: not measured"));
    row(QStringLiteral("the same, 5 s later, over idle"), kWideQueries, mb(afterMb), mb(kWideAfterTargetMb),
        afterMb <= kWideAfterTargetMb, note);
}

// Kept answers of 30' round centres strewn over the sky, each holding stars
// to magnitude 16; their centres, in order.
std::vector<std::pair<double, double>> keepAnswers(const QString &folder)
{
    catalogue::AnswerCache cache(folder);
    QStringList said;
    cache.open(&said);
    QRandomGenerator random(11);
    std::vector<std::pair<double, double>> centres;
    for (int k = 0; k < kKeptAnswers; ++k) {
        const double ra = random.generateDouble() * 360, dec = std::asin(random.generateDouble() * 1.8 - 0.9) * 180 / M_PI;
        std::vector<catalogue::Star> stars;
        for (int n = 0; n < kStarsPerAnswer; ++n) {
            const double r = 0.5 * std::sqrt(random.generateDouble()), a = random.generateDouble() * 2 * M_PI;
            stars.push_back({QStringLiteral("U1050-%1").arg(k * kStarsPerAnswer + n, 8, 10, QLatin1Char('0')),
                             std::fmod(ra + r * std::cos(a) / std::cos(dec * M_PI / 180) + 360, 360),
                             std::clamp(dec + r * std::sin(a), -90.0, 90.0), 8 + 8 * random.generateDouble()});
        }
        QString why;
        if (!cache.keep({QStringLiteral("usnoa"), ra, dec, 30, 0, 16, true}, stars, &why))
            qFatal("%s", qPrintable(why));
        centres.emplace_back(ra, dec);
    }
    return centres;
}

void measureKeptAnswers()
{
    QTemporaryDir folder;
    const std::vector<std::pair<double, double>> centres = keepAnswers(folder.path());
    catalogue::Sky sky;
    catalogue::OnlineSettings settings;
    settings.cacheFolder = folder.path();
    sky.setOnline(std::make_shared<catalogue::OnlineSky>(settings));

    // Each query inside a different kept answer: its stars read from the file.
    size_t records = 0;
    bench::Timing t = bench::medianOf(200, [&](int i) {
        const auto &[ra, dec] = centres[size_t(i + 1)];
        const catalogue::Answer answer = catalogue::answerTarget(sky, targetFor(ra, dec, 20));
        if (!answer.source.startsWith(QStringLiteral("the kept answers")))
            qFatal("not answered from the kept answers: %s", qPrintable(answer.source));
        records += size_t(answer.body.count('\n'));
    });
    row(QStringLiteral("kept-answer query, 20', read from its file"), t.runs, ms(t.medianMs), ms(kKeptQueryTargetMs),
        t.medianMs <= kKeptQueryTargetMs,
        QStringLiteral("worst %1, answers of about %2 lines").arg(ms(t.worstMs)).arg(records / 201));
    t = bench::medianOf(200, [&](int) { catalogue::answerTarget(sky, targetFor(centres[0].first, centres[0].second, 20)); });
    row(QStringLiteral("kept-answer query, 20', in memory"), t.runs, ms(t.medianMs), ms(kKeptQueryTargetMs),
        t.medianMs <= kKeptQueryTargetMs, QStringLiteral("worst %1").arg(ms(t.worstMs)));

    // The program on that folder, beside a small list (it serves nothing
    // without one or a whole sky), and the whole sky when installed.
    QTemporaryDir listFolder;
    QFile list(listFolder.filePath(QStringLiteral("list.txt")));
    if (!list.open(QIODevice::WriteOnly) || list.write("U1 10 10 10\n") < 0)
        qFatal("cannot write %s", qPrintable(list.fileName()));
    list.close();
    RunningService service;
    const bool started = service.start({QStringLiteral("--stars"), list.fileName(), QStringLiteral("--cache"), folder.path()});
    const double elapsed = started ? service.startMs : -1;
    const QByteArray &said = service.said;
    const bool read = said.contains(QStringLiteral("%1 kept answers").arg(kKeptAnswers).toUtf8());
    row(QStringLiteral("service start-up with %1 kept answers").arg(kKeptAnswers), 1,
        elapsed < 0 || !read ? QStringLiteral("failed") : ms(elapsed), ms(kKeptStartTargetMs),
        read && elapsed >= 0 && elapsed <= kKeptStartTargetMs,
        read ? QStringLiteral("fresh process, until it listens") : QString::fromUtf8(said.trimmed()));
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("\n%-46s %5s %12s %12s %5s  %s\n", "operation", "runs", "median", "target", "met", "");
    std::printf("%s\n", QString(100, QLatin1Char('-')).toLatin1().constData());
    const QStringList files = catalogue::SkyIndex::filesIn(QString::fromLatin1(kIndexFolder));
    if (files.isEmpty()) {
        row(QStringLiteral("whole-sky catalogue service"), 0, QStringLiteral("-"), {}, std::nullopt,
            QStringLiteral("no whole-sky catalogue installed"));
    } else {
        QStringList problems;
        catalogue::Sky sky;
        sky.setWholeSky(std::make_shared<catalogue::SkyIndex>(catalogue::SkyIndex::load(files, &problems)));
        for (const QString &problem : problems)
            std::printf("%s\n", qPrintable(problem));
        measureQueries(sky);
        measureStart();
        measureWideQueriesAtOnce();
    }
    measureKeptAnswers();
    return 0;
}
