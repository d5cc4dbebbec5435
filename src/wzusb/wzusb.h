/* The USB transport library's C interface: the seven exports the program looks up by name in
 * libwzusb.so, the ones it uses when the library has them (WZ_DeviceIdentity, WZ_OutputPart), the
 * callback it hands in, the event codes that callback receives, and one function-pointer type per
 * export for dlsym. */
#ifndef WZUSB_H
#define WZUSB_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WZUSB_EXPORT __attribute__((visibility("default")))

/* Thread rule: every export is called on the thread that called WZ_DriverConnect, the thread
 * whose Qt event processing delivers the callback. The library holds no lock for its table.
 * Before the first connection, and after a disconnect for a new connection, any one thread may
 * connect and becomes that thread. A call from another thread is a fault of the caller: builds
 * without NDEBUG stop the process with a message naming the export. */

/* Events the callback receives: (event code, device ID, parameter). Its result is ignored. */
typedef int32_t (*WZ_Callback)(int32_t event, int32_t id, int32_t param);

enum {
    /* WZ_EnumDevices: once per known device, inside the call; parameter = its state word */
    WZ_EVENT_ENUM_DEVICE = 3,
    /* a controller arrived and got a slot; parameter 0 */
    WZ_EVENT_ARRIVAL = 4,
    /* a controller left, or did not come back after a sleep; parameter 0 */
    WZ_EVENT_REMOVAL = 5,
    /* transfer failures: the ID carries only its low 16 bits; parameter 0 */
    WZ_EVENT_WRITE_FAILED = 6,
    WZ_EVENT_READ_FAILED = 7,
    WZ_EVENT_WRITE_ABORTED = 8,
    WZ_EVENT_READ_ABORTED = 9,
    /* no such device, device not open, or invalid handle */
    WZ_EVENT_NOT_AVAILABLE = 10
};

/* State word of a device: 0 closed, 1 open; both top bits set while the system sleeps. */
#define WZ_STATE_CLOSED 0u
#define WZ_STATE_OPEN 1u
#define WZ_STATE_SUSPENDED 0xC0000000u

/* Connects the library: owner is the caller's main window (not used on Linux). Takes the
 * present controllers into the device table with new IDs and starts watching for arrivals,
 * removals and sleep. Events other than 3 reach callback on the calling thread when it
 * processes its Qt events. Always 1. */
WZUSB_EXPORT int32_t WZ_DriverConnect(void *owner, WZ_Callback callback);
/* Closes open devices and stops every event. The table stays. Always 1. */
WZUSB_EXPORT int32_t WZ_DriverDisconnect(void);
/* Reports every device in the table with event 3, inside the call. Always 0. */
WZUSB_EXPORT int32_t WZ_EnumDevices(void);
/* 1 opened (or already open), 0 not. */
WZUSB_EXPORT int32_t WZ_Open(int32_t id);
/* 1 closed, 0 ID not found. */
WZUSB_EXPORT int32_t WZ_Close(int32_t id);
/* Reads one transfer of length bytes (1..WZ_MAX_TRANSFER) into buffer: the packet's bytes, then
 * NUL up to length. A read that brings no packet leaves buffer untouched. param is the transfer
 * time-out in milliseconds (the program passes 500). 1 carried out (a failure, a time-out without
 * a packet included, arrives later as event 7 or 9), 0 not available (event 10). */
WZUSB_EXPORT int32_t WZ_Input(int32_t id, void *buffer, int32_t length, int32_t param);
/* Writes length bytes (1..WZ_MAX_TRANSFER) of data. Results as for WZ_Input (events 6, 8, 10). */
WZUSB_EXPORT int32_t WZ_Output(int32_t id, const void *data, int32_t length, int32_t param);

/* Writes data as WZ_Output does, for at most param milliseconds (0: no limit), and returns how many
 * of the length bytes the device took: length when the write is done, fewer when the time ran
 * out first, which raises no event (the caller goes on with the bytes not taken, so none is sent
 * twice). A failure or refusal returns minus its event code (-6, -8 or -10), and that event
 * arrives as for WZ_Output. */
WZUSB_EXPORT int32_t WZ_OutputPart(int32_t id, const void *data, int32_t length, int32_t param);

/* What the controller with this ID reports of itself, as zero-terminated text in buffer (cut to
 * length - 1 bytes): its vendor and product IDs as "vvvv:pppp" (lower-case hexadecimal), followed,
 * for a controller with a serial number, by " serial " and that number. Two IDs whose texts
 * carry the same serial number are the same controller plugged in again; a text without one, or
 * with an empty one, names only the model, never which controller of that model it is
 * (DeviceIdentity.h reads it so). Returns the whole text's
 * length; 0 when the ID is not in the table or the controller could not be asked (buffer then
 * holds an empty text when length > 0). */
WZUSB_EXPORT int32_t WZ_DeviceIdentity(int32_t id, char *buffer, int32_t length);

/* Longest transfer accepted; longer or empty ones are refused with result 0 and event 10. */
#define WZ_MAX_TRANSFER 65536

typedef int32_t (*WZ_DriverConnect_t)(void *owner, WZ_Callback callback);
typedef int32_t (*WZ_DriverDisconnect_t)(void);
typedef int32_t (*WZ_EnumDevices_t)(void);
typedef int32_t (*WZ_Open_t)(int32_t id);
typedef int32_t (*WZ_Close_t)(int32_t id);
typedef int32_t (*WZ_Input_t)(int32_t id, void *buffer, int32_t length, int32_t param);
typedef int32_t (*WZ_Output_t)(int32_t id, const void *data, int32_t length, int32_t param);
typedef int32_t (*WZ_OutputPart_t)(int32_t id, const void *data, int32_t length, int32_t param);
typedef int32_t (*WZ_DeviceIdentity_t)(int32_t id, char *buffer, int32_t length);

#ifdef __cplusplus
}
#endif

#endif /* WZUSB_H */
