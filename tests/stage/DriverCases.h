// Table-driven checks of controller drivers: one row per call, one expected text per class
// of the family, and the status replies the rows cut fields from.
#pragma once

#include "stage/ControllerDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenlo::stage::testing {

using Call = std::function<QString(ControllerDriver &)>;

// One call and the exact text each class of the family gives for it ("" = nothing to send).
template <std::size_t N> struct FamilyCase {
    const char *what;
    Call call;
    std::array<const char *, N> expected;
};

// A driver of the family under test, with the name shown when a row fails.
struct Column {
    std::string name;
    std::shared_ptr<ControllerDriver> driver;
};

template <std::size_t N>
void checkFamily(const std::array<Column, N> &columns, const std::vector<FamilyCase<N>> &cases) {
    for (const auto &c : cases)
        for (std::size_t i = 0; i < N; ++i)
            EXPECT_EQ(c.call(*columns[i].driver).toStdString(), c.expected[i])
                << columns[i].name << ": " << c.what;
}

// A driver whose VellType has been set as the creators set it.
template <typename Driver> std::shared_ptr<ControllerDriver> withType(int vellType) {
    auto driver = std::make_shared<Driver>();
    driver->setVellType(vellType);
    return driver;
}

// Standard status replies for 1-4 axes: positions +000000001, -000000002, ... and the status
// characters A, B, C (lengths 16, 27, 38, 49).
inline QString standardReply(int axes) {
    static const char *const positions[] = {"+000000001,", "-000000002,", "+000000003,",
                                            "-000000004,"};
    QString reply;
    for (int i = 0; i < axes; ++i)
        reply += QLatin1StringView(positions[i]);
    return reply + QStringLiteral("A,B,C");
}

inline QString shortBy1(const QString &reply) {
    return reply.left(reply.size() - 1);
}

} // namespace quenlo::stage::testing
