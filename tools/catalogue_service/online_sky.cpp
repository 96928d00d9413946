// Kept answers first, then VizieR, resting after a failure.

#include "online_sky.h"
#include "asu_answer.h"

#include <QDateTime>
#include <QDir>
#include <stdexcept>

namespace catalogue {

namespace {
// Formats a span for the log: 90000 ms is 1.5 minutes, so "1.5 minutes" with at most 3 significant
// digits; 30000 ms is under a minute, so "30 s".
QString minutes(std::chrono::milliseconds span)
{
    const double m = double(span.count()) / 60000;
    return m >= 1 ? QStringLiteral("%1 minutes").arg(m, 0, 'g', 3) : QStringLiteral("%1 s").arg(double(span.count()) / 1000);
}
} // namespace

// Builds the catalogue lookup first, so an unknown key throws before any folder is touched. An
// empty `say` is swapped for a no-op, so later code calls say_ without checking it.
OnlineSky::OnlineSky(OnlineSettings settings, std::function<void(const QString &)> say)
    : settings_(std::move(settings)), catalogue_(vizierCatalogue(settings_.catalogue)), say_(std::move(say))
{
    if (!catalogue_)
        throw std::invalid_argument("unknown catalogue " + settings_.catalogue.toStdString());
    if (!say_)
        say_ = [](const QString &) {};
    if (settings_.cacheFolder.isEmpty())
        return;
    // The folder is created only when VizieR is to be asked, since only then can answers be
    // written. Without a URL, a folder that already exists is still read.
    if (!settings_.url.isEmpty() && !QDir().mkpath(settings_.cacheFolder)) {
        say_(QStringLiteral("cannot make the folder %1: VizieR's answers will not be kept").arg(settings_.cacheFolder));
        return;
    }
    // Reached after a successful mkpath, or with no URL. In the second case a missing folder means
    // there are no kept answers and no cache.
    if (!QDir(settings_.cacheFolder).exists()) {
        say_(QStringLiteral("no kept answers: %1 does not exist").arg(settings_.cacheFolder));
        return;
    }
    cache_ = std::make_unique<AnswerCache>(settings_.cacheFolder);
    QStringList said;
    // The cache reports what it found while opening into `said`, and each line is passed on to the
    // user.
    cache_->open(&said);
    for (const QString &line : said)
        say_(line);
}

// The rest is measured on the steady clock, so changes to the wall clock do not shorten or stretch
// it. Nothing is returned before any failure is recorded (lastFailure_ is empty) or once retryAt_
// has passed.
std::optional<QString> OnlineSky::resting() const
{
    const std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (lastFailure_.isEmpty() || now >= retryAt_)
        return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(retryAt_ - now);
    return QStringLiteral("VizieR not asked for %1 more after: %2").arg(minutes(left), lastFailure_);
}

// State is updated under the lock, but say_ is called after the lock is released, so a slow or
// re-entrant callback cannot hold up resting() on other threads.
void OnlineSky::failed(const QString &why)
{
    {
        const std::lock_guard lock(mutex_);
        retryAt_ = std::chrono::steady_clock::now() + settings_.retryAfter;
        lastFailure_ = why;
    }
    // Wall-clock time is used only for the message. With the 5 minute default and a failure at
    // 14:02:10, it reads "until 14:07:10".
    const QString until = QDateTime::currentDateTime().addMSecs(settings_.retryAfter.count()).toString(QStringLiteral("HH:mm:ss"));
    say_(QStringLiteral("VizieR (%1) failed: %2; not asked again for %3, until %4")
             .arg(settings_.url, why, minutes(settings_.retryAfter), until));
}

// Tries a kept answer first, then VizieR unless there is no URL or it is resting. A usable answer
// is kept and narrowed by selectStars. `unavailable` is set only when VizieR was skipped while
// resting or when it failed.
std::optional<std::vector<Star>> OnlineSky::select(const ConeQuery &query, QString *source, QString *unavailable)
{
    const VizierCatalogue &catalogue = *catalogue_;
    if (cache_) {
        QString file, problem;
        // `problem` is reported whether or not a kept answer covers the query.
        const std::shared_ptr<const std::vector<Star>> kept = cache_->starsCovering(catalogue.key, query, &file, &problem);
        if (!problem.isEmpty())
            say_(problem);
        if (kept) {
            *source = QStringLiteral("the kept answers in %1 (%2, %3)").arg(cache_->folder(), catalogue.name, file);
            // Kept stars go through selectStars with this query, just as a fresh answer does.
            return selectStars(*kept, query);
        }
    }
    // Without a URL a cache miss gives nothing, and `unavailable` stays empty, so the caller adds
    // no note.
    if (settings_.url.isEmpty())
        return std::nullopt;
    // While resting, no transfer is tried. The reason is passed on so the fallback source can name
    // it.
    if (const std::optional<QString> why = resting()) {
        *unavailable = *why;
        return std::nullopt;
    }

    // No lock is held during the transfer. cancelled_ is passed so that cancel() on another thread
    // can end it.
    const Fetched fetched = fetchAsu(vizierRequestUrl(settings_.url, catalogue, query), settings_.limits, cancelled_);
    // `why` starts as the transfer's failure. It is replaced by the parser's reason only when the
    // transfer itself succeeded.
    QString why = fetched.failure;
    std::optional<AsuAnswer> answer;
    if (fetched.ok())
        answer = parseAsuAnswer(fetched.body, catalogue, &why);
    if (!answer) {
        failed(why);
        *unavailable = QStringLiteral("VizieR failed: %1").arg(why);
        return std::nullopt;
    }

    // More rows than asked for: VizieR stopped at -out.max, and the answer
    // holds only the brightest part of the cone.
    const bool complete = answer->rows <= answerRows(query);
    // A cut answer is kept too, with `complete` false in its cone record.
    if (cache_) {
        const KeptCone cone{catalogue.key, query.raDeg, query.decDeg, query.radiusArcmin,
                            query.magBright, query.magFaint, complete};
        QString notKept;
        if (!cache_->keep(cone, answer->stars, &notKept))
            say_(QStringLiteral("VizieR's answer not kept: %1").arg(notKept));
    }
    *source = complete ? QStringLiteral("VizieR (%1)").arg(catalogue.name)
                       : QStringLiteral("VizieR (%1, cut at %2 rows)").arg(catalogue.name).arg(answerRows(query) + 1);
    return selectStars(answer->stars, query);
}

} // namespace catalogue
