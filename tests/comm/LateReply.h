// The ways a command's reply can come late, shared by the interfaces whose device keeps a reply
// until it is read: the command "A?" is sent and its exchange ends without the reply.
#pragma once

#include "comm/CommObject.h"

#include <gtest/gtest.h>

namespace quenlo::comm {

enum class FirstRead { Stopped, TimedOut, NotRead, StoppedBeforeRead, Answered };

struct LateReplyCase {
    const char *what;
    FirstRead first;
};

inline constexpr LateReplyCase kLateReplyCases[] = {
    {"slow device: the reply comes after its read was stopped", FirstRead::Stopped},
    {"the reply comes after its read timed out", FirstRead::TimedOut},
    {"the exchange ended before its read", FirstRead::NotRead},
    {"STOP in the wait before the read gave the exchange up", FirstRead::StoppedBeforeRead},
    {"the reply came in time", FirstRead::Answered},
};

// Sends "A?" on obj and ends the exchange as `first` says; an answered read must bring
// `answer`. The object's time-out message is off.
inline void firstExchange(CommObject &obj, FirstRead first, const QString &answer) {
    QString reply;
    switch (first) {
    case FirstRead::Stopped: {
        Exchange exchange(obj);
        ASSERT_TRUE(obj.WZIOWrite("A?"));
        exchange.stop();
        EXPECT_TRUE(obj.WZIORead(reply));
        EXPECT_TRUE(exchange.stopped());
        break;
    }
    case FirstRead::TimedOut:
        ASSERT_TRUE(obj.WZIOWrite("A?"));
        EXPECT_FALSE(obj.WZIORead(reply));
        break;
    case FirstRead::NotRead: {
        const Exchange exchange(obj);
        ASSERT_TRUE(obj.WZIOWrite("A?"));
        break;
    }
    case FirstRead::StoppedBeforeRead: {
        Exchange exchange(obj);
        ASSERT_TRUE(obj.WZIOWrite("A?"));
        // The stop reaches the exchange while the caller waits; the caller leaves without
        // reading.
        exchange.stop();
        break;
    }
    case FirstRead::Answered:
        ASSERT_TRUE(obj.WZIOWrite("A?"));
        EXPECT_TRUE(obj.WZIORead(reply));
        EXPECT_EQ(reply, answer);
        break;
    }
}

} // namespace quenlo::comm
