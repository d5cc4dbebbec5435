// The controller type-code table.
#include "model/ControllerTypes.h"

namespace quenlo::model {

namespace {

// Answers questions about a controller from its type code. One constant table holds a row per code
// with its dialect, driver class, axis count, trait bits and a pointer to shared default settings;
// the yes/no functions find the row by code and test its dialect or a trait. A code without a row
// answers false to them, while the lookups that must return a row fall back to that of code 6. The
// interfaces offered come from a second table with its own fallback. Everything here is constant,
// so calls need no order.
constexpr SpeedSet kSpeedR = {{"1S50F100R10S50F100R10", "2S200F500R50S200F500R50",
                               "2S1000F2500R100S1000F2500R100", "2S1000F10000R150S1000F10000R150"}};
constexpr SpeedSet kSpeedD = {{"120", "2000", "3000", "5000"}};
constexpr SpeedSet kSpeedK = {{"S100F100R10", "S200F500R50", "S1000F2500R100", "S1000F10000R150"}};
constexpr SpeedSet kSpeedU = {{"0", "10", "20", "31"}};
constexpr SpeedSet kSpeedT = {{"S0F100R100", "S0F5000R100", "S0F30000R100", "S0F100000R100"}};
// The same S/F/R triples as kSpeedR, given once instead of twice and without the leading 1 or 2;
// kSpeedK differs from this set only in its first entry.
constexpr SpeedSet kSpeedS = {{"S50F100R10", "S200F500R50", "S1000F2500R100", "S1000F10000R150"}};

using enum UnitText;

// Speed set, MaxSpeed, MinSpeed, RateSpeed, PulseRate, unit, DefaultPulse, Pitch, Dist.
// clang-format off
constexpr EnvDefaults kEnvRilo    = {&kSpeedR, 10000, 3000, 200, 0.05,  Pulse, 1000, 1000, 2000};
constexpr EnvDefaults kEnvDwel    = {&kSpeedD, 10000, 3000, 200, 0.25,  Pulse, 1000, 1000, 2000};
constexpr EnvDefaults kEnvC1      = {&kSpeedS, 10000, 3000, 200, 0.5,   Pulse, 1000, 1000, 2000};
constexpr EnvDefaults kEnvFull    = {&kSpeedS, 10000, 3000, 200, 0.05,  Pulse, 1000, 1000, 2000};
constexpr EnvDefaults kEnvKesh    = {&kSpeedK, 10000, 3000, 200, 0.05,  Pulse, 1000, 1000, 2000};
constexpr EnvDefaults kEnvVellE   = {&kSpeedS, 10000, 3000, 200, 0.001, Pulse,   10,   10,   20};
constexpr EnvDefaults kEnvQuor    = {&kSpeedS, 10000, 3000, 200, 1,     Pulse,   10,   10,   20};
// The three speeds equal the largest entry of kSpeedU, 31, unlike the 10000/3000/200 of the other
// pulse-unit defaults.
constexpr EnvDefaults kEnvUbex    = {&kSpeedU,    31,   31,  31, 1,     Pulse, 1000, 1000, 2000};
// The three TarnB defaults differ only in PulseRate, which matches the figure in brackets in the
// model text: 0.01, 0.05 or 0.1.
constexpr EnvDefaults kEnvTarnB1  = {&kSpeedT, 30000,    0, 100, 0.01,  Mm,     100,  100,  200};
constexpr EnvDefaults kEnvTarnB5  = {&kSpeedT, 30000,    0, 100, 0.05,  Mm,     100,  100,  200};
constexpr EnvDefaults kEnvTarnB10 = {&kSpeedT, 30000,    0, 100, 0.1,   Mm,     100,  100,  200};
// clang-format on

using enum Dialect;
using enum DriverClass;

// These masks join the trait bits that table rows share, so a row names one constant. kModeFlag is
// part of the correction masks and of every piezo row's mask.
constexpr unsigned kCorrected = kCorrection | kModeFlag;
constexpr unsigned kOlder = kOlderPiezo | kModeFlag;
constexpr unsigned kDir = kOriginDirection;
constexpr unsigned kRilo = kOriginDirection | kRangeSpeed;
constexpr unsigned kC1 = kOriginDirection | kTwoProtocols;
constexpr unsigned kQuor = kModeFlag | kQuorPiezo;
// Gets kModeFlag through kOlder, so code 32 answers true as an older piezo, a Quor and a mode-flag
// type alike.
constexpr unsigned kQuorOlder = kOlder | kQuorPiezo;
constexpr unsigned kFives = kFiveStepScale;
constexpr unsigned kTenths = kTenthScale;
constexpr unsigned kSingle = kSingleSpeed;

// clang-format off
constexpr ControllerType kTypes[] = {
    // row, model text, "/B" only, code, dialect, class, AxisNum, AnsMode, traits, defaults
    { 0, "RILO-G52",       false,  1, Basic,         RiloG5, 2, false, kRilo,      &kEnvRilo},
    { 1, "RILO-G53",       false,  2, Basic,         RiloG5, 2, false, kRilo,      &kEnvRilo},
    { 2, "TARN/RILO-G62",  false,  3, Basic,         RiloG6, 2, false, kRilo,      &kEnvRilo},
    { 3, "TARN/VELL-C1",   false,  5, Basic,         VellC1, 2, true,  kC1,        &kEnvC1},
    { 4, "TARN/VELL-D2",   false,  6, Full,          VellD2, 2, true,  0,          &kEnvFull},
    { 5, "TARN/VELL-D2X",  false,  7, Full,          VellD2, 2, true,  0,          &kEnvFull},
    { 6, "VELL-D4",        false, 24, Full,          VellD4, 4, true,  0,          &kEnvFull},
    { 7, "VELL-D4X",       false,  9, Full,          VellD4, 4, true,  0,          &kEnvFull},
    { 8, "TARN/VELL-D4MS", false, 10, Full,          VellD4, 4, true,  kCorrected, &kEnvFull},
    { 9, "VELL-D4XMS",     false, 11, Full,          VellD4, 4, true,  kCorrected, &kEnvFull},
    {10, "VELL-E1",        false, 13, Piezo,         VellE1, 1, true,  kModeFlag,  &kEnvVellE},
    {11, "VELL-E2",        false, 14, Piezo,         VellE2, 2, true,  kOlder,     &kEnvVellE},
    {12, "VELL-E3",        false, 12, Piezo,         VellE3, 3, true,  kModeFlag,  &kEnvVellE},
    {13, "KESH-K1",        false, 15, Kesh,          KeshK1, 1, true,  0,          &kEnvKesh},
    {14, "UBEX-M2P",       false, 50, GroupPrefixed, UbexM2, 2, false, 0,          &kEnvUbex},
    {15, "UBEX-M2Q",       false, 51, GroupPrefixed, UbexM2, 2, false, 0,          &kEnvUbex},
    {16, "UBEX-M4P",       false, 52, GroupPrefixed, UbexM4, 4, false, kGrouped,   &kEnvUbex},
    {17, "UBEX-M4Q",       false, 53, GroupPrefixed, UbexM4, 4, false, kGrouped,   &kEnvUbex},
    {18, "QUOR-F1",        false, 31, Piezo,         QuorF1, 1, true,  kQuor,      &kEnvQuor},
    {19, "QUOR-F2",        false, 32, Piezo,         QuorF2, 2, true,  kQuorOlder, &kEnvQuor},
    {20, "QUOR-F3",        false, 33, Piezo,         QuorF3, 3, true,  kQuor,      &kEnvQuor},
    {21, "QUOR-F0",        false, 34, Piezo,         QuorF1, 1, true,  kQuor,      &kEnvQuor},
    {22, "TARN-A2",        false, 60, Full,          TarnA2, 2, true,  kCorrected, &kEnvFull},
    {23, "TARN-A4",        false, 61, Full,          TarnA4, 4, true,  kCorrected, &kEnvFull},
    {24, "TARN-B2(0.01)",  true,  62, TarnB,         TarnB2, 2, false, 0,          &kEnvTarnB1},
    {25, "TARN-B2(0.05)",  true,  63, TarnB,         TarnB2, 2, false, kFives,     &kEnvTarnB5},
    {26, "TARN-B2(0.1)",   true,  64, TarnB,         TarnB2, 2, false, kTenths,    &kEnvTarnB10},
    {27, "TARN-B4(0.01)",  true,  65, TarnB,         TarnB4, 4, false, 0,          &kEnvTarnB1},
    {28, "TARN-B4(0.05)",  true,  66, TarnB,         TarnB4, 4, false, kFives,     &kEnvTarnB5},
    {29, "TARN-B4(0.1)",   true,  67, TarnB,         TarnB4, 4, false, kTenths,    &kEnvTarnB10},
    // Code 4 has no row in the model list: such a controller comes only from a file.
    {-1, "DWEL-H5",        false,  4, Basic,         DwelH5, 2, false, kSingle,    &kEnvDwel},
};
// clang-format on

bool inDialect(int code, Dialect dialect) {
    const ControllerType *t = findControllerType(code);
    return t && t->dialect == dialect;
}

bool hasTrait(int code, TypeTrait trait) {
    const ControllerType *t = findControllerType(code);
    return t && t->has(trait);
}

} // namespace

// The view covers a static array and stays valid for the whole program. It includes the last
// entry, whose row is -1, so a position in the span is not a substitute for the row field there.
std::span<const ControllerType> ControllerTypes() {
    return kTypes;
}

// Scans in table order and returns the first match, so codes must stay unique. They do not follow
// the row order: row 6 has code 24 and row 7 has code 9. The pointer stays valid; callers must
// handle nullptr for an unknown code.
const ControllerType *findControllerType(int code) {
    for (const ControllerType &t : kTypes)
        if (t.code == code)
            return &t;
    return nullptr;
}

// Never fails: an unknown code gets the row of code 6, so code 8 yields two axes and the kEnvFull
// defaults. Use findControllerType where unknown must be told apart.
const ControllerType &typeDefaultsOf(int code) {
    if (const ControllerType *t = findControllerType(code))
        return *t;
    // Dereferenced without a check, so the row of code 6 must stay in the table.
    return *findControllerType(6);
}

bool IsUbexType(int code) {
    return inDialect(code, GroupPrefixed);
}

bool IsTarnBType(int code) {
    return inDialect(code, TarnB);
}

// Narrower than IsUbexType: true for the four-axis codes 52 and 53, false for 50 and 51.
bool isGroupedType(int code) {
    return hasTrait(code, kGrouped);
}

// Tests the dialect, not a trait, so it covers both the VELL-E and QUOR rows. SetCtlSpeed sends no
// speeds to these types.
bool isPiezoType(int code) {
    return inDialect(code, Piezo);
}

bool isOlderPiezoType(int code) {
    return hasTrait(code, kOlderPiezo);
}

bool isCorrectionType(int code) {
    return hasTrait(code, kCorrection);
}

bool isModeFlagType(int code) {
    return hasTrait(code, kModeFlag);
}

// With the present table this holds for the same codes as isModeFlagType, but it is derived from
// the correction trait and the dialect, so a new row can make the two differ.
bool isRealAmountType(int code) {
    return isCorrectionType(code) || isPiezoType(code);
}

bool hasOriginDirection(int code) {
    return hasTrait(code, kOriginDirection);
}

bool isFiveStepScaleType(int code) {
    return hasTrait(code, kFiveStepScale);
}

bool isTenthScaleType(int code) {
    return hasTrait(code, kTenthScale);
}

bool isQuorType(int code) {
    return hasTrait(code, kQuorPiezo);
}

// The piezo test is needed first: without it every non-piezo or unknown code would pass as not
// Quor. Leaves codes 12, 13 and 14.
bool isVellEType(int code) {
    return isPiezoType(code) && !isQuorType(code);
}

bool hasTwoProtocols(int code) {
    return hasTrait(code, kTwoProtocols);
}

bool hasRangeSpeeds(int code) {
    return hasTrait(code, kRangeSpeed);
}

// Code 5 depends on the mode: true with ansMode false, false with the table's default of true.
// Codes 1, 2 and 3 are true in either mode. SetCtlSpeed makes the same choice by driver class when
// it sends both axes' speeds in one command.
bool isRangeSpeedType(int code, bool ansMode) {
    return hasRangeSpeeds(code) || (hasTwoProtocols(code) && !ansMode);
}

bool isSingleSpeedType(int code) {
    return hasTrait(code, kSingleSpeed);
}

// An unknown code counts as two axes, through the fallback to code 6.
int axisCountOf(int code) {
    return typeDefaultsOf(code).axisNum;
}

// Kept apart from kTypes, so a code added only there offers neither interface. The flags are
// positional: code 5 sets only the first, code 34 only the second, code 6 both.
OfferedInterfaces offeredInterfaces(int code) {
    struct Row {
        short code;
        OfferedInterfaces offered;
    };
    // The serial-only models (1, 2, 3, 15) and every code without a row offer neither.
    static constexpr Row kRows[] = {
        {4, {true, false}},  {5, {true, false}}, {50, {true, false}}, {52, {true, false}},
        {34, {false, true}}, {6, {true, true}},  {7, {true, true}},   {9, {true, true}},
        {10, {true, true}},  {11, {true, true}}, {12, {true, true}},  {13, {true, true}},
        {14, {true, true}},  {24, {true, true}}, {31, {true, true}},  {32, {true, true}},
        {33, {true, true}},  {51, {true, true}}, {53, {true, true}},  {60, {true, true}},
        {61, {true, true}},  {62, {true, true}}, {63, {true, true}},  {64, {true, true}},
        {65, {true, true}},  {66, {true, true}}, {67, {true, true}},
    };
    // Rows are grouped by their flags, not sorted by code, so the search has to go through them
    // one by one.
    for (const Row &r : kRows)
        if (r.code == code)
            return r.offered;
    return {false, false};
}

} // namespace quenlo::model
