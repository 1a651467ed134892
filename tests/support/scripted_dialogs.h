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

    QString openFile(QWidget *, const QString &title, const QString &filter, const QString &proposal) override
    {
        titles << title;
        return next(filter, proposal);
    }
    // A name without an extension gets the default suffix, as the desktop's
    // dialog gives it.
    QString saveFile(QWidget *, const QString &filter, const QString &proposal, const QString &defaultSuffix) override
    {
        titles << QString();
        suffixes << defaultSuffix;
        QString answer = next(filter, proposal);
        if (!answer.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(answer).suffix().isEmpty())
            answer += u'.' + defaultSuffix;
        return answer;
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
