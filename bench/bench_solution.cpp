// Times the plate solution on synthetic fields of 497 catalogue stars: the
// parse of the answer, the distance tables, the pattern search, and the fit,
// overlay and coincidence count of every candidate, as one solve does them.

#include "bench_support.h"
#include "astrometry/catalogue_parser.h"
#include "astrometry/pattern_search.h"
#include "astrometry/plate_model.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using astrometry::PatternSearch;
using astrometry::PlanePoint;
using astrometry::PlateModel;
using astrometry::StarPattern;
using astrometry::StarTable;
using astrometry::coincidenceWindow;
using astrometry::countCoincidences;
using astrometry::fitPlateModel;
using astrometry::imagePosition;
using astrometry::linearDeterminant;
using astrometry::parseCatalogueAnswer;

namespace {
using bench::SolutionField;
// One scale for both axes, the same value makeSolutionField's answers are built with.
constexpr double kScale = bench::kFieldScale;

// Just the top-left corner of a marker, the only fields given to countCoincidences here.
struct Corner {
    float Left = 0, Top = 0;
};

// Milliseconds per stage; total() adds the four stages and leaves out the candidate count.
struct Times {
    double parse = 0, tables = 0, search = 0, review = 0;
    size_t candidates = 0;
    double total() const { return parse + tables + search + review; }
};

double msSince(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

// One solve as the main window runs it, without its widgets and questions.
Times solveOnce(const SolutionField &field, double tolerance)
{
    Times t;
    QElapsedTimer timer;
    timer.start();
    // A fresh table each solve, so the parse time includes allocating its arrays.
    StarTable table;
    parseCatalogueAnswer(field.answer, kScale, kScale, table);
    t.parse = msSince(timer);

    timer.restart();
    PatternSearch search;
    search.setPicks(field.picks.x.data(), field.picks.y.data());
    search.setStars(table.starX.data(), table.starY.data(), table.starCount);
    t.tables = msSince(timer);

    timer.restart();
    const std::vector<StarPattern> candidates = search.search(tolerance).candidates;
    t.search = msSince(timer);
    t.candidates = candidates.size();

    timer.restart();
    std::vector<Corner> markers(size_t(table.starCount));
    Corner pickMarks[5];
    for (int p = 0; p < 5; ++p)
        pickMarks[p] = {float(field.picks.x[size_t(p + 1)] - 8), float(field.picks.y[size_t(p + 1)] - 8)};
    // Only picks 1 to 3 feed the fit; picks 4 and 5 count only in the coincidence check.
    const PlanePoint px[3] = {{field.picks.x[1], field.picks.y[1]},
                              {field.picks.x[2], field.picks.y[2]},
                              {field.picks.x[3], field.picks.y[3]}};
    // Volatile so the compiler keeps the counting, whose sum nothing reads.
    volatile int coincidences = 0;
    for (const StarPattern &row : candidates) {
        const PlanePoint sky[3] = {{table.starX[size_t(row[0])], table.starY[size_t(row[0])]},
                                   {table.starX[size_t(row[1])], table.starY[size_t(row[1])]},
                                   {table.starX[size_t(row[2])], table.starY[size_t(row[2])]}};
        const std::optional<PlateModel> model = fitPlateModel(px, sky);
        // Candidates whose fit fails or maps to a zero-area image are skipped before any overlay
        // is drawn.
        if (!model || linearDeterminant(*model) == 0.0)
            continue;
        // Every in-use star is projected with the candidate's model, as the overlay draws them.
        for (int k = 1; k <= table.starCount; ++k) {
            const PlanePoint p = *imagePosition(*model, table.starX[size_t(k)], table.starY[size_t(k)]);
            markers[size_t(k - 1)] = {float(p.x - 4), float(p.y - 4)};
        }
        coincidences = coincidences + countCoincidences(pickMarks, 5, markers.data(), table.starCount,
                                                        coincidenceWindow(10));
    }
    t.review = msSince(timer);
    return t;
}

// The best of several runs, part by part.
Times bestOf(const SolutionField &field, double tolerance, int runs)
{
    // The run with the smallest total is kept whole, so a row's parts all come from one run.
    Times best = solveOnce(field, tolerance);
    for (int r = 1; r < runs; ++r) {
        const Times t = solveOnce(field, tolerance);
        if (t.total() < best.total())
            best = t;
    }
    return best;
}

void report(const char *name, const Times &t)
{
    std::printf("%-44s total %7.2f ms  (parse %5.2f, tables %5.2f, search %7.2f, review %6.3f; %zu candidates)\n",
                name, t.total(), t.parse, t.tables, t.search, t.review, t.candidates);
}
} // namespace

int main()
{
    // Twenty runs of each realistic field, seed 7.
    report("realistic: 497 stars over 1536x1024, tol 7", bestOf(bench::makeSolutionField(1536, 1024, 7), 7.0, 20));
    report("realistic: 497 stars over 1024x768, tol 7", bestOf(bench::makeSolutionField(1024, 768, 7), 7.0, 20));

    // Crowded fields: the same 497 stars packed ever tighter.
    Times worst;
    int worstSize = 0;
    for (int size : bench::kCrowdedSizes)
        for (quint32 seed : bench::kCrowdedSeeds) {
            // Height is two thirds of the width, as 1536 gives 1024; three runs per field keep the
            // sweep short.
            const Times t = bestOf(bench::makeSolutionField(size, size * 2 / 3, seed), 7.0, 3);
            if (t.total() > worst.total()) {
                worst = t;
                worstSize = size;
            }
        }
    // The reported size is that of the slowest field found over all sizes and seeds.
    const QByteArray name = QStringLiteral("crowded worst case: 497 stars over %1x%2").arg(worstSize).arg(worstSize * 2 / 3).toLatin1();
    report(name.constData(), worst);
    return 0;
}
