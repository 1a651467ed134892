#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `act` on the next modal window that shows, as a person would deal with
// it (the code under test is waiting in that window's exec()).
inline void OnNextModal(std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        // A check that fails inside the window leaves it open: close it after
        // a while, so that the test fails instead of hanging.
        QTimer::singleShot(3000, modal, [w = QPointer<QWidget>(modal)] {
            if (w && w->isVisible()) {
                if (auto *d = qobject_cast<QDialog *>(w.data()))
                    d->reject();
                else
                    w->close();
            }
        });
        act(modal);
    });
    timer->start(5);
}
