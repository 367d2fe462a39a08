// The routines of libavformat, libavcodec and libavutil that Kesh calls. Linking those would bring
// in some 130 libraries and cost every start 50 ms and 28 MB, so they are loaded on first use.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include "base/result.h"

namespace kesh {

// Members are initialised in the order of their declaration: library_, status_, then each pointer
// through find(). status_ has to stay above the pointers, because find() reads it and may change
// it.
class Libav {
    // Converts to whichever routine it initialises.
    struct Symbol {
        void* address;

        // The type is deduced from the pointer being initialised and isn't checked against the
        // library, so the string given to find() has to match the member's name.
        template <typename Function>
        operator Function*() const {
            return reinterpret_cast<Function*>(address);
        }
    };

    Libav();
    // After the first failure it looks no further and gives null, so status_ keeps the first
    // error.
    Symbol find(const char* name);

    // Null if loading failed. It is never closed, so the routines stay loaded until the process
    // ends.
    void* library_;
    Status status_;

public:
    // The object is a local static: the first call loads the library, and a failure is kept rather
    // than tried again.
    static const Libav& get();

    // No routine may be called unless this is a success.
    const Status& status() const { return status_; }

    // The :: reaches the header's declaration, which the member of the same name hides. decltype
    // doesn't evaluate it, so nothing has to be linked. Looking up a name through the handle of
    // libavformat also searches the libraries that it depends on.
    decltype(&::av_channel_layout_default) av_channel_layout_default =
        find("av_channel_layout_default");
    decltype(&::av_frame_alloc) av_frame_alloc = find("av_frame_alloc");
    decltype(&::av_frame_free) av_frame_free = find("av_frame_free");
    decltype(&::av_frame_get_buffer) av_frame_get_buffer = find("av_frame_get_buffer");
    decltype(&::av_frame_make_writable) av_frame_make_writable = find("av_frame_make_writable");
    decltype(&::av_freep) av_freep = find("av_freep");
    decltype(&::av_log_set_level) av_log_set_level = find("av_log_set_level");
    decltype(&::av_malloc) av_malloc = find("av_malloc");
    decltype(&::av_opt_set_int) av_opt_set_int = find("av_opt_set_int");
    decltype(&::av_packet_alloc) av_packet_alloc = find("av_packet_alloc");
    decltype(&::av_packet_free) av_packet_free = find("av_packet_free");
    decltype(&::av_packet_unref) av_packet_unref = find("av_packet_unref");
    decltype(&::av_strerror) av_strerror = find("av_strerror");
    decltype(&::av_write_frame) av_write_frame = find("av_write_frame");
    decltype(&::av_write_trailer) av_write_trailer = find("av_write_trailer");
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = find("avcodec_alloc_context3");
    decltype(&::avcodec_find_encoder) avcodec_find_encoder = find("avcodec_find_encoder");
    decltype(&::avcodec_free_context) avcodec_free_context = find("avcodec_free_context");
    decltype(&::avcodec_open2) avcodec_open2 = find("avcodec_open2");
    decltype(&::avcodec_parameters_from_context) avcodec_parameters_from_context =
        find("avcodec_parameters_from_context");
    decltype(&::avcodec_receive_packet) avcodec_receive_packet = find("avcodec_receive_packet");
    decltype(&::avcodec_send_frame) avcodec_send_frame = find("avcodec_send_frame");
    decltype(&::avformat_alloc_output_context2) avformat_alloc_output_context2 =
        find("avformat_alloc_output_context2");
    decltype(&::avformat_free_context) avformat_free_context = find("avformat_free_context");
    decltype(&::avformat_new_stream) avformat_new_stream = find("avformat_new_stream");
    decltype(&::avformat_write_header) avformat_write_header = find("avformat_write_header");
    decltype(&::avio_alloc_context) avio_alloc_context = find("avio_alloc_context");
    decltype(&::avio_context_free) avio_context_free = find("avio_context_free");
    decltype(&::avio_flush) avio_flush = find("avio_flush");
};

} // namespace kesh
