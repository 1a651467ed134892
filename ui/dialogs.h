#pragma once

#include <QString>

#include <memory>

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

    // A file to save to (empty when cancelled) and the filter it was chosen
    // under. A name chosen without an extension gets the extension of that
    // filter, or `defaultSuffix` under a filter without one (and under the
    // text filter, when `defaultSuffix` is empty), before the dialog asks
    // about overwriting.
    struct SaveChoice
    {
        QString path;
        QString filter;
    };
    virtual SaveChoice chooseSaveFile(QWidget *parent, const QString &filter, const QString &proposal,
                                      const QString &defaultSuffix) = 0;

    QString saveFile(QWidget *parent, const QString &filter, const QString &proposal, const QString &defaultSuffix)
    {
        return chooseSaveFile(parent, filter, proposal, defaultSuffix).path;
    }
};

// The extension of a filter such as "OziExplorer (*.wpt)", or empty for "*.*".
QString FilterSuffix(const QString &filter);

// The extension a name chosen without one gets under `filter` (see
// FileDialogs::chooseSaveFile); empty for none.
QString SuffixUnder(const QString &filter, const QString &defaultSuffix);

// The desktop's own dialogs.
class SystemFileDialogs final : public FileDialogs
{
public:
    QString openFile(QWidget *parent, const QString &title, const QString &filter,
                     const QString &proposal) override;
    SaveChoice chooseSaveFile(QWidget *parent, const QString &filter, const QString &proposal,
                              const QString &defaultSuffix) override;
};

// Another set of dialogs that each open in the folder the same dialog chose
// in last, remembered between runs: a proposal without a folder goes into
// it. A dialog is known by what it does and the files its first filter
// names ("open-txt", "save-wpt"), whatever the language of its captions.
class FolderRememberingDialogs final : public FileDialogs
{
public:
    explicit FolderRememberingDialogs(std::unique_ptr<FileDialogs> dialogs) : dialogs_(std::move(dialogs)) {}

    QString openFile(QWidget *parent, const QString &title, const QString &filter,
                     const QString &proposal) override;
    SaveChoice chooseSaveFile(QWidget *parent, const QString &filter, const QString &proposal,
                              const QString &defaultSuffix) override;

    static QString DialogKey(bool save, const QString &filter);

private:
    std::unique_ptr<FileDialogs> dialogs_;
};

} // namespace kvadrel::ui
