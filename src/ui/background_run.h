#pragma once

#include <QObject>
#include <exception>
#include <functional>
#include <stop_token>
#include <thread>

namespace lumora {

// One piece of work on a thread of its own, as a window needs it: the thread that starts the
// work keeps its event loop turning and learns of the end through finished(), delivered as a
// queued call on that thread. Only a final stop (wait) blocks it, for as long as the work
// takes to honour the stop request.
class background_run : public QObject {
    Q_OBJECT

  public:
    using work = std::function<void(std::stop_token)>;

    explicit background_run(QObject* parent = nullptr);
    // Asks the work to stop and waits for it; finished() is then not emitted.
    ~background_run() override;
    background_run(const background_run&) = delete;
    background_run& operator=(const background_run&) = delete;

    // Starts job on a new thread with a fresh stop token. Nothing may be running.
    void start(work job);
    [[nodiscard]] bool running() const { return running_; }

    // Asks the running work to stop; it decides when it looks at its token.
    void request_stop();

    // Waits until the work has returned and emits finished() before returning, so the caller
    // may rely on everything finished() does. Nothing happens when nothing runs.
    void wait();

  signals:
    // The work has returned; error holds what it threw, or nothing.
    void finished(std::exception_ptr error);
    // Sent by the work's thread as it ends; received on this object's thread.
    void work_returned(quint64 generation);

  private:
    // Joins the thread and reports its end, once per started work.
    void complete(quint64 generation);

    std::jthread thread_;
    std::exception_ptr error_;  // written by the work's thread before it ends
    quint64 generation_ = 0;
    bool running_ = false;
};

}  // namespace lumora
