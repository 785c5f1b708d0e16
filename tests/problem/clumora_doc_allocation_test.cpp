// Makes the n-th allocation of a command fail, for every n until the command succeeds, and
// checks that the document is then either unchanged or holds no result: never a half-built or
// half-run optimizer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "problem/clumora_doc.h"

namespace {

// Allocations left before the one that fails; negative while no failure is planned.
long allocations_before_failure = -1;

void* allocate(std::size_t size) {
    if (allocations_before_failure == 0) {
        allocations_before_failure = -1;
        throw std::bad_alloc();
    }
    if (allocations_before_failure > 0) {
        --allocations_before_failure;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t /*size*/) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t /*size*/) noexcept {
    std::free(p);
}

namespace lumora {
namespace {

TEST(RunDriverAllocationFailure, LeavesEitherThePreviousResultOrNone) {
    int failures = 0;
    for (long n = 0;; ++n) {
        ClumoraDoc document;
        // A finished two-variable result, then a one-variable random search that fails.
        document.settings.cauchy_dialog.max_iterations = 2;
        document.settings.commit_settings("-2 -2", "2 2", "-1 -1", "sum(x*x)");
        document.run_committed_settings();
        const optimization_run* previous = document.first_run();
        ASSERT_NE(previous, nullptr);
        document.settings.method_index = 1;
        document.settings.random_dialog.max_unsuccessful = 5;
        document.settings.commit_settings("-1", "1", "0.5", "sum(x*x)");

        bool failed = false;
        allocations_before_failure = n;
        try {
            document.run_committed_settings();
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        allocations_before_failure = -1;

        if (!failed) {
            ASSERT_NE(document.first_run(), nullptr);
            EXPECT_EQ(document.two_dimensional, 0);
            break;
        }
        ++failures;
        if (document.first_run()) {
            // Failed before the previous result was released: it is still whole.
            EXPECT_EQ(document.first_run(), previous) << n;
            EXPECT_EQ(document.two_dimensional, 1) << n;
            EXPECT_GE(document.first_run()->approximations().size(), 2U) << n;
        } else {
            EXPECT_EQ(document.two_dimensional, 0) << n;
        }
        ASSERT_LT(n, 100000) << "the command never succeeded";
    }
    EXPECT_GT(failures, 5);
}

}  // namespace
}  // namespace lumora
