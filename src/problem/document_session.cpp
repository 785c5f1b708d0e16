/*
 * Decides a document's displayed name and whether it counts as modified, and tells the listener
 * only when either really turns. Starting and saving first replace the snapshot and the path, then
 * pass through refresh, which compares the problem with them.
 */
#include "problem/document_session.h"

namespace lumora {

std::string document_session::name() const {
    if (path_.empty()) {
        return "Untitled";
    }
    // "/a/b.txt" gives "b.txt"; a path without a slash is returned whole.
    const std::size_t slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

bool document_session::modified_given(const problem_document& shown) const {
    if (path_.empty()) {
        return ran_since_new_;
    }
    return shown != saved_;
}

void document_session::start_new(const problem_document& shown) {
    seed_.reset();
    ran_since_new_ = false;
    saved_ = shown;
    // The path must be emptied before refresh, since modified_given then goes by ran_since_new_,
    // just cleared.
    set_path({});
    refresh(shown);
}

void document_session::opened(const std::string& path, const problem_document& saved) {
    seed_ = saved.seed;
    saved_ = saved;
    ran_since_new_ = true;
    set_path(path);
}

void document_session::saved_to(const std::string& path, const problem_document& written) {
    saved_ = written;
    set_path(path);
    refresh(written);
}

void document_session::refresh(const problem_document& shown) {
    const bool modified = modified_given(shown);
    if (modified == modified_) {
        return;
    }
    // Stored before the call, so a listener that reads modified() gets the new state.
    modified_ = modified;
    if (listener_.modified_changed) {
        listener_.modified_changed(modified_);
    }
}

void document_session::set_path(const std::string& path) {
    if (path == path_) {
        return;
    }
    path_ = path;
    if (listener_.name_changed) {
        listener_.name_changed();
    }
}

}  // namespace lumora
