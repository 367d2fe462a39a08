#include "host/libav.h"

#include <dlfcn.h>

#include "base/text.h"

namespace kesh {

namespace {

// The version whose headers these are. The other two libraries come with it.
constexpr const char* library_name = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);

Error load_error() {
    return {text_format("Cannot load the video library: %s", dlerror())};
}

} // namespace

Libav::Libav()
    : library_(dlopen(library_name, RTLD_LAZY | RTLD_LOCAL)),
      status_(library_ ? Status() : load_error()) {
    // Failures are reported by their results.
    if (status_)
        av_log_set_level(AV_LOG_QUIET);
}

Libav::Symbol Libav::find(const char* name) {
    if (!status_)
        return {nullptr};
    void* address = dlsym(library_, name);
    if (!address)
        status_ = load_error();
    return {address};
}

const Libav& Libav::get() {
    static const Libav libav;
    return libav;
}

} // namespace kesh
