#pragma once
// The catalogue query service over HTTP, answering the program's one query
// (cone_query.h) with the page of answer_page.h, from the sky of sky.h: star
// lists (star_list.h) and extracts (star_extract.h), VizieR and its kept
// answers (online_sky.h), and the whole sky (sky_index.h).

#include "sky.h"
#include "star_list.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace catalogue {

// A request target as it may be printed: control bytes and the backslash
// written as \xNN, so that a client cannot forge lines or terminal commands.
QByteArray escapeForLog(const QByteArray &bytes);

// The service over HTTP, in a thread of its own. One request per
// connection; a connection whose request has not fully come after a few
// seconds (nothing sent, or a byte now and then) is dropped, and meanwhile
// holds a thread of its own, never a query's. A request body beyond a few
// kilobytes is refused (413) unread.
class Service {
public:
    explicit Service(std::vector<Star> stars);
    explicit Service(Sky sky);
    ~Service(); // stops the service
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    // Listens on address:port; port 0 picks a free one. False when the
    // address cannot be bound.
    bool start(int port = 0, const QString &address = QStringLiteral("127.0.0.1"));
    void stop();
    int port() const;

    // Called with every request target as received, from the service's
    // threads (one call at a time), before it is answered.
    void setRequestLogger(std::function<void(const QByteArray &)> logger);
    // Called with each query's request target and where its answer came
    // from (Answer::source, empty for a refused query), once answered.
    void setAnswerLogger(std::function<void(const QByteArray &target, const QString &source)> logger);
    // The newest request targets received (at most kKeptTargets), oldest
    // first.
    QList<QByteArray> receivedTargets() const;
    static constexpr size_t kKeptTargets = 100;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace catalogue
