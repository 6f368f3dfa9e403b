// Acting on a modal window once it shows.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace ModalWait {
// Runs `act` on the active modal window as soon as it is a T. A window that lets events run
// while it loads would otherwise meet a zero-time timer before it is shown. Gives up (calling
// `act` with nullptr) after about five seconds, so that a test fails instead of hanging.
template <class T> void whenShown(std::function<void(T *)> act, int triesLeft = 500)
{
    QTimer::singleShot(triesLeft == 500 ? 0 : 10, [act = std::move(act), triesLeft] {
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget()))
            act(window);
        else if (triesLeft > 0)
            whenShown<T>(act, triesLeft - 1);
        else
            act(nullptr);
    });
}
} // namespace ModalWait
