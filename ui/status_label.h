#pragma once

#include <QLabel>

namespace kvadrel::ui {

// The status line's text: cut with "…" where the window is too narrow for
// it, never mid-letter at the window's edge, and shown whole in its tooltip.
class StatusLabel : public QLabel
{
    Q_OBJECT

public:
    explicit StatusLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QString full_;
};

} // namespace kvadrel::ui
