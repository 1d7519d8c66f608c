// chm_stamp FILE EPOCH
//
// Sets the two build times that chmcmd writes into a compiled help file to the time of
// day of EPOCH (seconds since 1970, UTC), so that the same sources always give the same
// bytes. chmcmd has no option for them: it writes the local time of day, in milliseconds,
// twice:
//
//   - in the ITSF header at offset 0x10, a big-endian 32-bit field;
//   - in the internal file /#SYSTEM, as the data of record 10 (a little-endian 32-bit
//     value). /#SYSTEM is stored uncompressed in content section 0, so it is found
//     through the directory (PMGL chunks) and patched in place.
//
// Every other byte stays as it is. A file whose layout is not the one described here
// (another ITSF version, no /#SYSTEM, no record 10) is refused, and left untouched, so
// that a change in the compiler shows up as a failed build rather than as a help file
// that is quietly no longer reproducible.
//
// Layout used (ITSF version 3, as chmcmd writes it; all integers little-endian unless
// said otherwise):
//   ITSF header: 0x00 "ITSF", 0x04 version, 0x10 build time (big-endian),
//                0x48 directory offset (64 bits), 0x58 content section 0 offset (64 bits)
//   directory:   "ITSP" header; 0x08 its length, 0x10 chunk size, 0x2C number of chunks;
//                then the chunks. A listing chunk is "PMGL", 0x04 free space at its end,
//                entries from 0x14: name length, name, section, offset, length, each
//                number an ENCINT (7 bits a byte, most significant first, high bit set
//                on every byte but the last)
//   /#SYSTEM:    a 32-bit version, then records: 16-bit code, 16-bit length, data

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a little-endian unsigned integer of `width` bytes at `at`, checking the bounds.
std::uint64_t ReadLe(const Bytes& file, std::uint64_t at, int width, const char* what) {
    if (at > file.size() || file.size() - at < static_cast<std::uint64_t>(width)) {
        throw FormatError(std::string("the file ends inside ") + what);
    }
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8 | file[at + static_cast<std::uint64_t>(i)];
    }
    return value;
}

struct Cursor {
    const Bytes& file;
    std::uint64_t at;
    std::uint64_t end;

    std::uint64_t EncInt() {
        std::uint64_t value = 0;
        for (int i = 0; i < 9; ++i) {
            if (at >= end) throw FormatError("a directory entry runs past its chunk");
            const unsigned char byte = file[at++];
            value = value << 7 | (byte & 0x7Fu);
            if ((byte & 0x80u) == 0) return value;
        }
        throw FormatError("a directory number is too long");
    }
};

struct Location {
    std::uint64_t offset;  // in the file
    std::uint64_t length;
};

// Finds an internal file of content section 0 through the directory listing chunks.
Location FindUncompressed(const Bytes& file, std::string_view wanted) {
    const std::uint64_t directory = ReadLe(file, 0x48, 8, "the ITSF header");
    const std::uint64_t content0 = ReadLe(file, 0x58, 8, "the ITSF header");
    if (ReadLe(file, directory, 4, "the directory header") != 0x50535449) {  // "ITSP"
        throw FormatError("no ITSP directory header where the ITSF header points");
    }
    const std::uint64_t header_length = ReadLe(file, directory + 0x08, 4, "the directory header");
    const std::uint64_t chunk_size = ReadLe(file, directory + 0x10, 4, "the directory header");
    const std::uint64_t chunks = ReadLe(file, directory + 0x2C, 4, "the directory header");
    if (chunk_size < 0x14) throw FormatError("the directory's chunk size is too small");
    if (chunks * chunk_size > file.size()) throw FormatError("the directory is larger than the file");

    for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
        const std::uint64_t start = directory + header_length + chunk * chunk_size;
        if (ReadLe(file, start, 4, "a directory chunk") != 0x4C474D50) continue;  // "PMGL"
        const std::uint64_t free_space = ReadLe(file, start + 4, 4, "a directory chunk");
        if (free_space > chunk_size - 0x14 || start + chunk_size > file.size()) {
            throw FormatError("a directory chunk is cut short");
        }
        Cursor entries{file, start + 0x14, start + chunk_size - free_space};
        while (entries.at < entries.end) {
            const std::uint64_t name_length = entries.EncInt();
            if (name_length > entries.end - entries.at) throw FormatError("a name runs past its chunk");
            const std::string_view name(reinterpret_cast<const char*>(file.data() + entries.at),
                                        static_cast<std::size_t>(name_length));
            entries.at += name_length;
            const std::uint64_t section = entries.EncInt();
            const std::uint64_t offset = entries.EncInt();
            const std::uint64_t length = entries.EncInt();
            if (name != wanted) continue;
            if (section != 0) throw FormatError(std::string(wanted) + " is compressed");
            if (content0 > file.size() || offset > file.size() - content0 ||
                length > file.size() - content0 - offset) {
                throw FormatError(std::string(wanted) + " lies beyond the end of the file");
            }
            return {content0 + offset, length};
        }
    }
    throw FormatError("the directory has no " + std::string(wanted));
}

