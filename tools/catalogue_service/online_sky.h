#pragma once
// The deep sky online: the queries no star list answers, answered from a
// kept answer that covers them (answer_cache.h), else from VizieR
// (vizier_request.h), whose usable answers are kept for later.
//
// When VizieR cannot be had (unreachable, refused, too slow, an HTTP error,
// an answer that is not the expected table, cut short or too large), nothing
// is kept, one line says why, and VizieR is not asked again for a while
// (5 minutes): the whole sky answers meanwhile, as quickly as without it.
//
// Safe to use from several threads at once: each query that asks VizieR
// does so on its own thread, and no lock is held during a transfer.

#include "answer_cache.h"
#include "cone_query.h"
#include "star_list.h"
#include "vizier_request.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace catalogue {

struct OnlineSettings {
    // The ASU-TSV address; empty: VizieR is never asked, only kept answers
    // are served.
    QString url;
    QString catalogue = QStringLiteral("usnoa"); // a key of vizier_request.h
    // Where answers are kept; empty: nothing is kept nor served from files.
    QString cacheFolder;
    TransferLimits limits;
    std::chrono::milliseconds retryAfter = std::chrono::minutes(5);
};

class OnlineSky {
public:
    // Opens the cache folder (created when VizieR is to be asked). `say`
    // gets what the user should know, a line at a time, from any thread: the
    // kept answers found, files left out, each failure of VizieR, an answer
    // that could not be kept. Throws std::invalid_argument for an unknown
    // catalogue.
    explicit OnlineSky(OnlineSettings settings, std::function<void(const QString &)> say = {});

    // The stars that answer the query, as selectStars gives them, with
    // `source` saying where they came from; nothing when neither a kept
    // answer nor VizieR answers it, with `unavailable` then saying why
    // VizieR did not (empty when it was not to be asked).
    std::optional<std::vector<Star>> select(const ConeQuery &query, QString *source, QString *unavailable);

    // Ends the transfers under way and fails later ones at once: the service
    // is stopping.
    void cancel() { cancelled_ = true; }

    const VizierCatalogue &catalogue() const { return *catalogue_; }
    // Kept answers known; 0 without a cache folder.
    size_t keptAnswers() const { return cache_ ? cache_->size() : 0; }

private:
    // Why VizieR is not to be asked now, or nothing.
    std::optional<QString> resting() const;
    void failed(const QString &why);

    const OnlineSettings settings_;
    const VizierCatalogue *catalogue_;
    std::function<void(const QString &)> say_;
    std::unique_ptr<AnswerCache> cache_;
    std::atomic<bool> cancelled_ = false;
    mutable std::mutex mutex_;
    std::chrono::steady_clock::time_point retryAt_{};
    QString lastFailure_;
};

} // namespace catalogue
