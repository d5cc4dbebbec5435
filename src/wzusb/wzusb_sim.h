/* Control of the simulated USB backend of libwzusb.so, for tests and the simulated bench.
 *
 * The library uses the simulated backend instead of libusb when the environment variable
 * QUENLO_USB_SIM is set to a non-empty value other than "0" at the library's first use. The
 * functions below then stand for the hardware: controllers are named by their path (any text up
 * to 255 characters, such as "sim:1"), plugged in and out, and answer writes with 8-byte packets.
 * Everything above the backend (device table, events, transfers) is the library's real code.
 *
 * Call these from the thread that connected the library (the tests' main thread); replies may be
 * queued from any thread. Presence changes that announce themselves (plug, unplug) reach the
 * library as libusb's hot-plug does: the table changes when the connecting thread processes its
 * events. */
#ifndef WZUSB_SIM_H
#define WZUSB_SIM_H

#include "wzusb.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What a controller reports of itself unless told otherwise: these vendor and product IDs, and its
 * path as its serial number. */
#define WZSIM_DEFAULT_VENDOR 0x0a1b
#define WZSIM_DEFAULT_PRODUCT 0x2c3d

/* Transfer results a simulated device can be made to fail with (libusb's error codes). */
#define WZSIM_ERROR_IO (-1)
#define WZSIM_ERROR_NO_DEVICE (-4)
#define WZSIM_ERROR_TIMEOUT (-7)
#define WZSIM_ERROR_OVERFLOW (-8)
#define WZSIM_ERROR_PIPE (-9)
#define WZSIM_ERROR_INTERRUPTED (-10)

/* Called on the writing thread for every write to a device that has no queued reply left.
 * Writes up to capacity bytes of the answer into reply and returns their count (0: no answer). */
typedef int32_t (*WZSim_Responder)(void *context, const char *path, const void *data,
                                   int32_t length, void *reply, int32_t capacity);

/* Forgets every simulated device and setting and returns the library to its just-loaded state
 * (empty table, next ID 2000), disconnecting it first if needed. */
WZUSB_EXPORT void WZSim_Reset(void);

/* A controller present without announcing itself: found by WZ_DriverConnect, by the periodic
 * scan, and by the rescan after a sleep. Each time a controller comes onto the bus (here or by
 * WZSim_Plug) it gets the bus's next address, as on the real bus, so that the periodic scan finds
 * a controller taken out and put back between two scans. */
WZUSB_EXPORT void WZSim_AddDevice(const char *path);
/* The controller is gone without announcing it (for instance while the system sleeps). */
WZUSB_EXPORT void WZSim_RemoveDevice(const char *path);
/* Plugged in: present, and an arrival is announced. */
WZUSB_EXPORT void WZSim_Plug(const char *path);
/* Unplugged: gone, and a removal is announced. */
WZUSB_EXPORT void WZSim_Unplug(const char *path);

/* What the controller at path reports of itself from now on (WZ_DeviceIdentity): its vendor and
 * product IDs and its serial number, NULL for a controller without one; a negative vendor makes
 * a controller that cannot be asked. The setting stays with the path (the socket) across
 * unplugging and plugging in: a controller moved to another socket is that path given the
 * identity it had at the old one. */
WZUSB_EXPORT void WZSim_SetIdentity(const char *path, int32_t vendor, int32_t product,
                                    const char *serial);

/* The device answers one later write with these bytes (replies are used in order, one per write),
 * split into 8-byte packets. */
WZUSB_EXPORT void WZSim_QueueReply(const char *path, const void *data, int32_t length);
/* Answers writes for which no queued reply is left; NULL removes it. */
WZUSB_EXPORT void WZSim_SetResponder(const char *path, WZSim_Responder responder, void *context);
/* Bytes the device has ready for reading now, split into 8-byte packets; a length of 0 queues a
 * zero-length packet. */
WZUSB_EXPORT void WZSim_QueueInput(const char *path, const void *data, int32_t length);

/* The next read or write on the device fails with error (one of WZSIM_ERROR_...). */
WZUSB_EXPORT void WZSim_FailNextRead(const char *path, int32_t error);
WZUSB_EXPORT void WZSim_FailNextWrite(const char *path, int32_t error);
/* The device takes only `bytes` more of what is written to it and holds the rest back, as one
 * whose buffer is full: a write waits up to its time-out for room, then ends as libusb's does,
 * with a time-out and the count taken. Raising the count lets a waiting write go on; a negative
 * count takes everything again (the default). Any thread. */
WZUSB_EXPORT void WZSim_HoldWrites(const char *path, int32_t bytes);
/* While fails is not 0, opening the device fails. */
WZUSB_EXPORT void WZSim_SetOpenFails(const char *path, int32_t fails);

/* Everything the device received by writes since the last clear: copies up to capacity bytes
 * into buffer (which may be NULL when capacity is 0) and returns the total count. */
WZUSB_EXPORT int32_t WZSim_Received(const char *path, void *buffer, int32_t capacity);
WZUSB_EXPORT void WZSim_ClearReceived(const char *path);
/* Time-out in milliseconds of the device's last transfer, -1 before the first. */
WZUSB_EXPORT int32_t WZSim_LastTimeout(const char *path);
/* Handles open on the device now (0 or 1: the device is claimed exclusively), and opens tried. */
WZUSB_EXPORT int32_t WZSim_OpenCount(const char *path);
WZUSB_EXPORT int32_t WZSim_OpenCalls(const char *path);
/* Reads on the device waiting for a packet now. Any thread. */
WZUSB_EXPORT int32_t WZSim_WaitingReads(const char *path);

/* Read before WZ_DriverConnect: without hot-plug (0) the library finds arrivals and removals by
 * scanning every intervalMs milliseconds (default 1000) on the connecting thread. */
WZUSB_EXPORT void WZSim_SetHotplug(int32_t capable);
WZUSB_EXPORT void WZSim_SetScanInterval(int32_t intervalMs);
/* How many times the library has listed the controllers present (at the connect, at each scan,
 * at the wake) since the last reset. Any thread. */
WZUSB_EXPORT int32_t WZSim_Listings(void);
/* How long a read that finds nothing waits for a packet before it times out, capped by the
 * transfer time-out (default 10 ms). */
WZUSB_EXPORT void WZSim_SetIdleRead(int32_t ms);

/* Drives the library's power handling directly, on the calling (connecting) thread:
 * 0 query to suspend, 4 suspend, 7 resume from suspend. */
WZUSB_EXPORT void WZSim_PowerBroadcast(int32_t event);
/* The session manager's sleep signal, as the library handles it from D-Bus: 1 the system is
 * going to sleep, 0 it woke up (present devices are rescanned, then the resume rule applies). */
WZUSB_EXPORT void WZSim_PrepareForSleep(int32_t sleeping);

#ifdef __cplusplus
}
#endif

#endif /* WZUSB_SIM_H */
