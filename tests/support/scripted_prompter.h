#pragma once

#include "engine/prompter.h"

#include <QList>
#include <QStringList>

// Answers the engine's questions from a script and records what was asked.
class ScriptedPrompter final : public kvadrel::Prompter
{
public:
    explicit ScriptedPrompter(QList<bool> answers = {}) : answers_(std::move(answers)) {}

    bool askYesNo(const QString &title, const QString &text, const QString &detail) override
    {
        titles << title;
        questions << text;
        details << detail;
        return answers_.isEmpty() ? false : answers_.takeFirst();
    }

    void warn(const QString &title, const QString &text) override
    {
        titles << title;
        warnings << text;
    }

    QStringList titles;
    QStringList questions;
    QStringList details; // what each question was about, in step with `questions`
    QStringList warnings;

private:
    QList<bool> answers_;
};
