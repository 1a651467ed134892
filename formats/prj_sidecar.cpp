#include "formats/prj_sidecar.h"

#include "engine/coord_system.h"
#include "engine/crs_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kvadrel {

// Bytes: an ESRI WKT is some hundreds of them; a larger file is no .prj.
constexpr qint64 kLongestPrj = 64 * 1024;

std::optional<int> SidecarOfKind(std::optional<int> sidecar, bool grid)
{
    // A .prj names a system of an EPSG code: never a user system.
    if (!sidecar || (SystemAt(*sidecar, {}).ProjType != ProjType::Geodetic) != grid)
        return std::nullopt;
    return sidecar;
}

QString SidecarPath(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".prj"));
}

std::optional<int> SidecarSystem(const QString &path)
{
    QFile prj(SidecarPath(path));
    if (!prj.open(QIODevice::ReadOnly) || prj.size() > kLongestPrj)
        return std::nullopt;
    const QByteArray bytes = prj.read(kLongestPrj + 1);
    if (bytes.size() > kLongestPrj)
        return std::nullopt;
    return SystemOfEsriWkt(QString::fromUtf8(bytes));
}

} // namespace kvadrel
