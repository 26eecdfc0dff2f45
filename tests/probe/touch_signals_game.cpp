// A Qt GUI game whose own code raises SIGUSR1 wherever it sees a finger: in its window's touch handler, in its mouse
// handlers, which Qt calls with the events that it makes of touches the window leaves unhandled, and in an event filter
// of its application. Alone, POSIX has raise() return only after the handler has run. As each finger lifts it writes on
// standard error how often a raise() returned first, out of how many:
//
//     after finger N: touches HELD of COUNT, mouse moves HELD of COUNT, filter calls HELD of COUNT

#include <signal.h>

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRasterWindow>
#include <QTouchEvent>
#include <cstdio>

namespace {

volatile sig_atomic_t handlerRuns = 0;

void countRun(int /*number*/) {
    handlerRuns = handlerRuns + 1;
}

struct Tally {
    int count = 0;
    int held = 0;

    /// Raises the signal, and counts it held where raise() has returned before the handler.
    void raiseAndCount() {
        const sig_atomic_t before = handlerRuns;
        raise(SIGUSR1);
        ++count;
        held += handlerRuns == before ? 1 : 0;
    }
};

Tally touches;
Tally mouseMoves;
Tally filterCalls;
int fingers = 0;

class Filter : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::TouchUpdate || event->type() == QEvent::MouseMove) {
            filterCalls.raiseAndCount();
        }
        return QObject::eventFilter(receiver, event);
    }
};

class Game : public QRasterWindow {
protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
                touches.raiseAndCount();
                // Left unhandled, so that Qt makes mouse events of it.
                event->ignore();
                return false;
            case QEvent::TouchEnd:
                touches.raiseAndCount();
                std::fprintf(stderr, "after finger %d: touches %d of %d, mouse moves %d of %d, filter calls %d of %d\n",
                             ++fingers, touches.held, touches.count, mouseMoves.held, mouseMoves.count,
                             filterCalls.held, filterCalls.count);
                event->ignore();
                return false;
            default:
                return QRasterWindow::event(event);
        }
    }
    void mouseMoveEvent(QMouseEvent* /*event*/) override { mouseMoves.raiseAndCount(); }
};

}  // namespace

int main(int argc, char** argv) {
    signal(SIGUSR1, countRun);
    QGuiApplication application(argc, argv);
    Filter filter;
    application.installEventFilter(&filter);
    Game game;
    game.resize(1334, 750);
    game.show();
    return QGuiApplication::exec();
}
