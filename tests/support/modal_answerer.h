#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// Answers the message boxes that the code under test opens, in order, as a
// person would click them, and records what each one showed.
class ModalAnswerer : public QObject
{
public:
    explicit ModalAnswerer(QList<QMessageBox::StandardButton> answers) : answers_(std::move(answers))
    {
        connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start(5);
    }

    struct Shown
    {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton preferred; // what Enter would press
    };
    QList<Shown> shown;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shown.append({box->windowTitle(), box->text(), box->icon(),
                      box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton});
        const QMessageBox::StandardButton b = answers_.isEmpty() ? QMessageBox::Ok : answers_.takeFirst();
        if (QAbstractButton *button = box->button(b))
            button->click();
        else
            box->reject();
    }

    QList<QMessageBox::StandardButton> answers_;
    QTimer timer_;
};
