// Which USB devices are stage controllers: vendor and product ids (and optionally the interface)
// from QUENLO_USB_MATCH or from wzusb.conf beside the library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlo::wzusb {

struct MatchEntry {
    uint16_t vendor = 0;
    uint16_t product = 0;
    int interfaceNumber = -1; // -1: the first interface with an IN and an OUT endpoint
};

// Entries "vvvv:pppp" or "vvvv:pppp:i" in hexadecimal (interface in decimal), separated by
// commas, blanks or line ends; "#" starts a comment up to the line end. Malformed entries are
// skipped.
std::vector<MatchEntry> parseMatchList(std::string_view text);

// QUENLO_USB_MATCH when it is set and not empty, else wzusb.conf in the library's folder,
// else nothing: no device counts as a controller.
std::vector<MatchEntry> loadMatchList();

const MatchEntry *findMatch(const std::vector<MatchEntry> &list, uint16_t vendor, uint16_t product);

} // namespace quenlo::wzusb
