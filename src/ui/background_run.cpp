#include "ui/background_run.h"

#include <cassert>
#include <utility>

namespace lumora {

background_run::background_run(std::chrono::milliseconds progress_interval, QObject* parent)
    : QObject(parent) {
    progress_timer_.setInterval(progress_interval);
    connect(&progress_timer_, &QTimer::timeout, this, &background_run::progressed);
    // Queued: the notice crosses from the work's thread to this object's, and Qt drops it if
    // this object is gone by then.
    connect(this, &background_run::work_returned, this, &background_run::complete,
            Qt::QueuedConnection);
}

background_run::~background_run() {
    request_stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void background_run::start(work job) {
    assert(!running_);
    if (thread_.joinable()) {
        thread_.join();
    }
    error_ = nullptr;
    result_ = nullptr;
    work_ = std::move(job);
    running_ = true;
    clock_.start();
    progress_timer_.start();
    const quint64 generation = ++generation_;
    thread_ = std::jthread([this, generation](std::stop_token stop) {
        try {
            result_ = work_(std::move(stop));
        } catch (...) {
            error_ = std::current_exception();
        }
        // A notice that arrives after wait() has already reported this work is ignored by its
        // generation.
        emit work_returned(generation);
    });
}

void background_run::request_stop() {
    if (running_) {
        thread_.request_stop();
    }
}

void background_run::wait() {
    complete(generation_);
}

void background_run::complete(quint64 generation) {
    if (!running_ || generation != generation_) {
        return;
    }
    thread_.join();
    progress_timer_.stop();
    running_ = false;
    // What the work owns goes once its end has been handled, on this thread: a receiver may
    // still read it, and may start the next work meanwhile.
    const work finished_work = std::move(work_);
    work_ = nullptr;
    emit finished(std::exchange(error_, nullptr), std::exchange(result_, nullptr));
}

}  // namespace lumora
