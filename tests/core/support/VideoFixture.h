#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace corvel::test {

/// Writes a tiny QuickTime movie of `frames` frames at 25 per second, with the given container
/// metadata. The frames are placeholder bytes: only the container is ever read. Keys that are not
/// QuickTime's own ("com.apple.quicktime.creationdate") are written as Apple's metadata keys.
/// `movieFlags` and `fragmentDuration` (microseconds, 0 for none) are the muxer's options of those
/// names, for fragmented and segment-indexed movies.
inline void writeVideo(const std::filesystem::path& path, int frames,
    const std::map<std::string, std::string>& metadata, const std::string& movieFlags = "use_metadata_tags",
    int fragmentDuration = 0)
{
    AVFormatContext* output = nullptr;
    if (avformat_alloc_output_context2(&output, nullptr, "mov", path.c_str()) < 0) {
        throw std::runtime_error("cannot make a movie muxer");
    }
    AVStream* stream = avformat_new_stream(output, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_MJPEG;
    stream->codecpar->width = 16;
    stream->codecpar->height = 16;
    stream->time_base = AVRational{1, 25};
    for (const auto& [key, value] : metadata) {
        av_dict_set(&output->metadata, key.c_str(), value.c_str(), 0);
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", movieFlags.c_str(), 0);
    if (fragmentDuration > 0) {
        av_dict_set_int(&options, "frag_duration", fragmentDuration, 0);
    }
    bool written
        = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(output, &options) >= 0;
    av_dict_free(&options);
    AVPacket* packet = av_packet_alloc();
    for (int i = 0; written && i < frames; ++i) {
        written = av_new_packet(packet, 64) >= 0;
        // The muxer picks its own time base in avformat_write_header.
        packet->pts = packet->dts = av_rescale_q(i, AVRational{1, 25}, stream->time_base);
        packet->duration = av_rescale_q(1, AVRational{1, 25}, stream->time_base);
        packet->flags |= AV_PKT_FLAG_KEY;
        packet->stream_index = stream->index;
        written = written && av_interleaved_write_frame(output, packet) >= 0;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    written = written && av_write_trailer(output) >= 0;
    avio_closep(&output->pb);
    avformat_free_context(output);
    if (!written) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace corvel::test
