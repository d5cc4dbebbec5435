// The exports as the program binds them, by name from libwzusb.so, the callback's failures
// staying on the caller's side, and the rule that every export runs on the connecting thread.
#include "WzusbFixture.h"

#include <dlfcn.h>
#include <functional>
#include <stdexcept>
#include <thread>

namespace quenlo::wzusb::test {

namespace {

// Drives the USB library's exports against simulated devices: through pointers looked up at run
// time, with callbacks that throw or call back in, and from a foreign thread. A test adds devices,
// connects with a callback and enumerates; the ids reported in the events are what the open, input
// and output calls take. The callbacks record their events in a shared list, which the tests
// compare with the expected sequence.
TEST_F(WzusbTest, TheProgramFindsItsExportsByName) {
    // An unset or empty variable falls back to the build's own bin directory.
    QByteArray dir = qgetenv("QUENLO_BIN_DIR");
    if (dir.isEmpty())
        dir = QUENLO_BINARY_DIR "/bin";
    // RTLD_NOW resolves the library's functions at load, so a missing one fails here with a reason
    // and not at a later call.
    void *library = dlopen((dir + "/libwzusb.so").constData(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    // dlsym returns an untyped address, so the compiler cannot check that the cast matches the
    // export's real signature.
    auto connectFn = reinterpret_cast<WZ_DriverConnect_t>(dlsym(library, "WZ_DriverConnect"));
    auto disconnectFn =
        reinterpret_cast<WZ_DriverDisconnect_t>(dlsym(library, "WZ_DriverDisconnect"));
    auto enumFn = reinterpret_cast<WZ_EnumDevices_t>(dlsym(library, "WZ_EnumDevices"));
    auto openFn = reinterpret_cast<WZ_Open_t>(dlsym(library, "WZ_Open"));
    auto closeFn = reinterpret_cast<WZ_Close_t>(dlsym(library, "WZ_Close"));
    auto inputFn = reinterpret_cast<WZ_Input_t>(dlsym(library, "WZ_Input"));
    auto outputFn = reinterpret_cast<WZ_Output_t>(dlsym(library, "WZ_Output"));
    ASSERT_TRUE(connectFn && disconnectFn && enumFn && openFn && closeFn && inputFn && outputFn);
    // The ones the program binds where the library has them.
    auto identityFn = reinterpret_cast<WZ_DeviceIdentity_t>(dlsym(library, "WZ_DeviceIdentity"));
    auto outputPartFn = reinterpret_cast<WZ_OutputPart_t>(dlsym(library, "WZ_OutputPart"));
    ASSERT_TRUE(identityFn && outputPartFn);

    // The simulator is called directly and the exports through dlsym, so both must reach the same
    // loaded library for this device to appear.
    WZSim_AddDevice("sim:a");
    WZSim_QueueReply("sim:a", "OK\r", 3);
    EXPECT_EQ(connectFn(&ownerWindow, recordEvent), 1);
    EXPECT_EQ(enumFn(), 0);
    EXPECT_EQ(take(), (std::vector<Event>{{3, 2000, 0}}));
    EXPECT_EQ(openFn(2000), 1);
    EXPECT_EQ(outputFn(2000, "Q:\r", 3, 500), 1);
    // The whole output answers 1 for success, the partial one the number of bytes taken, here 3.
    EXPECT_EQ(outputPartFn(2000, "Q:\r", 3, 40), 3);
    char buffer[8];
    EXPECT_EQ(inputFn(2000, buffer, 8, 500), 1);
    // The input call also answers 1 and not a length, so the three reply bytes are compared by an
    // explicit count.
    EXPECT_EQ(std::string(buffer, 3), "OK\r");
    char identity[32];
    // The result is the text's length without its terminating null: 9 for the id pair, 6 for
    // "serial", 5 for the name and 2 spaces.
    EXPECT_EQ(identityFn(2000, identity, sizeof identity), 22);
    EXPECT_STREQ(identity, "0a1b:2c3d serial sim:a");
    EXPECT_EQ(closeFn(2000), 1);
    EXPECT_EQ(disconnectFn(), 1);
    dlclose(library);
}

// The event is recorded before the throw, so the test can still see that the call arrived.
int32_t throwingCallback(int32_t code, int32_t id, int32_t param) {
    recordEvent(code, id, param);
    throw std::runtime_error("the caller failed");
}

TEST_F(WzusbTest, ACallbackThatThrowsStopsNothing) {
    WZSim_AddDevice("sim:a");
    WZSim_AddDevice("sim:b");
    WZ_DriverConnect(&ownerWindow, throwingCallback);
    EXPECT_EQ(WZ_EnumDevices(), 0);
    // The exception on the first device does not keep the second from being reported.
    EXPECT_EQ(take(), (std::vector<Event>{{3, 2000, 0}, {3, 2001, 0}}));

    WZSim_Unplug("sim:a");
    WZSim_Plug("sim:c");
    // The plugged device gets the new id 2002; the 2000 of the unplugged one is not reused.
    EXPECT_EQ(deliver(), (std::vector<Event>{{5, 2000, 0}, {4, 2002, 0}}));
    EXPECT_EQ(WZ_EnumDevices(), 0);
    EXPECT_EQ(take(), (std::vector<Event>{{3, 2002, 0}, {3, 2001, 0}}));
}

// Opens the device while the enumeration that reported it is still running, on the same thread.
int32_t reenteringCallback(int32_t code, int32_t id, int32_t param) {
    recordEvent(code, id, param);
    if (code == WZ_EVENT_ENUM_DEVICE)
        WZ_Open(id);
    return 0;
}

TEST_F(WzusbTest, TheCallbackMayCallTheLibrary) {
    WZSim_AddDevice("sim:a");
    WZSim_AddDevice("sim:b");
    WZ_DriverConnect(&ownerWindow, reenteringCallback);
    WZ_EnumDevices();
    EXPECT_EQ(take(), (std::vector<Event>{{3, 2000, 0}, {3, 2001, 0}}));
    EXPECT_EQ(WZSim_OpenCount("sim:a") + WZSim_OpenCount("sim:b"), 2);
}

TEST_F(WzusbTest, AnExportCalledOnAnotherThreadStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "the thread rule is checked in builds without NDEBUG";
#else
    // This style runs the test program anew for each death check instead of only forking, which
    // suits statements that start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char *name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"WZ_DriverConnect", [] { WZ_DriverConnect(&ownerWindow, recordEvent); }},
        {"WZ_DriverDisconnect", [] { WZ_DriverDisconnect(); }},
        {"WZ_EnumDevices", [] { WZ_EnumDevices(); }},
        {"WZ_Open", [] { WZ_Open(2000); }},
        {"WZ_Close", [] { WZ_Close(2000); }},
        {"WZ_Input",
         [] {
             char buffer[8];
             WZ_Input(2000, buffer, 8, 500);
         }},
        {"WZ_Output", [] { WZ_Output(2000, "Q:\r", 3, 500); }},
        {"WZ_OutputPart", [] { WZ_OutputPart(2000, "Q:\r", 3, 40); }},
        {"WZ_DeviceIdentity",
         [] {
             char identity[16];
             WZ_DeviceIdentity(2000, identity, sizeof identity);
         }},
    };
    WZSim_AddDevice("sim:a");
    // Connecting here makes this thread the permitted one, so in the cases below even a second
    // connect comes from the wrong thread.
    connect();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The abort happens in a child process, so this process stays connected and the next case
        // starts from the same state.
        EXPECT_DEATH(std::thread(c.call).join(),
                     std::string(c.name) + " called on a thread other than the one that connected");
    }
#endif
}

} // namespace

} // namespace quenlo::wzusb::test
