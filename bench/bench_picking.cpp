// How long one magnifier redraw and one pick take on a 4096 x 4096 image.
// The magnifier must follow the pointer without lag: a redraw, painted, should
// stay well under 2 ms.
//
//   bench_picking [iterations]

#include "bench_support.h"
#include "main_window/form1.h"
#include "astrometry/star_pick.h"
#include "localisation/language_tables.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace starpick = astrometry::starpick;

namespace {

// Side of the square test image; at 4096 the picture is far larger than the window, so panning and
// picking work on a large bitmap.
constexpr int kSide = 4096;

// Dark grey background with 3000 Gaussian blobs of 11 x 11 pixels. The fixed seed gives the same
// field each run. Centres lie in 8..4087, so x and y plus or minus 5 stay inside the image. Each
// blob adds to the grey already there, so overlapping stars brighten each other, clamped at 255.
// Peaks run from 60 to 249 and fall off as exp(-r2/4.5): at r2 = 9, three pixels out, a factor of
// about 0.135.
QImage starField()
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(qRgb(10, 10, 10));
    QRandomGenerator random(7);
    for (int s = 0; s < 3000; ++s) {
        const int cx = random.bounded(8, kSide - 8), cy = random.bounded(8, kSide - 8);
        const double peak = 60 + random.bounded(190);
        for (int y = cy - 5; y <= cy + 5; ++y)
            for (int x = cx - 5; x <= cx + 5; ++x) {
                const double r2 = double((x - cx) * (x - cx) + (y - cy) * (y - cy));
                const int g = std::min(255, qGray(image.pixel(x, y)) + int(peak * std::exp(-r2 / 4.5)));
                image.setPixel(x, y, qRgb(g, g, g));
            }
    }
    return image;
}

// Counts the paints of the widgets it watches, to show that the timings
// below include real painting.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets every paint reach its widget, so counting changes nothing.
        return false;
    }
};

PaintCounter *paintCounter = nullptr;

// Prints in microseconds the paints counted since the previous row, then clears the count so each
// row shows only its own.
void report(const char *what, const bench::Timing &t)
{
    std::printf("%-40s median %8.1f us   worst %8.1f us   paints %d\n", what, t.medianMs * 1000, t.worstMs * 1000,
                paintCounter ? paintCounter->count : 0);
    if (paintCounter)
        paintCounter->count = 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform, unless one is already set, lets the bench run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A missing count defaults to 500; a non-numeric or negative argument falls to 1.
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;

    QTemporaryDir folder;
    if (!starField().save(folder.path() + QStringLiteral("/sky.bmp"))) {
        std::fprintf(stderr, "cannot write the test image\n");
        return 1;
    }
    ScriptedDialogs dialogs;
    LanguageTables tables;
    Form1 form({folder.path(), &dialogs, &tables, {}});
    // A no-op, so the form's end-of-program hook does nothing while it is driven here.
    form.endProgram = [] {};
    form.createMarkers();
    form.Timer1->stop();
    form.show();
    QElapsedTimer exposure;
    exposure.start();
    // Waits up to 5 s for the window to be exposed; before that no paint would happen and the
    // painted timings would measure nothing.
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && exposure.elapsed() < 5000)
        app.processEvents(QEventLoop::AllEvents, 50);
    PaintCounter paints;
    form.Picture1->installEventFilter(&paints);
    form.zoom->installEventFilter(&paints);
    paintCounter = &paints;

    QElapsedTimer load;
    load.start();
    form.txt_url->setText(QStringLiteral("sky.bmp"));
    form.SelectStar_Click();
    std::printf("load of a %d x %d image: %.1f ms\n", kSide, kSide, double(load.nsecsElapsed()) / 1e6);
    // Without an image there is nothing to redraw or pick, so the bench stops with an error.
    if (!form.imageLoaded)
        return 1;
    // Work deep inside the image, as after panning.
    form.Picture1->move(-2000, -2000);
    app.processEvents();
    paints.count = 0;

    QRandomGenerator random(11);
    auto pointer = [&] {
        // The picture sits at -2000, -2000, so adding 2000 puts the pointer in the visible part,
        // kept 50 pixels inside its edges.
        form.mouseX = 2000 + random.bounded(form.PicOrange->width() - 100) + 50;
        form.mouseY = 2000 + random.bounded(form.PicOrange->height() - 100) + 50;
    };

    report("magnifier redraw (plot only)", bench::medianOf(iterations, [&](int) {
               pointer();
               form.dozoom();
           }));
    report("magnifier redraw, painted", bench::medianOf(iterations, [&](int) {
               pointer();
               form.dozoom();
               app.processEvents(); // the pending repaint: old and new place of the magnifier
           }));
    report("pick (snap only)", bench::medianOf(iterations, [&](int) {
               pointer();
               starpick::snapToStar(form.mouseX, form.mouseY,
                                    [&](int x, int y) { return form.Picture1->Point(x, y); });
           }));
    // With the magnifier hidden, the pan rows time only the picture's move and repaint.
    form.zoom->hide();
    report("pan step, painted", bench::medianOf(iterations, [&](int i) {
               // Alternating +10 and -10 brings the picture back every two steps, so it never
               // drifts off the area measured.
               form.Picture1->move(form.Picture1->pos() + QPoint(i % 2 ? 10 : -10, 0));
               app.processEvents();
           }));
    form.zoom->show();
    report("pick (whole click, painted)", bench::medianOf(iterations, [&](int) {
               pointer();
               // Resetting the mode and click count each run makes every doselect behave as the
               // same first click.
               form.pickMode = PickMode::Select;
               form.clickCount = 0;
               form.doselect();
               app.processEvents();
           }));
    return 0;
}
