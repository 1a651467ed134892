// The Схема picture with N points (default 100,000): every redraw of a
// fitted view, of a pan with the mouse and of a zoom with the wheel, at the
// sheet scales 1:100 000, 1:2 000 and 1:1 000 000, and zoomed in far where
// the points are named. Each redraw is the view painted whole into an image
// as the window's backing store takes it, at 100 % and at 200 %. Run by hand (bench/run.sh sketch
// [N] [WIDTH HEIGHT]); it needs no display.
//
//   bench_sketch [N] [WIDTH HEIGHT]
//   bench_sketch show [N]   the Схема window with the same points, on the
//                           display, to look at (and take pictures of)

#include "engine/conversion.h"
#include "geodesy/sheets.h"
#include "ui/dialogs.h"
#include "ui/sketch_view.h"
#include "ui/sketch_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

constexpr double kGoalMs = 100; // the longest a redraw may take while the user pans or zooms
constexpr double kWheelNotch = 1.25;

// Points around Moscow as a survey has them: most spread over a few sheets of
// 1:1 000 000, the rest in tight clusters of a few hundred metres; one in a
// hundred far from its meridian.
QList<SketchPoint> MakePoints(int count)
{
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> latitude(55.0, 56.8), longitude(36.0, 42.0), share(0, 1);
    std::normal_distribution<double> spread(0, 0.005);
    std::vector<std::pair<double, double>> clusters;
    for (int i = 0; i < 50; ++i)
        clusters.emplace_back(latitude(rng), longitude(rng));
    QList<SketchPoint> points;
    points.reserve(count);
    for (int i = 1; i <= count; ++i) {
        SketchPoint p;
        p.name = QStringLiteral("P%1").arg(i);
        p.inputLine = i;
        if (i <= int(clusters.size()) || share(rng) < 0.3) { // the first points: one in each cluster
            const auto &[b, l] = clusters[std::size_t(i) % clusters.size()];
            p.latitude = b + spread(rng);
            p.longitude = l + spread(rng);
        } else {
            p.latitude = latitude(rng);
            p.longitude = longitude(rng);
        }
        if (share(rng) < 0.01)
            p.offMeridian = 4.0;
        points.append(p);
    }
    return points;
}

struct Stage
{
    const char *what;
    std::vector<double> ms;
};

double Redraw(SketchView &view, QImage &image)
{
    QElapsedTimer t;
    t.start();
    view.render(&image);
    return double(t.nsecsElapsed()) / 1e6;
}

void Print(const Stage &stage)
{
    std::vector<double> sorted = stage.ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("  %-48s %5zu %9.1f %9.1f\n", stage.what, sorted.size(), sorted[sorted.size() / 2], sorted.back());
}

} // namespace

int main(int argc, char *argv[])
{
    const bool show = argc > 1 && std::strcmp(argv[1], "show") == 0;
    if (show) {
        --argc;
        ++argv;
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (show) {
        SystemFileDialogs dialogs;
        SketchWindow window(dialogs);
        const QList<SketchPoint> points = MakePoints(count);
        window.setPoints(points, points.size());
        window.show();
        return QApplication::exec();
    }
    const QSize size(argc > 3 ? std::atoi(argv[2]) : 1200, argc > 3 ? std::atoi(argv[3]) : 800);

    SketchView view;
    view.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    view.setPoints(MakePoints(count));
    std::printf("%d points in a view of %d x %d (points made and fitted in %lld ms)\n", count, size.width(),
                size.height(), static_cast<long long>(t.elapsed()));
    std::printf("  %-48s %5s %9s %9s\n", "redraw", "times", "median ms", "max ms");

    std::vector<Stage> stages;
    const QPointF middle(size.width() / 2.0, size.height() / 2.0);
    const auto stage = [&](const char *what, geodesy::SheetScale scale, auto &&step, int times) {
        view.setScale(scale);
        Stage s{what, {}};
        for (int i = 0; i < times; ++i) {
            step(i);
            s.ms.push_back(Redraw(view, image));
        }
        Print(s);
        stages.push_back(std::move(s));
    };
    const SketchViewport fitted = view.viewport();
    const auto fit = [&](int) { view.setViewport(fitted); };
    const auto pan = [&](int i) { view.setViewport(Panned(view.viewport(), QPointF(i % 2 ? 15 : -12, 9))); };
    const auto zoomIn = [&](int) {
        view.setViewport(ZoomedAbout(view.viewport(), size, middle + QPointF(40, -30), kWheelNotch));
    };
    const auto zoomOut = [&](int) {
        view.setViewport(ZoomedAbout(view.viewport(), size, middle, 1 / kWheelNotch));
    };

    using geodesy::SheetScale;
    stage("fitted, 1:100 000", SheetScale::k100000, fit, 5);
    stage("panned, 1:100 000", SheetScale::k100000, pan, 20);
    stage("zoomed in by the wheel, 1:100 000", SheetScale::k100000, zoomIn, 12);
    stage("panned zoomed in, 1:100 000", SheetScale::k100000, pan, 20);
    stage("zoomed out by the wheel, 1:100 000", SheetScale::k100000, zoomOut, 24);
    view.setViewport(fitted);
    stage("fitted, 1:2 000", SheetScale::k2000, fit, 5);
    stage("zoomed in by the wheel, 1:2 000", SheetScale::k2000, zoomIn, 16);
    stage("panned zoomed in, 1:2 000", SheetScale::k2000, pan, 20);
    view.setViewport(fitted);
    stage("fitted, 1:1 000 000", SheetScale::k1000000, fit, 5);
    stage("panned, 1:1 000 000", SheetScale::k1000000, pan, 20);
    // Far in on a cluster (the first point is in one), where the points are few and named.
    SketchViewport near = fitted;
    near.centreLatitude = view.points()[0].latitude;
    near.centreLongitude = view.points()[0].longitude;
    near.pixelsPerDegree *= 300;
    view.setViewport(near);
    stage("zoomed far in, points named, 1:10 000", SheetScale::k10000, pan, 20);

    // At 200 %: twice the device pixels each way.
    {
        QImage doubled(size * 2, QImage::Format_ARGB32_Premultiplied);
        doubled.setDevicePixelRatio(2);
        view.setViewport(fitted);
        view.setScale(SheetScale::k100000);
        Stage s{"fitted and panned at 200 %, 1:100 000", {}};
        for (int i = 0; i < 10; ++i) {
            pan(i);
            QElapsedTimer t2;
            t2.start();
            QPainter painter(&doubled);
            view.drawSketch(painter);
            painter.end();
            s.ms.push_back(double(t2.nsecsElapsed()) / 1e6);
        }
        Print(s);
        stages.push_back(std::move(s));
    }

    double longest = 0;
    for (const Stage &s : stages)
        longest = std::max(longest, *std::max_element(s.ms.begin(), s.ms.end()));
    std::printf("longest redraw: %.1f ms (goal: under %.0f ms)\n", longest, kGoalMs);
    return longest < kGoalMs ? 0 : 1;
}
