#pragma once

#include "engine/prompter.h"
#include "engine/settings.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace kvadrel {

// Why and where a run ended before the end of its input.
struct ConversionStop
{
    qint64 line = 0; // 1-based line of the input
    QString reason;
};

struct ConversionResult
{
    QString output;  // the output pane's text: lines separated by CR LF
    qint64 points = 0;
    std::optional<ConversionStop> stop; // set when the run ended early; output keeps what was written
    PlacementRandom random;             // where the random placements of the next run go on from
    QList<qint64> pointLines;           // with recordPointLines: the input line of every point, in order
};

// Converts the input pane's text (lines ended by CR LF) with the given
// settings, one point a line, and returns the output pane's text. Questions
// and warnings go through the prompter.
ConversionResult RunConversion(QStringView input, const ConversionSettings &settings,
                               Prompter &prompter);

} // namespace kvadrel
