#pragma once

#include <QString>
#include <QStringView>
#include <QTextCursor>

class QPlainTextEdit;

// A pane's text as the engine reads and writes it: lines separated by CR LF.

namespace kvadrel::ui {

// The pane's text with CR LF line ends, as the engine takes it: every
// character as it stands (toPlainText() would turn no-break spaces into
// blanks and U+2028 into line ends); only the pane's own line breaks, one
// between each two lines, become CR LF.
QString PaneContents(const QPlainTextEdit *pane);

// A pane's own text (QTextDocument::toRawText()) with CR LF for its line
// breaks, on any thread. Linear in the text: QString::replace() moves the
// whole tail for every thousand breaks, which took seconds for a million.
QString RawTextWithCrLf(const QString &rawText);

// "1 строка", "3 строки", "5 строк": a count of lines as Russian says it.
QString LinesCount(qint64 n);

// The lines of a pane's text: the empty line after the last line's end is none.
qint64 LinesIn(const QPlainTextEdit *pane);

// Puts an engine's text (lines separated by CR LF) into the pane in place of
// what it holds.
void SetPaneText(QPlainTextEdit *pane, QStringView crlfText);

// Puts an engine's text into a pane as it arrives, in pieces split anywhere:
// the pane ends up holding what SetPaneText would have put there for the
// whole text, and shows each piece as soon as it is added. Undo is off while
// the text goes in (a million lines would each leave a step); afterwards the
// pane can be edited and undone as after SetPaneText.
class PaneAppender
{
public:
    explicit PaneAppender(QPlainTextEdit *pane); // empties the pane
    ~PaneAppender();
    PaneAppender(const PaneAppender &) = delete;
    PaneAppender &operator=(const PaneAppender &) = delete;

    void append(QStringView crlfPiece);

private:
    QPlainTextEdit *pane_;
    QTextCursor end_;
    bool undo_;
    qsizetype heldCrs_ = 0; // the CRs that ended the last piece, not yet put in
};

} // namespace kvadrel::ui
