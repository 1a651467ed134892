#pragma once

// PROJ for the tests that hold the program's numbers to an independent,
// rigorous implementation: one pipeline or operation, and the datum shift of
// a published EPSG operation from PROJ's database.

#include <proj.h>

#include <QByteArray>

// One PROJ definition (a pipeline, a CRS or an operation), with its own context.
class Proj
{
public:
    explicit Proj(const QByteArray &definition)
        : ctx_(proj_context_create()), pj_(proj_create(ctx_, definition.constData()))
    {
    }
    ~Proj()
    {
        proj_destroy(pj_);
        proj_context_destroy(ctx_);
    }
    Proj(const Proj &) = delete;
    Proj &operator=(const Proj &) = delete;

    bool ok() const { return pj_ != nullptr; }

    PJ_COORD forward(double a, double b, double c) const { return trans(PJ_FWD, a, b, c); }
    PJ_COORD trans(PJ_DIRECTION direction, double a, double b, double c) const
    {
        return proj_trans(pj_, direction, proj_coord(a, b, c, 0));
    }

private:
    PJ_CONTEXT *ctx_;
    PJ *pj_;
};

// The datum shift of an EPSG operation from PROJ's database between a datum
// of the Krassovsky ellipsoid and WGS-84: the steps of its pipeline from
// Krassovsky geocentric to WGS-84 geographic, without the push and pop that
// keep the height as it was, so that the height is shifted too. Empty when
// PROJ does not know the operation or writes it otherwise.
inline QByteArray DatabaseShift(int code)
{
    PJ_CONTEXT *ctx = proj_context_create();
    PJ *pj = proj_create(ctx, QByteArray("urn:ogc:def:coordinateOperation:EPSG::" + QByteArray::number(code)).constData());
    const QByteArray pipeline = pj ? QByteArray(proj_as_proj_string(ctx, pj, PJ_PROJ_5, nullptr)) : QByteArray();
    proj_destroy(pj);
    proj_context_destroy(ctx);
    const QByteArray first = "+step +proj=cart +ellps=krass";
    const QByteArray last = "+step +inv +proj=cart +ellps=WGS84";
    const qsizetype begin = pipeline.indexOf(first);
    const qsizetype end = pipeline.indexOf(last);
    if (begin < 0 || end < begin || !pipeline.contains("+proj=helmert"))
        return {};
    return pipeline.mid(begin, end + last.size() - begin);
}
