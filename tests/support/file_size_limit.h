#pragma once
// A disk that fills while a file is written, for a test: the limit on the size of the files this
// process writes fails a write past it (with "File too large") as a full disk would, and it holds
// for root too, which ignores permission bits. POSIX only.

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace corvane::test {

// Runs step with the limit set to bytes; the limit and the signal it raises are restored after.
template <class Step>
void WithFileSizeLimit(rlim_t bytes, Step&& step) {
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = bytes;
    // The write fails with EFBIG instead of the process ending.
    std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    step();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, SIG_DFL);
}

}  // namespace corvane::test
#endif
