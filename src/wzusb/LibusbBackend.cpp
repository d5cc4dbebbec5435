// The controllers on the real USB bus, through libusb-1.0.
#include "LibusbBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quenlo::wzusb {

namespace {

// Finds the matching controllers on the bus, opens them for exclusive transfers and reports their
// coming and going. Listing, opening and identifying each take a fresh device list and look the
// device up by its port path, so no libusb device pointer is kept between calls. open() picks an
// interface with an endpoint in each direction and passes it to a LibusbHandle, which owns the
// claim from then on. Hotplug events are pumped by a thread that lives from startHotplug() to
// stopHotplug(). If libusb could not be initialised, context_ stays null and these calls give
// nothing. An Endpoint with address 0 means none was found.
struct Endpoint {
    unsigned char address = 0;
    unsigned char type = 0;
    int maxPacket = 0;
};

class LibusbHandle : public UsbHandle {
public:
    LibusbHandle(libusb_device_handle *handle, int interfaceNumber, Endpoint in, Endpoint out)
        : handle_(handle), interface_(interfaceNumber), in_(in), out_(out) {}
    // The handle owns both the claim and the open device. The release must come before the close,
    // which makes the device handle invalid.
    ~LibusbHandle() override {
        libusb_release_interface(handle_, interface_);
        libusb_close(handle_);
    }

    int read(unsigned char *data, int size, unsigned timeoutMs, int &transferred) override {
        // A device with packets longer than the request would overflow the transfer and lose
        // the whole packet; read whole packets and hand over what was asked for.
        int want = size;
        // Rounds up to whole packets: with 64-byte packets a request for 100 bytes gives (100 / 64
        // + 1) * 64 = 128, while a request for 128 stays as it is and needs no extra buffer.
        if (in_.maxPacket > 0 && size % in_.maxPacket != 0)
            want = (size / in_.maxPacket + 1) * in_.maxPacket;
        if (want == size)
            return transfer(in_, data, size, timeoutMs, transferred);
        std::vector<unsigned char> whole(want, 0);
        const int rc = transfer(in_, whole.data(), want, timeoutMs, transferred);
        // The transfer may bring up to want bytes, but data has room only for size, so the count
        // is cut before the copy. The copy is made whatever rc says, as a transfer that timed out
        // can still have delivered some bytes.
        transferred = std::min(transferred, size);
        std::memcpy(data, whole.data(), transferred);
        return rc;
    }

    int write(const unsigned char *data, int size, unsigned timeoutMs, int &transferred) override {
        // libusb takes one non-const buffer type for both directions; an OUT transfer only reads
        // from it, so the cast does not lead to a write.
        return transfer(out_, const_cast<unsigned char *>(data), size, timeoutMs, transferred);
    }

private:
    int transfer(const Endpoint &ep, unsigned char *data, int size, unsigned timeoutMs,
                 int &transferred) {
        // Cleared first, so that the caller finds 0 and not an old count when libusb fails before
        // it moves anything. For libusb a time-out of 0 means no limit.
        transferred = 0;
        if (ep.type == LIBUSB_TRANSFER_TYPE_INTERRUPT)
            return libusb_interrupt_transfer(handle_, ep.address, data, size, &transferred,
                                             timeoutMs);
        return libusb_bulk_transfer(handle_, ep.address, data, size, &transferred, timeoutMs);
    }

