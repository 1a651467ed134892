#pragma once

#include <QByteArrayView>
#include <QString>

class QSaveFile;

// Saving a file whole: written beside it and renamed over it only once every
// byte has reached the file system, so that a failed save leaves the file
// that was there.

namespace kvadrel {

// Ends a save written into `file` (open for writing): what it still holds in
// its buffer is flushed and checked, and only then is the file committed.
// QSaveFile keeps a small content in its buffer, and its commit() renames the
// new file over the old one even when that last flush failed (a full disk):
// the user's file would be emptied without a word. On failure the new file is
// dropped and the old one kept. Returns empty when saved, else why not, in
// the file system's words (the caller names the file).
QString CommitSave(QSaveFile &file);

// `bytes` saved as the whole of the file at `path`, as CommitSave ends a save.
// Returns empty when saved, else why not.
QString SaveWhole(const QString &path, QByteArrayView bytes);

} // namespace kvadrel
