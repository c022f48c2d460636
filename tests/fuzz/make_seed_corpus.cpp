// Writes the seed corpus of the reader fuzzer: a default file, a greyed file,
// and one of each kind the checked read rejects.
#include "options/options_file.h"
#include "sample_options.h"

#include <filesystem>
#include <fstream>

namespace {

void save(const std::filesystem::path& dir, const char* name, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stores v low byte first: 12 becomes 0c 00 and -1 becomes ff ff. Both at and at + 1 must lie
// inside b.
void put16(std::vector<unsigned char>& b, std::size_t at, int v)
{
    b[at] = static_cast<unsigned char>(v & 0xff);
    b[at + 1] = static_cast<unsigned char>((v >> 8) & 0xff);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);

    const vdz::OptionsRecord r = vdz::test::defaultsRecord("/HOME/USER/EMU/ARVOLINE.EXE");
    const auto valid = vdz::OptionsFormat::overlay({}, r);
    const std::size_t n = r.Path.size();
    save(dir, "default", valid);

    vdz::OptionsRecord greyed = r;
    greyed.Vsync = 2;
    save(dir, "greyed", vdz::OptionsFormat::overlay({}, greyed));

    // Each file starts from a new copy of the valid bytes, so it carries one fault alone. Offsets
    // behind the path move with its length n, 27 here, which puts the sound card at byte 59.
    auto spoiled = [&](const char* name, std::size_t at, int value) {
        auto b = valid;
        put16(b, at, value);
        save(dir, name, b);
    };
    spoiled("negative-path-length", 0, -1);
    spoiled("soundcard-twelve", 32 + n, 12);
    spoiled("checkbox-three", 4 + n, 3);
    // The switch length fills four bytes from 44 + n, so ff ff in its upper half makes it
    // negative.
    spoiled("negative-switch-length", 46 + n, -1);
    spoiled("tag-not-text", 48 + n, 3);
    spoiled("lengths-disagree", 50 + n, 7);
    // The path ends at byte 31; forty bytes stop between the two bytes of the third slot behind
    // it.
    save(dir, "truncated", std::vector<unsigned char>(valid.begin(), valid.begin() + 40));
    save(dir, "empty", {});
    return 0;
}