    libusb_device_handle *handle_;
    int interface_;
    Endpoint in_;
    Endpoint out_;
};

struct PortKey {
    uint8_t bus = 0;
    std::vector<uint8_t> ports;
    // Compares port numbers and not text, so port 2 sorts before port 10, and a hub before the
    // devices behind it, as {2} is less than {2, 1}.
    bool operator<(const PortKey &other) const {
        return std::tie(bus, ports) < std::tie(other.bus, other.ports);
    }
};

PortKey portKey(libusb_device *device) {
    PortKey key;
    key.bus = libusb_get_bus_number(device);
    // USB allows at most seven tiers, so eight entries hold any port chain. A root hub has no
    // ports, and an error gives a negative count; both leave the chain empty.
    uint8_t ports[8];
    const int count = libusb_get_port_numbers(device, ports, sizeof ports);
    if (count > 0)
        key.ports.assign(ports, ports + count);
    return key;
}

// The matched interface and its first IN and OUT endpoints (bulk or interrupt).
bool findInterface(libusb_device *device, int wanted, int &number, Endpoint &in, Endpoint &out) {
    libusb_config_descriptor *config = nullptr;
    // Fails for a device that is not configured. The descriptor belongs to this function and is
    // freed at its single exit below, so the loop must not return early.
    if (libusb_get_active_config_descriptor(device, &config) != 0)
        return false;
    bool found = false;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        if (config->interface[i].num_altsetting < 1)
            continue;
        // Only the first alternate setting is looked at, as it is the one active after a claim and
        // nothing here selects another.
        const libusb_interface_descriptor &alt = config->interface[i].altsetting[0];
        // A negative wanted accepts any interface; the first one with both directions is then
        // taken.
        if (wanted >= 0 && alt.bInterfaceNumber != wanted)
            continue;
        in = out = Endpoint{};
        // Both slots were emptied for this interface, so an IN endpoint of one interface is never
        // paired with an OUT endpoint of another.
        for (int e = 0; e < alt.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor &ep = alt.endpoint[e];
            const unsigned char type = ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK;
            if (type != LIBUSB_TRANSFER_TYPE_BULK && type != LIBUSB_TRANSFER_TYPE_INTERRUPT)
                continue;
            Endpoint &slot = (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) ? in : out;
            // The first endpoint in each direction wins. The low 11 bits of wMaxPacketSize are the
            // packet size; the bits above can hold extra transactions per microframe, so 0x1400
            // must be read as 1024.
            if (slot.address == 0)
                slot = Endpoint{ep.bEndpointAddress, type, ep.wMaxPacketSize & 0x7FF};
        }
        if (in.address != 0 && out.address != 0) {
            number = alt.bInterfaceNumber;
            found = true;
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

} // namespace

// The address the device got at enumeration is left out, as it changes on each plug-in. A device
// with no port chain gives just the bus, as in "usb:1-".
std::string devicePath(libusb_device *device) {
    const PortKey key = portKey(device);
    std::string path = "usb:" + std::to_string(key.bus) + "-";
    for (size_t i = 0; i < key.ports.size(); ++i)
        path += (i ? "." : "") + std::to_string(key.ports[i]);
    return path;
}

LibusbBackend::LibusbBackend(std::vector<MatchEntry> matches) : matches_(std::move(matches)) {
    if (libusb_init(&context_) != 0)
        context_ = nullptr;
}

LibusbBackend::~LibusbBackend() {
    // The event thread uses context_, so it must have ended before libusb_exit. Handles from
    // open() must be gone by then too, as libusb requires devices to be closed before its context.
    stopHotplug();
    if (context_)
        libusb_exit(context_);
}

// The pointer leads into matches_, which is not changed after construction, so it stays valid as
// long as this object. Null means not a controller, or a descriptor that could not be read.
const MatchEntry *LibusbBackend::match(libusb_device *device) const {
    libusb_device_descriptor desc{};
    if (libusb_get_device_descriptor(device, &desc) != 0)
        return nullptr;
    return findMatch(matches_, desc.idVendor, desc.idProduct);
}

// With each controller the address the kernel gave it when it enumerated it: it counts on
// round the bus for every device plugged in, so a controller plugged in again has another.
std::vector<PresentDevice> LibusbBackend::presentDevices() {
    if (!context_ || matches_.empty())
        return {};
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(context_, &list);
    if (count < 0)
        return {};
    std::vector<std::pair<PortKey, PresentDevice>> found;
    for (ssize_t i = 0; i < count; ++i) {
        if (match(list[i]))
            found.emplace_back(portKey(list[i]), PresentDevice{devicePath(list[i]),
                                                               libusb_get_device_address(list[i])});
    }
    // The 1 also drops the list's reference to each device, so paths and addresses had to be
    // copied out before this.
    libusb_free_device_list(list, 1);
    // Sorting by bus and port chain makes the order independent of the order in which libusb lists
    // the devices.
    std::sort(found.begin(), found.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<PresentDevice> devices;
    for (auto &entry : found)
        devices.push_back(std::move(entry.second));
    return devices;
}

std::unique_ptr<UsbHandle> LibusbBackend::open(const std::string &path) {
    if (!context_)
        return nullptr;
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(context_, &list);
    if (count < 0)
        return nullptr;
    std::unique_ptr<UsbHandle> result;
    for (ssize_t i = 0; i < count && !result; ++i) {
        const MatchEntry *entry = match(list[i]);
        if (!entry || devicePath(list[i]) != path)
            continue;
        int number = 0;
        Endpoint in, out;
        libusb_device_handle *handle = nullptr;
        // A failure ends the search instead of moving on, since no other device can have the same
        // path.
        if (!findInterface(list[i], entry->interfaceNumber, number, in, out) ||
            libusb_open(list[i], &handle) != 0)
            break;
        // Must come before the claim: libusb then detaches a kernel driver when the interface is
        // claimed and attaches it again on release. The result is ignored, and if a driver still
        // holds the interface, the claim fails.
        libusb_set_auto_detach_kernel_driver(handle, 1);
        // The claim makes the open exclusive, as no other program may talk to the controller.
        if (libusb_claim_interface(handle, number) != 0) {
            // No LibusbHandle owns the device yet, so it has to be closed by hand.
            libusb_close(handle);
            break;
        }
        result = std::make_unique<LibusbHandle>(handle, number, in, out);
    }
    // Can be freed although a device from it was opened, because an open handle holds its own
    // reference to the device.
    libusb_free_device_list(list, 1);
    return result;
}

// The vendor and product IDs with the serial number the device gives. A device without one
// says only its model: its socket is no part of it, as two such devices can change sockets.
std::string LibusbBackend::identity(const std::string &path) {
    if (!context_)
        return {};
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(context_, &list);
    if (count < 0)
        return {};
    std::string result;
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor desc{};
        if (!match(list[i]) || devicePath(list[i]) != path ||
            libusb_get_device_descriptor(list[i], &desc) != 0)
            continue;
        char ids[16];
        // Two groups of four hex digits and a colon, such as "1a2b:0003", take nine characters and
        // the terminator.
        std::snprintf(ids, sizeof ids, "%04x:%04x", desc.idVendor, desc.idProduct);
        if (desc.iSerialNumber == 0) {
            result = ids;
            break;
        }
        // A serial number that cannot be read now leaves the device unknown, never taken for
        // another device of its model in the same socket.
        libusb_device_handle *handle = nullptr;
        // Opened without claiming an interface: string descriptors travel over the control
        // endpoint, so this does not conflict with a claim that a handle from open() holds.
        if (libusb_open(list[i], &handle) != 0)
            break;
        unsigned char serial[256];
        const int n =
            libusb_get_string_descriptor_ascii(handle, desc.iSerialNumber, serial, sizeof serial);
        libusb_close(handle);
        if (n > 0)
            result = std::string(ids) + " serial " +
                     std::string(reinterpret_cast<const char *>(serial), static_cast<size_t>(n));
        break;
    }
    libusb_free_device_list(list, 1);
    return result;
}

bool LibusbBackend::hasHotplug() {
    return context_ && libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG);
}

int LIBUSB_CALL LibusbBackend::onHotplug(libusb_context *, libusb_device *device,
                                         libusb_hotplug_event event, void *self) {
    // Runs on whichever thread is handling libusb events: the event thread, or one that is inside
    // a synchronous transfer. The sink must cope with both. Exceptions stop here, as they must not
    // pass through libusb's C code.
    auto *backend = static_cast<LibusbBackend *>(self);
    try {
        if (backend->match(device))
            backend->sink_(event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, devicePath(device));
    } catch (...) {
    }
    // Any result other than 0 would make libusb deregister the callback.
    return 0;
}

void LibusbBackend::startHotplug(HotplugSink sink) {
    // Ends an earlier registration first, so a second start replaces the sink and does not leave
    // two threads running.
    stopHotplug();
    if (!hasHotplug())
        return;
    // Set before the registration, as an event can arrive as soon as the callback is known to
    // libusb.
    sink_ = std::move(sink);
    // No enumeration flag: the present devices are taken explicitly at connect.
    const int rc = libusb_hotplug_register_callback(
        context_,
        static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                          LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
        static_cast<libusb_hotplug_flag>(0), LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
        LIBUSB_HOTPLUG_MATCH_ANY, &LibusbBackend::onHotplug, this, &hotplugHandle_);
    if (rc != LIBUSB_SUCCESS)
        return;
    hotplugRegistered_ = true;
    // An earlier stop left this true, so it must be cleared before the thread starts or the loop
    // would end at once.
    stopEvents_ = false;
    eventThread_ = std::thread([this] {
        while (!stopEvents_) {
            // The wait is limited to 200 ms, so the thread looks at stopEvents_ regularly even
            // when nothing happens on the bus.
            timeval tv{0, 200000};
            libusb_handle_events_timeout_completed(context_, &tv, nullptr);
        }
    });
}

void LibusbBackend::stopHotplug() {
    // Makes the call harmless when nothing is registered, as in the destructor or before the first
    // start.
    if (!hotplugRegistered_)
        return;
    // The flag is set before the thread is woken, so that the loop sees it on waking. The sink
    // must not call this method from the event thread, since a thread cannot join itself.
    stopEvents_ = true;
    libusb_hotplug_deregister_callback(context_, hotplugHandle_);
    libusb_interrupt_event_handler(context_);
    if (eventThread_.joinable())
        eventThread_.join();
    hotplugRegistered_ = false;
    // Only after the join, because until then the event thread may still be calling the sink.
    sink_ = nullptr;
}

} // namespace quenlo::wzusb
