#include "movies/MovieContainer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

#include "movies/DescriptorAvio.h"
#include "movies/MovieBoxes.h"
#include "readers/DescriptorIo.h"
#include "readers/VideoDetailsReader.h"

namespace corvel::MovieContainer {

namespace {

using Clock = std::chrono::steady_clock;

int deadlinePassed(void* opaque)
{
    return Clock::now() >= *static_cast<const Clock::time_point*>(opaque) ? 1 : 0;
}

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// The container's duration, else the longest stream's.
std::optional<double> durationOf(const AVFormatContext& context)
{
    double seconds = 0;
    if (context.duration != AV_NOPTS_VALUE && context.duration > 0) {
        seconds = static_cast<double>(context.duration) / AV_TIME_BASE;
    } else {
        for (unsigned i = 0; i < context.nb_streams; ++i) {
            const AVStream& stream = *context.streams[i];
            if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0) {
                seconds = std::max(seconds, static_cast<double>(stream.duration) * av_q2d(stream.time_base));
            }
        }
    }
    return seconds > 0 && std::isfinite(seconds) ? std::optional(seconds) : std::nullopt;
}

std::optional<std::string> metadata(const AVFormatContext& context, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(context.metadata, key, nullptr, 0);
    return entry != nullptr ? std::optional<std::string>(entry->value) : std::nullopt;
}

// Apple's key holds the local time of the place the video was taken, with that place's offset:
// its wall-clock time is the capture time wherever the video is read. The container's own creation
// time is a moment in UTC, which only the scanning side, in the machine's zone, turns into a local
// time; both travel in their short forms.
MovieAnswer answerOf(const AVFormatContext& context)
{
    MovieAnswer answer;
    answer.outcome = MovieAnswer::Outcome::read;
    answer.duration = durationOf(context);
    if (const auto apple = metadata(context, "com.apple.quicktime.creationdate")) {
        answer.appleDate = VideoDetailsReader::clockDateText(*apple);
    }
    if (const auto creation = metadata(context, "creation_time")) {
        answer.creationTime = VideoDetailsReader::momentText(*creation);
    }
    return answer;
}

// The one file a video is read from is the descriptor it was opened as; references to other files
// (a QuickTime reference movie, a playlist) are never followed.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

// A file of millions of empty boxes would hold libavformat until the time limit; the walk over
// its box headers tells it in milliseconds.
bool boxesOverLimits(int descriptor, std::int64_t size)
{
    DescriptorIo io(descriptor, size, "video");
    return io.open() == 0 && !MovieBoxes::withinLimits(io);
}

MovieAnswer withOutcome(MovieAnswer::Outcome outcome)
{
    MovieAnswer answer;
    answer.outcome = outcome;
    return answer;
}

MovieAnswer failedOpen(int error, Clock::time_point deadline)
{
    if (Clock::now() >= deadline) {
        return withOutcome(MovieAnswer::Outcome::tookTooLong);
    }
    // libavformat says it is out of memory when a file asks more than its own limits allow (more
    // streams than it takes, an allocation past its largest): the reader's bound is told apart by
    // the reader's peak, whatever libavformat says.
    return withOutcome(error == AVERROR(ENOMEM) ? MovieAnswer::Outcome::declined : MovieAnswer::Outcome::unreadable);
}

} // namespace

MovieAnswer read(int descriptor, std::int64_t size, Clock::time_point deadline)
{
    // Damaged files are common in photo folders; libavformat's complaints about them are not news.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    if (boxesOverLimits(descriptor, size)) {
        return withOutcome(MovieAnswer::Outcome::overLimits);
    }
    const DescriptorAvio input(descriptor, size, deadline);
    AVFormatContext* raw = input.context() != nullptr ? avformat_alloc_context() : nullptr;
    if (raw == nullptr) {
        return withOutcome(MovieAnswer::Outcome::neededTooMuchMemory);
    }
    raw->pb = input.context();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    raw->interrupt_callback = AVIOInterruptCB{deadlinePassed, &deadline};
    raw->io_open = refuseNestedOpen;
    raw->probesize = 1 << 20;
    raw->max_analyze_duration = AV_TIME_BASE;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpeg,mpegts,asf,flv,mxf", 0);
    // On failure avformat_open_input frees the context itself; it leaves unused options behind.
    const int opened = avformat_open_input(&raw, "", nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        return failedOpen(opened, deadline);
    }
    const std::unique_ptr<AVFormatContext, InputCloser> context(raw);
    return answerOf(*context);
}

} // namespace corvel::MovieContainer
