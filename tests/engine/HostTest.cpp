// The host seam: static methods by role, name and signature; callbacks from host threads
// handed to the main thread; opening a web address without a shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "engine/host/Host.h"
#include "engine/host/HostCallback.h"
#include "engine/host/OpenURL.h"
#include "engine/host/RecordingHost.h"
#include "tests/support/Headless.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

class HostCalls : public ::testing::Test {
protected:
    // The host is installed process-wide, so each test takes its own out again; otherwise the next
    // one would call into a host it never set up.
    void TearDown() override { setHost(nullptr); }
    testsupport::LogCapture logs;
};

TEST_F(HostCalls, RolesHaveNames) {
    EXPECT_STREQ(hostRoleName(HostRole::MainActivity), "MainActivity");
    EXPECT_STREQ(hostRoleName(HostRole::PromotionActivity), "PromotionActivity");
    EXPECT_STREQ(hostRoleName(HostRole::GLView), "GLView");
    EXPECT_STREQ(hostRoleName(HostRole::Analytics), "Analytics");
    EXPECT_STREQ(hostRoleName(HostRole::HostBridge), "HostBridge");
}

TEST_F(HostCalls, CallsReachTheHostInOrderWithTheirArguments) {
    auto host = std::make_shared<RecordingHost>();
    setHost(host);
    EXPECT_TRUE(callHostStaticMethod(HostRole::MainActivity, "showMore", "()V"));
    EXPECT_TRUE(callHostStaticMethod(HostRole::Analytics, "sendScreen", "(Ljava/lang/String;)V",
                                     HostArg::text("darnevoy: MainScreen")));
    EXPECT_TRUE(callHostStaticMethod(HostRole::GLView, "multitouchon", "()V"));
    EXPECT_TRUE(callHostStaticMethod(HostRole::MainActivity, "flagged", "(Z)V", HostArg::flag(false)));
    EXPECT_TRUE(callHostStaticMethod(HostRole::HostBridge, "scaled", "(D)V", HostArg::number(0.91)));
    // Each description is role, dot, name and signature, with the argument after a space. Text is
    // quoted, and 0.91 prints with 17 significant digits, which show the nearest double,
    // 0.91000000000000003.
    EXPECT_EQ(host->descriptions(), (std::vector<std::string>{
                                        "MainActivity.showMore()V",
                                        "Analytics.sendScreen(Ljava/lang/String;)V \"darnevoy: MainScreen\"",
                                        "GLView.multitouchon()V",
                                        "MainActivity.flagged(Z)V false",
                                        "HostBridge.scaled(D)V 0.91000000000000003",
                                    }));
    EXPECT_EQ(host->calls()[1].arg.getText(), "darnevoy: MainScreen");
    EXPECT_TRUE(logs.lines().empty()) << logs.dump();
}

