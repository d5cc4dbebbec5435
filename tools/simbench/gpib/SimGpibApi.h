/* The simulated GPIB library's exports: the GPIB call set the program binds to, and the
   scripting calls a test looks up with dlsym in the same loaded library. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* The GPIB call set, as the program's binding expects it. */
int ibdev(int boardIndex, int pad, int sad, int tmo, int sendEoi, int eos);
int ibonl(int ud, int onl);
int ibwrt(int ud, const void *data, long count);
int ibrd(int ud, void *buffer, long count);
int ibclr(int ud);
int ibtmo(int ud, int tmo);
extern int ibsta;
extern int iberr;
extern long ibcntl;

/* Scripting. Everything is reset to: one board (index 0), no instruments, empty log,
   time-outs at their real length. */
void simgpib_reset(void);
/* An instrument listening at primary address pad (1-30) of board 0; secondary address sad
   (0 none, else 0x60 + n as ibdev receives it). */
void simgpib_add_instrument(int pad, int sad);
/* When the instrument at pad receives exactly `command` (trailing CR and LF removed), it
   queues `reply` (replyLen bytes), available delayMs later, ended with EOI when eoi is not 0.
   A later call for the same command replaces the response. */
void simgpib_on(int pad, const char *command, const char *reply, long replyLen, int eoi,
                int delayMs);
/* Queues a reply at once, without a command. */
void simgpib_queue_reply(int pad, const char *reply, long replyLen, int eoi, int delayMs);
/* While held is not 0 the instrument at pad does not listen: a write to it waits, takes
   nothing and ends with ERR and TIMO at its time-out (never with time-out 0), unless the
   instrument listens again first. */
void simgpib_hold_writes(int pad, int held);
/* The next call named `call` ("ibdev", "ibonl", "ibwrt", "ibrd", "ibclr", "ibtmo") on the
   instrument at pad fails with ERR and error value `error` (without TIMO). */
void simgpib_fail_next(const char *call, int pad, int error);
/* Time-outs (ibrd with nothing to read) last scale times their real length (0: at once). */
void simgpib_set_timeout_scale(double scale);
/* The call log, one line per call, e.g. "ibwrt(32,\"READ?\\r\\n\",7) sta=0x0100"; copies at
   most size-1 bytes and a NUL, returns the full length. */
long simgpib_log(char *buffer, long size);
/* How many device clears the instrument at pad received. */
int simgpib_clear_count(int pad);

#ifdef __cplusplus
}
#endif
