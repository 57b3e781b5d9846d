/*
 * Threads inherit the signal mask of their creator, so blocking early keeps both signals pending
 * until sigwait() takes one, instead of letting their default action end the process.
 */
#include "server/Signals.hpp"

#include <pthread.h>
#include <signal.h>

namespace orvanta::server {

namespace {

sigset_t terminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

void blockTerminationSignals() {
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int waitForTerminationSignal() {
    const sigset_t set = terminationSet();
    int received = 0;
    while (sigwait(&set, &received) != 0) {
    }
    return received;
}

}  // namespace orvanta::server
