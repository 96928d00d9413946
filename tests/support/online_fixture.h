#pragma once
// What the tests of the online sky share: a field of stars for the ASU
// stand-in, queries of it, settings with short limits, and the lines an
// OnlineSky says.

#include "online_sky.h"
#include "support/catalogue_fixture.h"
#include "support/asu_stand_in.h"

#include <QStringList>
#include <functional>
#include <mutex>
#include <vector>

namespace testing {

// Stars round 150, +20 with USNO-A2.0 numbers: 4, 2, 1 are the three down
// to 13 within 20' of the centre; 3 and 5 are fainter; 6 lies 1.9 deg away.
inline const std::vector<AsuStar> kOnlineField = {
    {"1050-00000001", 150.00, 20.00, 12.0}, {"1050-00000002", 150.05, 20.02, 11.0},
    {"1050-00000003", 150.10, 19.95, 13.5}, {"1050-00000004", 150.30, 20.00, 10.0},
    {"1050-00000005", 149.99, 20.01, 14.8}, {"1050-00000006", 152.00, 20.00, 9.0},
};

// Limits short enough for a test that waits for them; no retry within it.
inline catalogue::OnlineSettings onlineSettings(const QString &url, const QString &folder = {},
                                                const QString &catalogueKey = QStringLiteral("usnoa"))
{
    catalogue::OnlineSettings s;
    s.url = url;
    s.catalogue = catalogueKey;
    s.cacheFolder = folder;
    s.limits.connectMs = 2000;
    s.limits.totalMs = 1500;
    s.limits.maxBytes = 16 * 1024;
    s.retryAfter = std::chrono::hours(1);
    return s;
}

// The lines an OnlineSky says, from any thread.
struct SaidLines {
    std::mutex mutex;
    QStringList lines;
    std::function<void(const QString &)> sink()
    {
        return [this](const QString &line) {
            const std::lock_guard lock(mutex);
            lines << line;
        };
    }
    QStringList containing(const QString &part)
    {
        const std::lock_guard lock(mutex);
        return lines.filter(part);
    }
};

} // namespace testing
