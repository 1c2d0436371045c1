/*
 * Checks how log messages reach subscribers and the standard-error sink. Subscribers are plain
 * callbacks known by an id, and Log calls them in the order they subscribed; the tests collect
 * what arrives in heard or in local variables. Several tests change the subscriber list while a
 * message is being delivered, from inside a handler or from another thread. Since the log is
 * shared by the process, the fixture removes the ids it was given and switches the sink back on.
 */
#include "engine/device/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/device/LogRecorder.h"

namespace engine {
namespace {

struct Heard {
    std::string who;
    std::string text;
    LogType type;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetStderrEnabled(false); }
    void TearDown() override {
        // The handlers hold pointers to the fixture or references to a test's variables, so one
        // left subscribed would write to dead memory at the next message.
        for (int id : ids) Log::Unsubscribe(id);
        Log::SetStderrEnabled(true);
    }
    int Listen(const std::string& who) {
        // The name is captured by value, since the caller's string may be gone when a message
        // arrives.
        int id = Log::Subscribe([this, who](const std::string& text, const std::string&, LogType type) {
            heard.push_back({who, text, type});
        });
        ids.push_back(id);
        return id;
    }
    std::vector<int> ids;
    std::vector<Heard> heard;
};

TEST_F(LogTest, EverySubscriberHearsEveryKindInSubscriptionOrder) {
    Listen("a");
    Listen("b");
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    Log::Assert("four");
    Log::Exception("five", "at Frame()");
    const LogType kinds[] = {LogType::Log, LogType::Warning, LogType::Error, LogType::Assert, LogType::Exception};
    const char* texts[] = {"one", "two", "three", "four", "five"};
    // Five messages times two listeners. This stops the test on a mismatch, because the loop below
    // indexes heard directly.
    ASSERT_EQ(heard.size(), 10u);
    for (size_t i = 0; i < 5; ++i) {
        // Message i fills entries 2i and 2i + 1, so "three", with i = 2, is at 4 for "a" and at 5
        // for "b".
        EXPECT_EQ(heard[2 * i].who, "a");
        EXPECT_EQ(heard[2 * i + 1].who, "b");
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(heard[2 * i + k].text, texts[i]);
            EXPECT_EQ(heard[2 * i + k].type, kinds[i]);
        }
    }
}

TEST_F(LogTest, ExceptionCarriesItsStackTrace) {
    std::string trace;
    ids.push_back(Log::Subscribe([&](const std::string&, const std::string& t, LogType) { trace = t; }));
    Log::Exception("boom", "at A()\nat B()");
    EXPECT_EQ(trace, "at A()\nat B()");
}

// The first handler adds one listener and removes another in the middle of a delivery. A removal
// counts at once, even for the message under way, while an addition counts from the next message.
TEST_F(LogTest, SubscribingAndUnsubscribingInsideAHandlerIsSafe) {
    int victim = 0;
    bool added = false;
    ids.push_back(Log::Subscribe([&](const std::string& text, const std::string&, LogType) {
        heard.push_back({"first", text, LogType::Log});
        if (!added) {
            added = true;
            Listen("late");            // hears the next message, not this one
            Log::Unsubscribe(victim);  // hears nothing more, not even this one
        }
    }));
    // Assigned after the first handler was made, which works because that handler captures victim
    // by reference and reads it only when a message arrives.
    victim = Listen("victim");
    Listen("last");

    Log::Info("m1");
    Log::Info("m2");
    std::vector<std::string> order;
    for (const Heard& h : heard) order.push_back(h.who + ":" + h.text);
    // Subscription order still holds after the changes, so "late" comes after "last" for m2.
    EXPECT_EQ(order, (std::vector<std::string>{"first:m1", "last:m1", "first:m2", "last:m2", "late:m2"}));
}

TEST_F(LogTest, AHandlerMayUnsubscribeItselfAndLogAgain) {
    int self = 0;
    self = Log::Subscribe([&](const std::string& text, const std::string&, LogType) {
        // Must come before the nested message, or the handler would call itself without end.
        Log::Unsubscribe(self);
        Log::Info("from inside: " + text);  // nested delivery must not deadlock or reach self
    });
    Listen("other");
    Log::Info("m");
    ASSERT_EQ(heard.size(), 2u);
    // The nested message is delivered in full while the outer one is still on its way, so "other"
    // hears it first.
    EXPECT_EQ(heard[0].text, "from inside: m");
    EXPECT_EQ(heard[1].text, "m");
}

TEST_F(LogTest, StderrSinkWritesOneLabelledLinePerMessage) {
    // Point the process's standard error at a file for the duration of the writes.
    char path[] = "/tmp/logtest-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Flushed before the switch, so text already buffered goes to the old target and not into the
    // file.
    std::fflush(stderr);
    // Keeps a second descriptor for the real standard error, since dup2 closes the one it
    // replaces.
    int saved = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    Log::SetStderrEnabled(true);
    Log::Info("hello");
    Log::Warning("careful");
    Log::Error("broken");
    Log::Assert("never");
    Log::Exception("thrown", "at A()\nat B()");
    Log::Exception("bare", "");
    Log::SetStderrEnabled(false);
    // Sent with the sink off, so it must be missing from the file.
    Log::Info("not written");
    // Pushes buffered lines into the file before standard error is pointed back.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(fd);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    // A stack trace follows its message on lines of its own, and an empty trace adds no blank
    // line.
    EXPECT_EQ(text.str(),
              "[info] hello\n[warning] careful\n[error] broken\n[assert] never\n"
              "[exception] thrown\nat A()\nat B()\n[exception] bare\n");
}

TEST_F(LogTest, LoggingFromOtherThreadsDoesNotCrash) {
    // Atomic, so the total is right whichever threads the handler is called on.
    std::atomic<int> count{0};
    ids.push_back(Log::Subscribe([&](const std::string&, const std::string&, LogType) { ++count; }));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) Log::Info("worker line");
        });
    }
    // Meanwhile the main thread changes the subscriber list.
    for (int i = 0; i < 200; ++i) Log::Unsubscribe(Log::Subscribe([](const std::string&, const std::string&, LogType) {}));
    // The workers must be finished before the total is read: 4 threads times 500 messages make
    // 2000, with none lost or delivered twice while the list was changing.
    for (auto& t : threads) t.join();
    EXPECT_EQ(count.load(), 2000);
}

}  // namespace
}  // namespace engine