TEST_F(HostCalls, AMissingMethodIsSkippedWithOneLogLine) {
    struct Case {
        const char* name;
        std::function<void(RecordingHost&)> configure;  // null: no host installed
    };
    // Each row makes showMore()V of MainActivity missing in another way. The last one offers near
    // misses, so a lookup that ignored the role or the signature would find one and fail the test.
    const Case cases[] = {
        {"no host", nullptr},
        {"method removed", [](RecordingHost& h) { h.removeMethod(HostRole::MainActivity, "showMore", "()V"); }},
        {"only other methods exist",
         [](RecordingHost& h) {
             // Without this the recording host answers for methods nobody added, which is why the
             // row above has to remove one by name.
             h.setAllMethodsExist(false);
             h.addMethod(HostRole::MainActivity, "hideMore", "()V");
             h.addMethod(HostRole::GLView, "showMore", "()V");    // other role
             h.addMethod(HostRole::MainActivity, "showMore", "(Z)V");  // other signature
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        std::shared_ptr<RecordingHost> host;
        if (c.configure) {
            host = std::make_shared<RecordingHost>();
            c.configure(*host);
        }
        // In the first row this is null: a missing host must give the same log line as a missing
        // method.
        setHost(host);
        EXPECT_FALSE(callHostStaticMethod(HostRole::MainActivity, "showMore", "()V"));
        ASSERT_EQ(logs.lines().size(), 1u) << logs.dump();
        EXPECT_EQ(logs.lines()[0].text, "Failed to find static method showMore()V of MainActivity");
        EXPECT_TRUE(logs.lines()[0].platform);
        if (host) {
            EXPECT_TRUE(host->calls().empty());
            // The methods that do exist still go through.
            EXPECT_TRUE(callHostStaticMethod(HostRole::MainActivity, "hideMore", "()V"));
            EXPECT_EQ(host->methodNames(), std::vector<std::string>{"hideMore"});
        }
    }
}

TEST_F(HostCalls, AnArgumentThatDoesNotFitTheSignatureIsNotSent) {
    auto host = std::make_shared<RecordingHost>();
    setHost(host);
    // Three refusals: text wanted but none given, text given where nothing is wanted, and a
    // parameter type that text does not fit. None of them reaches the host.
    EXPECT_FALSE(callHostStaticMethod(HostRole::Analytics, "sendScreen", "(Ljava/lang/String;)V"));
    EXPECT_FALSE(callHostStaticMethod(HostRole::MainActivity, "showMore", "()V", HostArg::text("x")));
    EXPECT_FALSE(callHostStaticMethod(HostRole::MainActivity, "odd", "(Ljava/lang/Object;)V", HostArg::text("x")));
    EXPECT_TRUE(host->calls().empty());
    EXPECT_EQ(logs.count("skipped"), 3u) << logs.dump();
}

// --- callbacks from host threads -----------------------------------------------------------------

class HostCallbacks : public testsupport::Headless {};

TEST_F(HostCallbacks, PostedFromOtherThreadsTheyRunInArrivalOrderAtTheStartOfTheNextFrame) {
    auto* scene = runScene(Scene::create());
    std::vector<std::string> ran;
    bool postFromUpdate = false;
    scene->schedule(
        [&](float) {
            // The flag is lowered after posting, so "late" is posted from one update and not again
            // from the following ones.
            ran.push_back("update");
            if (postFromUpdate) postHostCallback([&] { ran.push_back("late"); });
            postFromUpdate = false;
        },
        "update");
    step(1);  // a timer's first frame does not count
    ran.clear();
    const auto mainThread = std::this_thread::get_id();

    std::mutex arrival;  // makes the order of arrival known to the test
    int tickets = 0;
    std::vector<int> order;
    std::atomic<int> offMain{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // The host's text buffer is reused as soon as the callback returns.
                std::string buffer = "thread " + std::to_string(t) + " call " + std::to_string(i);
                // Drawing the ticket and posting happen under one lock, so ticket n is the n-th to
                // arrive. With the lock around the ticket alone, two threads could post in the
                // opposite order.
                std::lock_guard<std::mutex> lock(arrival);
                int ticket = tickets++;
                // The text goes in as a char pointer but is read as a std::string later, so
                // posting has to copy it. The last argument travels as a string of its own and
                // shows what the buffer held.
                postHostCallback(
                    [&, mainThread](int n, const std::string& text, bool flag, const std::string& expected) {
                        if (std::this_thread::get_id() != mainThread) ++offMain;
                        EXPECT_EQ(text, expected);
                        EXPECT_TRUE(flag);
                        order.push_back(n);
                        // Runs of callbacks are folded into one entry, so 200 of them leave a
                        // single "callbacks" and the list shows just their place beside the
                        // update.
                        if (ran.empty() || ran.back() != "callbacks") ran.push_back("callbacks");
                    },
                    ticket, buffer.c_str(), true, std::string(buffer));
                buffer.assign(buffer.size(), '#');
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_TRUE(order.empty());  // nothing runs on the calling threads

    step(1);
    EXPECT_EQ(offMain.load(), 0);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(ran, (std::vector<std::string>{"callbacks", "update"}));  // before the frame's updates

    // Posted during a frame: runs at the start of the following one, also while paused.
    ran.clear();
    postFromUpdate = true;
    step(1);
    EXPECT_EQ(ran, std::vector<std::string>{"update"});
    // The paused director runs no update, so "late" is the one entry this step adds.
    director()->pause();
    step(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"update", "late"}));
}

TEST_F(HostCallbacks, HostTextListsAreCopied) {
    std::vector<std::string> files = {"a.png", "b.png"};
    // A null entry must keep its place as an empty text; dropping it would move b.png from index 2
    // to index 1.
    std::vector<const char*> raw = {files[0].c_str(), nullptr, files[1].c_str()};
    std::vector<std::string> got;
    postHostCallback([&](const std::vector<std::string>& v) { got = v; }, copyHostTextList(raw.data(), raw.size()));
    files[0] = "overwritten";
    step(1);
    EXPECT_EQ(got, (std::vector<std::string>{"a.png", "", "b.png"}));
    EXPECT_TRUE(copyHostTextList(nullptr, 3).empty());
}

// --- opening a web address ------------------------------------------------------------------------

class OpeningURLs : public ::testing::Test {
protected:
    void SetUp() override {
        argsFile = dir.file("args");
        // Writes every argument it gets, each followed by a NUL byte.
        opener = dir.write("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + argsFile +
                                            "'\n");
        ::chmod(opener.c_str(), 0755);
        setURLOpener(opener);
        // Waiting lets a test read the argument file as soon as openURL returns, without racing
        // the script.
        setURLOpenerWaits(true);
    }
    // These settings are shared by the process and would carry over to later tests.
    void TearDown() override {
        setURLOpener("");
        setURLOpenerWaits(false);
        setURLHandler(nullptr);
    }
    testsupport::TempDir dir;
    std::string argsFile, opener;
    testsupport::LogCapture logs;
};

TEST_F(OpeningURLs, TheAddressReachesTheOpenerAsOneUnchangedArgument) {
    // This file appears if a shell ever runs one of the touch commands in the second address.
    const std::string canary = dir.file("pwned");
    const std::string urls[] = {
        "https://example.com/plain",
        "https://example.com/a b?q=1;touch " + canary + ";&x=$(touch " + canary + ")`touch " + canary +
            "`\"quoted\" 'single' \\back | > " + canary,
        "mailto:someone@example.com?subject=hi there\nsecond line",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        // Removed so that a file from the previous address cannot pass for this one's.
        std::remove(argsFile.c_str());
        ASSERT_TRUE(openURL(url)) << logs.dump();
        // One NUL, at the end, means one argument: had the spaces split the address, there would
        // be a NUL at each break.
        EXPECT_EQ(testsupport::TempDir::read(argsFile), url + std::string(1, '\0'));
        EXPECT_FALSE(testsupport::TempDir::exists(canary));
    }
    EXPECT_EQ(getURLOpener(), opener);
}

TEST_F(OpeningURLs, WhatIsNotAnAddressIsRefusedWithoutStartingAnything) {
    // Refused are the empty text, leading dashes that a program could take for options, texts
    // without a scheme, and a scheme starting with a digit. The last one needs its length of 11,
    // since the plain literal would end at the NUL after 9 characters.
    const std::string refused[] = {"", "--help", "-x https://example.com", "no scheme here", "/etc/passwd",
                                   "1http://x", std::string("https://a\0b", 11)};
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        logs.clear();
        EXPECT_FALSE(openURL(url));
        EXPECT_EQ(logs.count("refusing"), 1u) << logs.dump();
    }
    // The script never ran, or it would have left its argument file.
    EXPECT_FALSE(testsupport::TempDir::exists(argsFile));

    setURLOpener(dir.file("no-such-opener"));
    logs.clear();
    EXPECT_FALSE(openURL("https://example.com"));
    EXPECT_EQ(logs.count("cannot start"), 1u) << logs.dump();

    // The opener is still the one that does not exist, so success here can come from the handler
    // alone. The refusal comes before the handler, which never sees --help.
    std::vector<std::string> handled;
    setURLHandler([&](const std::string& u) {
        handled.push_back(u);
        return true;
    });
    EXPECT_TRUE(openURL("https://example.com/x"));
    EXPECT_FALSE(openURL("--help"));
    EXPECT_EQ(handled, std::vector<std::string>{"https://example.com/x"});
}

}  // namespace
