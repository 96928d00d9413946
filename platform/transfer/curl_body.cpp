/*
 * Makes libcurl easy handles and connects a CurlBody to one. The write callback appends each chunk
 * to the in-memory body until cancellation or the size cap refuses it, and the progress callback
 * aborts the transfer once the shared flag is set. attachTo must run before curl_easy_perform, and
 * the body must outlive the transfer because libcurl keeps its pointer.
 */
#include "platform/transfer/curl_body.h"

#include <mutex>

CurlHandle newCurlHandle()
{
    static std::once_flag once;
    // call_once keeps the process-wide initialisation to one run, even when several threads ask
    // for handles at once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return CurlHandle(curl_easy_init());
}

void CurlBody::attachTo(CURL *handle)
{
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes_));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CurlBody::append);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    // Called often while the transfer runs, also while nothing arrives.
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CurlBody::stopWhenCancelled);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
}

size_t CurlBody::append(char *data, size_t size, size_t count, void *user)
{
    auto *body = static_cast<CurlBody *>(user);
    const size_t n = size * count;
    // Taking fewer bytes than offered ends the transfer.
    if (body->cancelled())
        return 0;
    // The sum is checked before appending, so a body of exactly maxBytes_ is kept whole. Only a
    // chunk that would go past the cap sets tooLarge.
    if (body->bytes.size() + qint64(n) > body->maxBytes_) {
        body->tooLarge = true;
        return 0;
    }
    body->bytes.append(data, qsizetype(n));
    return n;
}

int CurlBody::stopWhenCancelled(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const CurlBody *>(user)->cancelled() ? 1 : 0;
}
