#pragma once

#include <cstdint>
#include <span>
#include <string>

// exiv2 0.27 spells its owning pointers as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/basicio.hpp>
#pragma GCC diagnostic pop

namespace corvel {

/// exiv2's input over an open file descriptor that the caller keeps open for the object's
/// lifetime. Reads go through `pread` at the object's own position, so the image library never
/// opens a path of its own; writing is refused. One object serves one read on one thread.
///
/// Image headers are read in many small pieces, byte by byte while exiv2 looks for markers: the
/// caller can hand over the file's first bytes, read once, and those are served from memory.
class DescriptorIo final : public Exiv2::BasicIo {
public:
    /// `size` is the file's size when it was opened; `name` only labels exiv2's messages; `head`
    /// holds the file's first bytes (at most `size` of them) and outlives the object.
    DescriptorIo(int descriptor, std::int64_t size, std::string name, std::span<const std::uint8_t> head = {});
    DescriptorIo(const DescriptorIo&) = delete;
    DescriptorIo& operator=(const DescriptorIo&) = delete;
    ~DescriptorIo() override;

    int open() override;
    int close() override;
    long write(const Exiv2::byte* data, long count) override;
    long write(Exiv2::BasicIo& source) override;
    int putb(Exiv2::byte data) override;
    Exiv2::DataBuf read(long count) override;
    long read(Exiv2::byte* buffer, long count) override;
    int getb() override;
    void transfer(Exiv2::BasicIo& source) override;
    int seek(long offset, Position from) override;
    Exiv2::byte* mmap(bool isWriteable = false) override;
    int munmap() override;
    long tell() const override;
    size_t size() const override;
    bool isopen() const override;
    int error() const override;
    bool eof() const override;
    std::string path() const override;

private:
    int m_descriptor;
    std::int64_t m_size;
    std::string m_name;
    std::span<const std::uint8_t> m_head;
    std::int64_t m_position = 0;
    bool m_eof = false;
    int m_error = 0;
    void* m_mapped = nullptr;
};

} // namespace corvel
