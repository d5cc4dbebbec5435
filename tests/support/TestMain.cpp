// The main() of every test executable: the program's application (offscreen) exists for the
// whole run, so widgets, timers and serial ports work in every test as they do in the program.
#include "platform/forms/WindowApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    quenlo::platform::WindowApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
