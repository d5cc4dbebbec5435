// Run-time binding of libwzusb.so.
#include "comm/WZUSBLoader.h"

#include "comm/OnUSB.h"
#include "model/TextTable.h"
#include "platform/system/SharedLibrary.h"
#include "wzusb/DeviceIdentity.h"

#include <dlfcn.h>

namespace quenlo::comm {

namespace {

// Binds the USB transport library by name at run time and forwards each call to it through one
// shared table of function pointers. The table is built once, at the first call that needs it, and
// is not changed afterwards, so a failed load is not tried again while the program runs. Either
// the required functions are all bound or the table holds none of them, and the forwarders then
// answer 0. The identity and partial-write functions may be absent from a library that is
// otherwise in use, so their wrappers test for them separately.
constexpr const char *kLibraryName = "libwzusb.so";

// A non-null handle means that the required functions were all found; identity and outputPart can
// still be null then.
struct Binding {
    void *handle = nullptr;
    QString description;
    // Why the library could not be loaded ("" when it loaded but lacks a function).
    QString loaderReason;
    WZ_DriverConnect_t connect = nullptr;
    WZ_DriverDisconnect_t disconnect = nullptr;
    WZ_EnumDevices_t enumDevices = nullptr;
    WZ_Open_t open = nullptr;
    WZ_Close_t close = nullptr;
    WZ_Input_t input = nullptr;
    WZ_Output_t output = nullptr;
    // Optional: a library without them is still used.
    WZ_DeviceIdentity_t identity = nullptr;
    WZ_OutputPart_t outputPart = nullptr;
};

// A missing symbol leaves target null, and that null is what the forwarders test before they call.
template <typename F> bool bindSymbol(void *handle, const char *name, F &target) {
    target = reinterpret_cast<F>(dlsym(handle, name));
    return target != nullptr;
}

Binding load() {
    Binding b;
    const QString path = QString::fromLatin1(kLibraryName);
    QString reason;
    void *handle = platform::openSharedLibrary(path, &reason);
    if (handle != nullptr) {
        const bool complete =
            bindSymbol(handle, "WZ_DriverConnect", b.connect) &&
            bindSymbol(handle, "WZ_DriverDisconnect", b.disconnect) &&
            bindSymbol(handle, "WZ_EnumDevices", b.enumDevices) &&
            bindSymbol(handle, "WZ_Open", b.open) && bindSymbol(handle, "WZ_Close", b.close) &&
            bindSymbol(handle, "WZ_Input", b.input) && bindSymbol(handle, "WZ_Output", b.output);
        if (complete) {
            bindSymbol(handle, "WZ_DeviceIdentity", b.identity);
            bindSymbol(handle, "WZ_OutputPart", b.outputPart);
            b.handle = handle;
            b.description = path;
            return b;
        }
        reason = QStringLiteral("a function is missing");
        dlclose(handle);
        // The pointers bound so far refer to the library just released, so the whole table is
        // reset. loaderReason stays empty, which is how WZUSBRefusal tells a missing function from
        // a failed load.
        b = Binding();
    } else {
        b.loaderReason = reason;
    }
    b.description = QStringLiteral("%1 not loaded: %2").arg(path, reason);
    return b;
}

const Binding &binding() {
    // The language initialises a local static once, even when several threads arrive together;
    // later callers get the same result, good or bad.
    static const Binding b = load();
    return b;
}

} // namespace

int32_t WZ_DriverConnect(void *owner, WZ_Callback callback) {
    const Binding &b = binding();
    ForgetUSBPositions();
    return b.connect ? b.connect(owner, callback) : 0;
}

int32_t WZ_DriverDisconnect() {
    const Binding &b = binding();
    return b.disconnect ? b.disconnect() : 0;
}

int32_t WZ_EnumDevices() {
    const Binding &b = binding();
    return b.enumDevices ? b.enumDevices() : 0;
}

int32_t WZ_Open(int32_t id) {
    const Binding &b = binding();
    return b.open ? b.open(id) : 0;
}

int32_t WZ_Close(int32_t id) {
    const Binding &b = binding();
    return b.close ? b.close(id) : 0;
}

int32_t WZ_Input(int32_t id, void *buffer, int32_t length, int32_t param) {
    const Binding &b = binding();
    return b.input ? b.input(id, buffer, length, param) : 0;
}

int32_t WZ_Output(int32_t id, const void *data, int32_t length, int32_t param) {
    const Binding &b = binding();
    return b.output ? b.output(id, data, length, param) : 0;
}

std::optional<int32_t> WZOutputPart(int32_t id, const void *data, int32_t length, int32_t ms) {
    const Binding &b = binding();
    if (!b.outputPart)
        return std::nullopt;
    // A result of 0 means that the device took no bytes, so the absent function needs the separate
    // empty answer above.
    return b.outputPart(id, data, length, ms);
}

namespace {

// Read as the library reads it at a wake: a text in another form is not known, and nothing is
// taken from it.
USBDeviceIdentity parseIdentity(const QByteArray &text) {
    const std::optional<wzusb::IdentityParts> parts =
        wzusb::splitIdentity(std::string_view(text.constData(), text.size()));
    if (!parts)
        return {};
    // Copies each part into an array of its own, so the result does not depend on the lifetime of
    // text.
    const auto bytes = [](std::string_view part) {
        return QByteArray(part.data(), static_cast<qsizetype>(part.size()));
    };
    return {bytes(parts->model), bytes(parts->serial)};
}

// Needs b.identity to be bound; WZDeviceIdentity checks that before calling.
QByteArray identityText(const Binding &b, int32_t id) {
    QByteArray text(256, '\0');
    const int32_t length = b.identity(id, text.data(), static_cast<int32_t>(text.size()));
    if (length <= 0)
        return {};
    // Longer than the first guess: ask again with room for all of it.
    if (length >= text.size()) {
        // An answer of 255 fits the first 256 bytes with a closing zero, while 256 leads to a
        // second call with 257. If the second answer differs from the first, the text changed in
        // between and counts as unknown.
        text = QByteArray(length + 1, '\0');
        if (b.identity(id, text.data(), static_cast<int32_t>(text.size())) != length)
            return {};
    }
    // Removes the zero bytes that filled the rest of the buffer.
    text.truncate(length);
    return text;
}

} // namespace

USBDeviceIdentity WZDeviceIdentity(int32_t id) {
    const Binding &b = binding();
    if (!b.identity)
        return {};
    return parseIdentity(identityText(b, id));
}

bool WZUSBLoaded() {
    return binding().handle != nullptr;
}

QString WZUSBDescription() {
    return binding().description;
}

QString WZUSBRefusal() {
    const Binding &b = binding();
    if (b.handle != nullptr)
        return {};
    const QString name = QString::fromLatin1(kLibraryName);
    if (b.loaderReason.isEmpty())
        return model::jpOrEn("USB ライブラリ %1 に必要な関数がありません。",
                             "The USB library %1 lacks a function the program needs")
            .arg(name);
    return model::jpOrEn("USB ライブラリ %1 を読み込めません (%2)。",
                         "The USB library %1 could not be loaded (%2)")
        .arg(name, b.loaderReason);
}

void *WZUSBSymbol(const char *name) {
    const Binding &b = binding();
    // The pointer comes back untyped, so the caller must cast it to the function's real signature.
    return b.handle ? dlsym(b.handle, name) : nullptr;
}

} // namespace quenlo::comm
