#pragma once
// What the program's catalogue download and the catalogue service's VizieR
// request share of a libcurl transfer: the body collected in memory up to a
// size cap, and a way to end the transfer from another thread.
//
//   CurlHandle curl = newCurlHandle();
//   CurlBody body(limitBytes, cancelled);
//   body.attachTo(curl.get());          // before curl_easy_perform
//   ... body.bytes, body.tooLarge, body.cancelled() after it
//
// A transfer whose body passes the cap, or that is cancelled, ends with
// CURLE_WRITE_ERROR or CURLE_ABORTED_BY_CALLBACK.

#include <QByteArray>
#include <atomic>
#include <curl/curl.h>
#include <memory>

struct CurlHandleDeleter {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleDeleter>;

// A new easy handle, libcurl's global set-up done once per process first;
// empty when libcurl cannot make one.
CurlHandle newCurlHandle();

class CurlBody {
public:
    CurlBody(qint64 maxBytes, const std::atomic<bool> &cancelled) : maxBytes_(maxBytes), cancelled_(cancelled) {}
    CurlBody(const CurlBody &) = delete;
    CurlBody &operator=(const CurlBody &) = delete;

    // Sets the handle's write and progress callbacks (and the size cap
    // libcurl checks from the announced length) to this body, and keeps
    // signals out of the transfer, which runs on a worker thread.
    void attachTo(CURL *handle);

    bool cancelled() const { return cancelled_.load(); }

    QByteArray bytes;
    bool tooLarge = false; // more bytes came than the cap

private:
    static size_t append(char *data, size_t size, size_t count, void *user);
    static int stopWhenCancelled(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    const qint64 maxBytes_;
    const std::atomic<bool> &cancelled_;
};
