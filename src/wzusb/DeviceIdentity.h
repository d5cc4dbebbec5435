// How the text a controller reports of itself reads (WZ_DeviceIdentity's form), and when it tells
// which controller it is. The library and the program both read it here, so that they tell
// controllers apart by one rule: the library when it decides at a wake whether the controller in a
// socket is the one that slept there, the program when it decides which row a controller is.
#pragma once

#include <optional>
#include <string_view>

namespace quenlo::wzusb {

struct IdentityParts {
    std::string_view model;  // vendor and product IDs; empty when not known
    std::string_view serial; // empty: no serial number
};

// "vvvv:pppp", followed by " serial " and the number for a controller that has one. A text in any
// other form tells nothing (no parts).
constexpr std::optional<IdentityParts> splitIdentity(std::string_view text) {
    constexpr std::string_view kSerial = " serial ";
    const size_t space = text.find(' ');
    if (space == std::string_view::npos)
        return IdentityParts{text, {}};
    if (space == 0 || text.substr(space, kSerial.size()) != kSerial)
        return std::nullopt;
    return IdentityParts{text.substr(0, space), text.substr(space + kSerial.size())};
}

// Whether the text names one controller rather than only its model: a known model with a serial
// number. A serial number reported empty is none, as any number of controllers may report it.
constexpr bool namesOneController(std::string_view text) {
    const std::optional<IdentityParts> parts = splitIdentity(text);
    return parts && !parts->model.empty() && !parts->serial.empty();
}

} // namespace quenlo::wzusb
