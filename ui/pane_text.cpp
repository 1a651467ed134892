#include "ui/pane_text.h"

#include "text/text_decoding.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <cstring>

namespace kvadrel::ui {

QString PaneContents(const QPlainTextEdit *pane) { return RawTextWithCrLf(pane->document()->toRawText()); }

QString RawTextWithCrLf(const QString &raw)
{
    const qsizetype breaks = raw.count(QChar::ParagraphSeparator);
    if (breaks == 0)
        return raw;
    QString text(raw.size() + breaks, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const char16_t *in = reinterpret_cast<const char16_t *>(raw.constData());
    const auto copy = [&](qsizetype from, qsizetype count) {
        std::memcpy(out, in + from, std::size_t(count) * sizeof(char16_t));
        out += count;
    };
    qsizetype from = 0;
    for (qsizetype at = raw.indexOf(QChar::ParagraphSeparator); at >= 0;
         from = at + 1, at = raw.indexOf(QChar::ParagraphSeparator, from)) {
        copy(from, at - from);
        *out++ = u'\r';
        *out++ = u'\n';
    }
    copy(from, raw.size() - from);
    return text;
}

void SetPaneText(QPlainTextEdit *pane, QStringView crlfText) { pane->setPlainText(WithLf(crlfText)); }

PaneAppender::PaneAppender(QPlainTextEdit *pane) : pane_(pane)
{
    pane_->clear();
    QTextDocument *document = pane_->document();
    undo_ = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    end_ = QTextCursor(document);
    end_.movePosition(QTextCursor::End);
}

PaneAppender::~PaneAppender()
{
    if (heldCrs_ > 0)
        end_.insertText(QString(heldCrs_, u'\r'));
    QTextDocument *document = pane_->document();
    document->setUndoRedoEnabled(undo_);
    document->setModified(false);
}

void PaneAppender::append(QStringView crlfPiece)
{
    // A text put in whole goes through WithLf(), then the cursor's
    // insertText(), and each of them takes CR LF for one line end (a lone CR
    // or LF is one too). A piece's last CRs wait for the next piece, so that
    // neither of them sees a pair cut in two: "a\r\r" and "\nb" are "a", then
    // "\r\r\nb", which WithLf() makes "\r\nb", one line end.
    QString joined;
    QStringView piece = crlfPiece;
    if (heldCrs_ > 0 && !piece.isEmpty()) {
        joined = QString(heldCrs_, u'\r');
        joined += piece;
        piece = joined;
        heldCrs_ = 0;
    }
    while (piece.endsWith(u'\r')) {
        piece.chop(1);
        ++heldCrs_;
    }
    if (!piece.isEmpty())
        end_.insertText(WithLf(piece));
}

QString LinesCount(qint64 n)
{
    const qint64 tens = n % 100, ones = n % 10;
    const char16_t *word = u"строк";
    if (ones == 1 && tens != 11)
        word = u"строка";
    else if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        word = u"строки";
    return QString::number(n) + u' ' + QString::fromUtf16(word);
}

qint64 LinesIn(const QPlainTextEdit *pane)
{
    const QTextDocument *document = pane->document();
    const qint64 blocks = document->blockCount();
    return blocks > 1 && document->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

} // namespace kvadrel::ui
