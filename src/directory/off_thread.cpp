#include "directory/off_thread.h"
#include <QEventLoop>
#include <exception>
#include <thread>

void RunOffThread(const std::function<void()> &Work) {
    QEventLoop Loop;
    std::exception_ptr Failure;
    std::thread Worker([&] {
        try {
            Work();
        } catch (...) {
            Failure = std::current_exception();
        }
        // Queued: delivered once the loop runs, even when the work ends before it starts.
        QMetaObject::invokeMethod(&Loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    Loop.exec(QEventLoop::ExcludeUserInputEvents);
    Worker.join();
    if (Failure)
        std::rethrow_exception(Failure);
}
