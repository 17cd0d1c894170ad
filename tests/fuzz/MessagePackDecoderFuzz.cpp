// Any input either decodes or fails with a MessagePackError whose offset lies within the input;
// nothing else may escape, and a decoded tree must survive the accessors the document mapping uses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "readers/MessagePackDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const corvel::MessagePackValue value = corvel::MessagePackDecoder::decode(data, size);
        (void)value.hashValue();
        (void)value.member("xmp").member("exif").member("ExposureTime").numberOrRatio();
        (void)value.element(0).stringValue();
    } catch (const corvel::MessagePackError& error) {
        if (error.offset() < 0 || static_cast<std::size_t>(error.offset()) > size) {
            std::abort();
        }
    }
    return 0;
}
