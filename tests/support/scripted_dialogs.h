#pragma once

#include "ui/dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

// File dialogs that hand out prepared answers (an empty one cancels) and note
// what they were shown.
class ScriptedDialogs final : public kvadrel::ui::FileDialogs
{
public:
    QStringList answers;
    QStringList titles;
    QStringList filters;
    QStringList proposals;
    QStringList suffixes;
    // The filter each answer is chosen under; without one, the first of the list.
    QStringList chosenFilters;

    QString openFile(QWidget *, const QString &title, const QString &filter, const QString &proposal) override
    {
        titles << title;
        return next(filter, proposal);
    }
    // A name without an extension gets the suffix of the filter chosen, or the
    // default one, as the desktop's dialog gives it.
    SaveChoice chooseSaveFile(QWidget *, const QString &filter, const QString &proposal,
                              const QString &defaultSuffix) override
    {
        titles << QString();
        suffixes << defaultSuffix;
        const QString chosen = chosenFilters.isEmpty() ? filter.section(QStringLiteral(";;"), 0, 0)
                                                       : chosenFilters.takeFirst();
        QString answer = next(filter, proposal);
        const QString suffix = kvadrel::ui::SuffixUnder(chosen, defaultSuffix);
        if (!answer.isEmpty() && !suffix.isEmpty() && QFileInfo(answer).suffix().isEmpty())
            answer += u'.' + suffix;
        return {answer, answer.isEmpty() ? QString() : chosen};
    }

private:
    QString next(const QString &filter, const QString &proposal)
    {
        filters << filter;
        proposals << proposal;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

inline void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}
