// The controller type codes: for each, its row in the model list, the driver class and dialect
// that serve it, the defaults of its controller environment and the traits by which callers
// tell the families apart. Every test of a type code asks this table.
#pragma once

#include <span>

namespace quenlo::model {

// The nineteen driver classes; the stage layer builds them.
enum class DriverClass {
    RiloG5,
    RiloG6,
    VellC1,
    DwelH5,
    VellD2,
    VellD4,
    TarnA2,
    TarnA4,
    KeshK1,
    UbexM2,
    UbexM4,
    VellE1,
    VellE2,
    VellE3,
    QuorF1,
    QuorF2,
    QuorF3,
    TarnB2,
    TarnB4,
};

// The command dialects, one per controller family.
enum class Dialect { Basic, Full, Kesh, GroupPrefixed, Piezo, TarnB };

// What sets some codes apart within or across the families.
enum TypeTrait : unsigned {
    kGrouped = 1u << 0,         // four axes in two groups of two
    kOlderPiezo = 1u << 1,      // the older, smaller piezo member set (SetTrack, no I/O)
    kCorrection = 1u << 2,      // positions are divided by the correction while LsLev is False
    kModeFlag = 1u << 3,        // axes count in pulses unless the mode flag (LsLev) is set
    kOriginDirection = 1u << 4, // the origin return carries a direction taken from RevOrigin
    kFiveStepScale = 1u << 5,   // a 0.05 scale: moves and the highest speed go in steps of five
    kTenthScale = 1u << 6,      // a 0.1 scale: the highest speed is a tenth of the finer ones'
    kQuorPiezo = 1u << 7,       // the QUOR piezo: nanometre axes, closed loop in whole steps
    kTwoProtocols = 1u << 8,    // talks its own protocol or, with AnsMode False, the DWEL-J5's
    kRangeSpeed = 1u << 9,      // speeds are range strings with one range for the controller
    kSingleSpeed = 1u << 10,    // speeds are single numbers, one for the controller
};

// Slowest first.
struct SpeedSet {
    const char *speed[4];
};

enum class UnitText { Pulse, Mm };

// The per-axis defaults Set_Data gives an environment.
struct EnvDefaults {
    const SpeedSet *speeds;
    int maxSpeed, minSpeed, rateSpeed;
    double pulseRate;
    UnitText unit;
    double defaultPulse, pitch, dist;
};

struct ControllerType {
    int listRow;           // row in the device-settings model list; -1 for none
    const char *modelText; // the model's name in that list
    bool needsBSwitch;     // listed only when the program was started with "/B"
    short code;
    Dialect dialect;
    DriverClass driverClass;
    short axisNum; // AxisNum the environment defaults give the code
    bool ansMode;  // AnsMode the environment defaults give the code
    unsigned traits;
    const EnvDefaults *env;

    bool has(TypeTrait trait) const { return (traits & trait) != 0; }
};

// Every type code there is, in model-list order; DWEL-H5 (code 4), which comes only from
// files, last.
std::span<const ControllerType> ControllerTypes();

// The row of a type code; nullptr for a code that has none (8, 40 and every other code).
const ControllerType *findControllerType(int code);

// The row whose environment defaults a code takes: its own, or that of codes 6 and 7 for a
// code without one.
const ControllerType &typeDefaultsOf(int code);

// The family tests. A code without a row belongs to no family.
bool IsUbexType(int code);          // 50-53
bool IsTarnBType(int code);         // 62-67
bool isGroupedType(int code);       // 52, 53
bool isPiezoType(int code);         // 12, 13, 14, 31-34
bool isOlderPiezoType(int code);    // 14, 32
bool isCorrectionType(int code);    // 10, 11, 60, 61
bool isModeFlagType(int code);      // the correction and piezo codes
bool isRealAmountType(int code);    // move amounts may be real: the correction and piezo codes
bool hasOriginDirection(int code);  // 1, 2, 3, 5
bool isFiveStepScaleType(int code); // 63, 66
bool isTenthScaleType(int code);    // 64, 67
bool isQuorType(int code);          // 31-34
bool isVellEType(int code);         // 12-14: the piezo codes that are not QUOR
bool hasTwoProtocols(int code);     // 5
bool hasRangeSpeeds(int code);      // 1, 2, 3: the range form in either protocol
// Speed settings in the range form ("1S..F..R..S..F..R.."): 1, 2, 3, and 5 in the DWEL-J5
// protocol (ansMode False).
bool isRangeSpeedType(int code, bool ansMode);
bool isSingleSpeedType(int code); // 4
int axisCountOf(int code);        // the AxisNum of the code's defaults

// The interfaces a controller model offers besides RS-232C, which every model has.
struct OfferedInterfaces {
    bool gpib;
    bool usb;
};
// Neither for a code without a row.
OfferedInterfaces offeredInterfaces(int code);

} // namespace quenlo::model
