#pragma once

#include "formats/file_writer.h"
#include "formats/xml_writing.h"

namespace kvadrel {

// GPX 1.1 waypoints, WGS-84 latitude and longitude by definition.
class GpxWriter final : public FileWriter
{
public:
    explicit GpxWriter(FileRun run = {});

    void appendHeader(TextBuffer &out) override;
    void appendGeodetic(TextBuffer &out, bool first, QStringView name, double latitude, double longitude,
                        double height) override;

private:
    void appendClosing(TextBuffer &out) override;

    XmlOut xml_;
};

} // namespace kvadrel
