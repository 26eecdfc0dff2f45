// A Qt program without a GUI. It runs its event loop for a moment, prints what a guest in its process would have
// changed, and exits with status 5.

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

namespace {

class TimerCounter : public QObject {
public:
    int count = 0;

private:
    bool eventFilter(QObject* /*receiver*/, QEvent* event) override {
        count += event->type() == QEvent::Timer ? 1 : 0;
        return false;
    }
};

int entriesOf(const char* folder) {
    return static_cast<int>(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    TimerCounter timers;
    application.installEventFilter(&timers);
    QTimer::singleShot(100, [&] {
        std::printf("%d threads, %d open files, %d timer events\n", entriesOf("/proc/self/task"),
                    entriesOf("/proc/self/fd"), timers.count);
        QCoreApplication::exit(5);
    });
    return QCoreApplication::exec();
}
