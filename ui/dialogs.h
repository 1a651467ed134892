#pragma once

#include <QString>

class QWidget;

namespace kvadrel::ui {

// The file dialogs the window uses; tests put their own in place.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // An existing file to open, or empty when cancelled. `filter` is in Qt's
    // form ("Text (*.txt);;All (*)").
    virtual QString openFile(QWidget *parent, const QString &title, const QString &filter,
                             const QString &proposal) = 0;

    // A file to save to, or empty. A name chosen without an extension gets
    // `defaultSuffix` (unless empty) before the dialog asks about
    // overwriting.
    virtual QString saveFile(QWidget *parent, const QString &filter, const QString &proposal,
                             const QString &defaultSuffix) = 0;
};

// The desktop's own dialogs.
class SystemFileDialogs final : public FileDialogs
{
public:
    QString openFile(QWidget *parent, const QString &title, const QString &filter,
                     const QString &proposal) override;
    QString saveFile(QWidget *parent, const QString &filter, const QString &proposal,
                     const QString &defaultSuffix) override;
};

} // namespace kvadrel::ui
