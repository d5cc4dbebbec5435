// Reading the controllers' vendor/product match list.
#include "MatchList.h"

#include <charconv>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <sstream>

namespace quenlo::wzusb {

namespace {

// Turns the match list's text into entries and looks devices up in them. loadMatchList() picks the
// text, parseMatchList() cuts it into lines and words, and parseEntry() accepts or rejects each
// word as a whole. parseHex16() reads one id of one to four hex digits and insists that all the
// text is used, so "0x1a" fails at the "x".
bool parseHex16(std::string_view text, uint16_t &value) {
    if (text.empty() || text.size() > 4)
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

// For "1a2b:3:0" the colons are at 4 and 6, so the product is the one character at 5 and the
// interface is "0". On false the entry may be partly filled and must be thrown away.
bool parseEntry(std::string_view text, MatchEntry &entry) {
    const size_t first = text.find(':');
    if (first == std::string_view::npos)
        return false;
    const size_t second = text.find(':', first + 1);
    const std::string_view product = text.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    if (!parseHex16(text.substr(0, first), entry.vendor) || !parseHex16(product, entry.product))
        return false;
    entry.interfaceNumber = -1;
    if (second != std::string_view::npos) {
        const std::string_view iface = text.substr(second + 1);
        // from_chars accepts a minus sign for an int, so the range check also keeps "-1" from
        // passing as "any interface". USB interface numbers are one byte, hence 255.
        int number = -1;
        auto [end, ec] = std::from_chars(iface.data(), iface.data() + iface.size(), number);
        if (iface.empty() || ec != std::errc() || end != iface.data() + iface.size() ||
            number < 0 || number > 255)
            return false;
        entry.interfaceNumber = number;
    }
    return true;
}

std::string libraryFolder() {
    Dl_info info{};
    // The address of a function in this library leads dladdr to the file it was loaded from,
    // wherever the program itself lies.
    if (dladdr(reinterpret_cast<void *>(&loadMatchList), &info) == 0 || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

std::vector<MatchEntry> parseMatchList(std::string_view text) {
    std::vector<MatchEntry> list;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        // When there is no "#", find gives npos and substr keeps the whole line. The same holds
        // for a last line without a line end.
        line = line.substr(0, line.find('#'));
        size_t pos = 0;
        while (pos < line.size()) {
            // The carriage return counts as a separator, so files with Windows line ends work.
            const size_t start = line.find_first_not_of(" \t\r,", pos);
            if (start == std::string_view::npos)
                break;
            const size_t end = line.find_first_of(" \t\r,", start);
            const std::string_view word = line.substr(
                start, end == std::string_view::npos ? std::string_view::npos : end - start);
            MatchEntry entry;
            if (parseEntry(word, entry))
                list.push_back(entry);
            pos = end == std::string_view::npos ? line.size() : end;
        }
    }
    return list;
}

std::vector<MatchEntry> loadMatchList() {
    // A variable that is set replaces the file completely, even when none of its entries is valid.
    if (const char *env = std::getenv("QUENLO_USB_MATCH"); env && *env)
        return parseMatchList(env);
    std::ifstream file(libraryFolder() + "/wzusb.conf");
    if (!file)
        return {};
    std::stringstream text;
    text << file.rdbuf();
    return parseMatchList(text.str());
}

const MatchEntry *findMatch(const std::vector<MatchEntry> &list, uint16_t vendor,
                            uint16_t product) {
    // The first entry wins: with "1a2b:3:0" before "1a2b:3:1", interface 0 is used. The pointer is
    // valid only while the list is unchanged.
    for (const MatchEntry &entry : list) {
        if (entry.vendor == vendor && entry.product == product)
            return &entry;
    }
    return nullptr;
}

} // namespace quenlo::wzusb
