#pragma once

#include "engine/prompter.h"
#include "engine/settings.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace kvadrel {

// Why and where a run ended before the end of its input.
struct ConversionStop
{
    qint64 line = 0; // 1-based line of the input
    QString reason;
};

// A converted point where the Схема window draws it.
struct SketchPoint
{
    QString name;
    double latitude = 0;  // Krassovsky, decimal degrees
    double longitude = 0; // Krassovsky, decimal degrees
    qint64 inputLine = 0; // 1-based line of the input where the point begins
    // For a grid source: how far the point lies from the source system's
    // central meridian, degrees of longitude, when that is more than
    // kSketchMeridianReach (the zone's series lose their accuracy there).
    std::optional<double> offMeridian;
};

// Degrees of longitude from a grid system's central meridian beyond which a
// point is marked as lying outside its zone.
inline constexpr double kSketchMeridianReach = 3.5;
// The most points a run records for the sketch; the rest are only counted.
inline constexpr qsizetype kSketchCapacity = 200000;

struct ConversionResult
{
    QString output;  // the output pane's text: lines separated by CR LF
    qint64 points = 0;
    std::optional<ConversionStop> stop; // set when the run ended early; output keeps what was written
    WriterCarry carry;                  // where the writer of the next run goes on from
    QList<qint64> pointLines;           // with recordPointLines: the input line of every point, in order
    QList<SketchPoint> sketch;          // with recordSketch: the first kSketchCapacity points, in order
};

// One conversion, fed its input a line at a time, so that a list of any size
// goes through in pieces. What crosses lines is kept here: the questions
// already answered, an Ashtech block being read, the switch to names first,
// the writer (with what it carries, such as the waypoints' random label
// placements), the line and point counts.
// A run over a piece of a longer input starts with the counts of the lines
// and points before that piece, and (`piece`) leaves the header and footer
// of a GPX, KML, GeoJSON or CSV file to the run that writes the whole.
// The datum shifts a run with these settings takes: none (one datum, or
// СК-42 within its own family), the set chosen (a list item of СК-42 with
// "WGS-84"), or the sets of GOST 32453-2017 through ПЗ-90.11.
enum class DatumShifts { None, Chosen, Gost };
DatumShifts ShiftsOfRun(const ConversionSettings &settings);

class ConversionRun
{
public:
    ConversionRun(const ConversionSettings &settings, Prompter &prompter, qint64 linesBefore = 0,
                  qint64 pointsBefore = 0, bool piece = false);
    ~ConversionRun();
    ConversionRun(const ConversionRun &) = delete;
    ConversionRun &operator=(const ConversionRun &) = delete;

    // The next line of the input, without its line end. Lines after a stop
    // are not read.
    void addLine(QStringView line);
    // Lines converted by a run of the same settings over a piece of the same
    // input that asked nothing (see ConvertsInPieces): this run goes on after
    // them, and stops where that one stopped.
    void takeOver(qint64 lines, const ConversionResult &piece);
    // The input has ended (an Ashtech block cut short there stops the run).
    void finish();
    bool stopped() const noexcept;
    qint64 points() const noexcept; // converted so far, those of the pieces taken over included
    qint64 linesRead() const noexcept;

    // Room for this much more output.
    void reserveOutput(qsizetype characters);
    // The output written since the last call, lines separated by CR LF (the
    // separator before a line is written with that line).
    QString takeOutput();
    // Forgets the output written so far, keeping its storage for the next.
    void clearOutput();
    QStringView output() const noexcept;

    // The counts, the stop and where the writer goes on from; its
    // output is what takeOutput() has not taken.
    ConversionResult result();

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Converts the input pane's text (lines ended by CR LF) with the given
// settings, one point a line, and returns the output pane's text. Questions
// and warnings go through the prompter.
ConversionResult RunConversion(QStringView input, const ConversionSettings &settings,
                               Prompter &prompter);

} // namespace kvadrel
