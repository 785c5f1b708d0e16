#include "ui/background_run.h"

#include <cassert>
#include <utility>

namespace lumora {

background_run::background_run(QObject* parent) : QObject(parent) {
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
    running_ = true;
    const quint64 generation = ++generation_;
    thread_ = std::jthread([this, generation, job = std::move(job)](std::stop_token stop) {
        try {
            job(std::move(stop));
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
    running_ = false;
    emit finished(std::exchange(error_, nullptr));
}

}  // namespace lumora
