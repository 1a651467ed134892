#pragma once

#include "formats/file_writer.h"

namespace kvadrel {

// A GeoJSON FeatureCollection of Point features (RFC 7946: WGS-84 longitude,
// latitude and height), a feature a line.
class GeoJsonWriter final : public FileWriter
{
public:
    explicit GeoJsonWriter(FileRun run = {});

    // What goes between two features: the comma that a feature written
    // first leaves out.
    static constexpr QStringView kSeparator = u",";

    void appendHeader(TextBuffer &out) override;
    void appendGeodetic(TextBuffer &out, bool first, QStringView name, double latitude, double longitude,
                        double height) override;

private:
    void appendClosing(TextBuffer &out) override;
};

} // namespace kvadrel
