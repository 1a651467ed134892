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

    // A file to save to (the dialog asks before overwriting), or empty.
    virtual QString saveFile(QWidget *parent, const QString &filter, const QString &proposal) = 0;
};

// The desktop's own dialogs.
class SystemFileDialogs final : public FileDialogs
{
public:
    QString openFile(QWidget *parent, const QString &title, const QString &filter,
                     const QString &proposal) override;
    QString saveFile(QWidget *parent, const QString &filter, const QString &proposal) override;
};

} // namespace kvadrel::ui
