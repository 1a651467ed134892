#pragma once

#include "formats/reader_parts.h"
#include "text/outcome.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <memory>

namespace kvadrel::reader_parts {

// What the header of a point CSV says.
struct CsvHeader
{
    QChar separator;
    qsizetype columns = 0;
    // Columns up to the last with a title: the rows GDAL writes leave out
    // the empty one its header ends with ("X,Y,Z,name,").
    qsizetype titled = 0;
    bool grid = false;
    qsizetype name = -1;
    qsizetype a = -1; // latitude or x
    qsizetype b = -1; // longitude or y
    qsizetype h = -1;
    QString aTitle, bTitle, hTitle; // as the header writes them
};

// The header of a point CSV read from its first line, or why it is none.
Outcome<CsvHeader> ReadCsvHeader(QStringView line);

// A CSV with a header line naming its columns, one point a row.
std::unique_ptr<FormatReader> MakeCsvReader(PointSink &sink);

} // namespace kvadrel::reader_parts
