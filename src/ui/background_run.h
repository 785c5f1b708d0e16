#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

namespace lumora {

// The window's one job runner, for runs and studies alike: one piece of work on a thread of its
// own, as a window needs it. The thread that starts the work keeps its event loop turning, is
// told at a steady pace while the work goes on (progressed(), on that thread, for figures the
// work publishes) and learns of the end through finished(), delivered as a queued call on that
// thread. Only a final stop (wait) blocks it, for as long as the work takes to honour the stop
// request. The work owns what it works on (its callable's captures, which live until finished()
// has been handled) and hands back what it produced as its return value, which finished()
// delivers; nothing else needs to reach it while it runs.
class background_run : public QObject {
    Q_OBJECT

  public:
    // What a work hands back: its own result type, which its receiver knows; or nothing.
    using result = std::shared_ptr<void>;
    using work = std::function<result(std::stop_token)>;

    // progress_interval: the pace of progressed() while work goes on.
    explicit background_run(std::chrono::milliseconds progress_interval = default_progress_interval,
                            QObject* parent = nullptr);
    static constexpr std::chrono::milliseconds default_progress_interval{100};
    // Asks the work to stop and waits for it; finished() is then not emitted.
    ~background_run() override;
    background_run(const background_run&) = delete;
    background_run& operator=(const background_run&) = delete;

    // Starts job on a new thread with a fresh stop token. Nothing may be running.
    void start(work job);
    [[nodiscard]] bool running() const { return running_; }
    // The time since the last work started.
    [[nodiscard]] std::chrono::milliseconds elapsed() const {
        return std::chrono::milliseconds(clock_.elapsed());
    }

    // Asks the running work to stop; it decides when it looks at its token.
    void request_stop();

    // Waits until the work has returned and emits finished() before returning, so the caller
    // may rely on everything finished() does. Nothing happens when nothing runs.
    void wait();

  signals:
    // The work goes on: emitted on this object's thread at the progress interval, from its
    // start until it has returned; never after finished().
    void progressed();
    // The work has returned; error holds what it threw, or nothing, and handed_back what it
    // returned (nothing when it threw).
    void finished(std::exception_ptr error, std::shared_ptr<void> handed_back);
    // Sent by the work's thread as it ends; received on this object's thread.
    void work_returned(quint64 generation);

  private:
    // Joins the thread and reports its end, once per started work.
    void complete(quint64 generation);

    QTimer progress_timer_;
    QElapsedTimer clock_;
    std::jthread thread_;
    work work_;                 // the running work, kept until its end has been reported
    std::exception_ptr error_;  // written by the work's thread before it ends
    result result_;             // likewise
    quint64 generation_ = 0;
    bool running_ = false;
};

}  // namespace lumora
