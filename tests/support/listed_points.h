#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>

// The points of a list kvadrel-convert writes with --layout-out nxyh, and
// their comparison within tolerances, for the suites that hold its output to
// what other programs wrote or read.

struct ListedPoint
{
    QString name;
    double a = 0; // latitude, or X (the northing)
    double b = 0; // longitude, or Y (the easting)
    double h = 0;
};

// The points of a list "name TAB a TAB b TAB h" (and trailing blanks),
// numbers with `decimal`.
inline QList<ListedPoint> ReadListedPoints(const QByteArray &text, QChar decimal = u'.')
{
    QList<ListedPoint> points;
    for (QString line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts)) {
        if (decimal != u'.')
            line.replace(decimal, u'.');
        const QStringList f = line.trimmed().split(QRegularExpression(QStringLiteral("\t+")));
        if (f.size() >= 4)
            points.append({f[0], f[1].toDouble(), f[2].toDouble(), f[3].toDouble()});
    }
    return points;
}

// Names the same; coordinates within `tolerance`, heights within a
// millimetre and a half; `why` says where they part.
inline bool SameListedPoints(const QList<ListedPoint> &got, const QList<ListedPoint> &expected, double tolerance,
                             QString &why)
{
    if (got.size() != expected.size()) {
        why = QStringLiteral("%1 points against %2").arg(got.size()).arg(expected.size());
        return false;
    }
    for (qsizetype i = 0; i < got.size(); ++i) {
        const ListedPoint &g = got[i];
        const ListedPoint &e = expected[i];
        if (g.name != e.name || std::abs(g.a - e.a) > tolerance || std::abs(g.b - e.b) > tolerance
            || std::abs(g.h - e.h) > 0.0015) {
            why = QStringLiteral("point %1: %2 %3 %4 %5 against %6 %7 %8 %9")
                      .arg(i + 1)
                      .arg(g.name)
                      .arg(g.a, 0, 'f', 9)
                      .arg(g.b, 0, 'f', 9)
                      .arg(g.h, 0, 'f', 3)
                      .arg(e.name)
                      .arg(e.a, 0, 'f', 9)
                      .arg(e.b, 0, 'f', 9)
                      .arg(e.h, 0, 'f', 3);
            return false;
        }
    }
    return true;
}
