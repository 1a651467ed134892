#pragma once

#include "formats/file_writer.h"
#include "formats/xml_writing.h"

namespace kvadrel {

// KML 2.2 placemarks of one Document, WGS-84 longitude, latitude and height.
class KmlWriter final : public FileWriter
{
public:
    explicit KmlWriter(FileRun run = {});

    void appendHeader(TextBuffer &out) override;
    void appendGeodetic(TextBuffer &out, bool first, QStringView name, double latitude, double longitude,
                        double height) override;

private:
    void appendClosing(TextBuffer &out) override;

    XmlOut xml_;
};

} // namespace kvadrel
