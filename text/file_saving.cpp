#include "text/file_saving.h"

#include <QSaveFile>

namespace kvadrel {

namespace {

// Why a save failed: the device's own words, or, when it has none (a write
// that took fewer bytes without an error), a word of ours.
QString Reason(const QSaveFile &file)
{
    return file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("записано не всё");
}

} // namespace

QString CommitSave(QSaveFile &file)
{
    if (!file.isOpen())
        return file.errorString();
    // An error of an earlier write, or of this flush, stops the save here:
    // commit() would not see the flush fail.
    if (file.error() != QFileDevice::NoError || !file.flush()) {
        const QString why = Reason(file);
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return Reason(file);
    return {};
}

QString SaveWhole(const QString &path, QByteArrayView bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString why = Reason(file);
        file.cancelWriting();
        return why;
    }
    return CommitSave(file);
}

} // namespace kvadrel