// The offset, in the file, of the data of /#SYSTEM's record 10 (the build time).
std::uint64_t SystemTimeField(const Bytes& file, Location system) {
    const std::uint64_t end = system.offset + system.length;
    std::uint64_t at = system.offset + 4;  // past the version
    while (at + 4 <= end) {
        const std::uint64_t code = ReadLe(file, at, 2, "/#SYSTEM");
        const std::uint64_t length = ReadLe(file, at + 2, 2, "/#SYSTEM");
        if (length > end - at - 4) throw FormatError("a /#SYSTEM record runs past its end");
        if (code == 10) {
            if (length != 4) throw FormatError("/#SYSTEM's time record is not 4 bytes long");
            return at + 4;
        }
        at += 4 + length;
    }
    throw FormatError("/#SYSTEM has no time record (code 10)");
}

void Stamp(Bytes& file, std::uint32_t milliseconds_of_day) {
    if (ReadLe(file, 0, 4, "the ITSF header") != 0x46535449) {  // "ITSF"
        throw FormatError("not a compiled help file (no ITSF signature)");
    }
    const std::uint64_t version = ReadLe(file, 4, 4, "the ITSF header");
    if (version != 3) {
        throw FormatError("ITSF version " + std::to_string(version) + ", only version 3 is known");
    }
    const std::uint64_t system_field = SystemTimeField(file, FindUncompressed(file, "/#SYSTEM"));
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(milliseconds_of_day >> (8 * i));
        file[0x10 + 3 - static_cast<std::size_t>(i)] = byte;                          // big-endian
        file[static_cast<std::size_t>(system_field) + static_cast<std::size_t>(i)] = byte;  // little-endian
    }
}

// SOURCE_DATE_EPOCH is a plain non-negative decimal number; anything else is an error.
std::optional<std::uint64_t> ParseEpoch(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: chm_stamp FILE EPOCH   (EPOCH: seconds since 1970-01-01 UTC)\n";
        return 2;
    }
    const std::string path = argv[1];
    const auto epoch = ParseEpoch(argv[2]);
    if (!epoch) {
        std::cerr << "chm_stamp: '" << argv[2] << "' is not a number of seconds since 1970\n";
        return 2;
    }
    const auto milliseconds_of_day = static_cast<std::uint32_t>(*epoch % 86400 * 1000);

    std::ifstream in(path, std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::cerr << "chm_stamp: cannot read " << path << "\n";
        return 1;
    }
    in.close();
    try {
        Stamp(file, milliseconds_of_day);
    } catch (const FormatError& error) {
        std::cerr << "chm_stamp: " << path << ": " << error.what() << "; left unchanged\n";
        return 1;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
        std::cerr << "chm_stamp: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}
