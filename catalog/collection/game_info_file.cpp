/*
 * Turns the text of a game information file into records looked up by file name, and rewrites one
 * game's record inside such a text. Both parse() and withRecord() go through walk(), which hands
 * each line with its Shape to a lambda, and both gather values in a ValueBuilder, so they agree on
 * where a value ends. withRecord() builds no GameInfoFile: it notes byte ranges, compares old and
 * new values, and splices in the lines formatted() makes. The builder points into vectors that may
 * move, so the open value is closed before a record or key is added.
 */
#include "catalog/collection/game_info_file.h"

#include "platform/os/ascii.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

namespace vdz {

namespace {

using Kind = GameInfoFile::Problem::Kind;

// Ties a key to the member that holds its value. withRecord() tells fields apart by their address
// in kFields, so a copied Field would match no entry there.
struct Field {
    std::string_view key;
    std::string GameInfo::*member;
};
// In the order a new record writes them.
constexpr std::array<Field, 8> kFields = {{
    {"title", &GameInfo::title},
    {"sort-title", &GameInfo::sortTitle},
    {"year", &GameInfo::year},
    {"developer", &GameInfo::developer},
    {"publisher", &GameInfo::publisher},
    {"genre", &GameInfo::genre},
    {"players", &GameInfo::players},
    {"description", &GameInfo::description},
}};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (isBlank(text.front()) || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Steps from one lead byte to the next, rebuilding each code point so that its range can be
// checked. C3 A9 gives 3 from the lead byte and 0x29 from the next, so (3 << 6) | 0x29 = 0xE9,
// which is at least 0x80 and passes.
bool validUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // Most text is ASCII: eight bytes at a time while it is.
        if (i + 8 <= text.size()) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, text.data() + i, 8);
            if ((eight & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            more = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + more >= text.size())
            return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and past the last code point.
        constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[more] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += more + 1;
    }
    return true;
}

// The value's lines joined, with the empty lines at either end dropped.
std::string joined(const std::vector<std::string_view>& parts)
{
    std::size_t first = 0;
    std::size_t last = parts.size();
    while (first < last && parts[first].empty())
        ++first;
    while (last > first && parts[last - 1].empty())
        --last;
    std::string value;
    for (std::size_t i = first; i < last; ++i) {
        if (i > first)
            value += '\n';
        value += parts[i];
    }
    return value;
}

// One line of the file: its text without the line end, and where it lies.
struct Line {
    std::string_view body;
    std::size_t start;
    std::size_t end;  // past the line end
};

// What a line is, as the reader sees it.
struct Shape {
    enum class Kind { Blank, Comment, GoesOn, Key, Bad };
    Kind kind;
    std::string_view key;    // as written
    std::string_view value;  // trimmed; a goes-on line's content ("." already made empty)
};

// The order of the tests matters: front() needs a line that is not empty, and "#" makes a comment
// only in the first column, so "  # two" is a value's next line.
Shape shapeOf(std::string_view body)
{
    if (trimmed(body).empty())
        return {Shape::Kind::Blank, {}, {}};
    if (body.front() == '#')
        return {Shape::Kind::Comment, {}, {}};
    if (isBlank(body.front())) {
        const std::string_view content = trimmed(body);
        return {Shape::Kind::GoesOn, {}, content == "." ? std::string_view() : content};
    }
    const std::size_t colon = body.find(':');
    const std::string_view key = colon == std::string_view::npos ? std::string_view() : trimmed(body.substr(0, colon));
    // A blank inside the key makes the line Bad, so "sort title: X" is not taken for an unknown
    // key. A missing colon leaves the key empty and returns here too, before colon + 1 is used.
    if (key.empty() || std::any_of(key.begin(), key.end(), isBlank))
        return {Shape::Kind::Bad, {}, {}};
    return {Shape::Kind::Key, key, trimmed(body.substr(colon + 1))};
}

bool sameKey(std::string_view written, std::string_view lowerName)
{
    if (written.size() != lowerName.size())
        return false;
    for (std::size_t i = 0; i < written.size(); ++i) {
        char c = written[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerName[i])
            return false;
    }
    return true;
}

const Field* fieldNamed(std::string_view written)
{
    for (const Field& field : kFields)
        if (sameKey(written, field.key))
            return &field;
    return nullptr;
}

// A value built line by line as the reader reads it: empty lines at either
// end dropped, those between kept.
class ValueBuilder {
public:
    // With a null value the lines are passed over: goOn() and finish() then store nothing.
    // Otherwise the string pointed to must stay where it is until finish().
    void start(std::string* value, std::string_view first)
    {
        value_ = value;
        pendingEmpty_ = 0;
        if (value_)
            scratch_.assign(first);
    }
    void goOn(std::string_view line)
    {
        if (!value_)
            return;
        // An empty line is only counted, and written once a line with text follows. "One", an
        // empty line and "Two" leave pendingEmpty_ at 1, so two '\n' go in: "One\n\nTwo". Empty
        // lines at the end are thus never written.
        if (line.empty()) {
            ++pendingEmpty_;
            return;
        }
        if (!scratch_.empty())
            scratch_.append(pendingEmpty_ + 1, '\n');
        scratch_.append(line);
        pendingEmpty_ = 0;
    }
    // The value is whole: it goes where start() was told, in one allocation.
    void finish()
    {
        if (value_)
            value_->assign(scratch_);
        value_ = nullptr;
    }

private:
    std::string* value_ = nullptr;
    std::size_t pendingEmpty_ = 0;
    std::string scratch_;  // kept from value to value, so it seldom grows
};
// Walks the file a line at a time, telling `visit` each line with its shape;
// `visit(line, number, shape)`.
template <class Visit>
void walk(std::string_view text, Visit&& visit)
{
    std::size_t at = 0;
    std::size_t number = 0;
    while (at < text.size()) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t stop = newline == std::string_view::npos ? text.size() : newline;
        std::string_view body = text.substr(at, stop - at);
        if (!body.empty() && body.back() == '\r')
            body.remove_suffix(1);
        // Taken off the body so that the first line's key is recognised, while line.start still
        // counts it. No edit touches the mark, as withRecord() notes keys only after a "file:"
        // line.
        if (number == 0 && body.starts_with("\xEF\xBB\xBF"))
            body.remove_prefix(3);
        ++number;
        const Line line{body, at, newline == std::string_view::npos ? text.size() : newline + 1};
        visit(line, number, shapeOf(body));
        at = line.end;
    }
}

// What a value written by withRecord() reads back as.
std::string normalised(std::string_view value)
{
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at <= value.size()) {
        const std::size_t newline = std::min(value.find('\n', at), value.size());
        const std::string_view part = trimmed(value.substr(at, newline - at));
        // A lone "." is an empty line only where a value goes on, never on the key's own line.
        parts.push_back(part == "." && !parts.empty() ? std::string_view() : part);
        at = newline + 1;
    }
    return joined(parts);
}

// Expects a value from normalised() that is not empty. The two spaces keep a further line that
// begins with "#" or holds a colon from being read as a comment or key. "One\n\nTwo" under
// "description" gives "description: One", "  ." and "  Two".
std::string formatted(std::string_view key, const std::string& value, std::string_view eol)
{
    std::string out(key);
    out += ": ";
    std::size_t at = 0;
    bool first = true;
    while (at <= value.size()) {
        const std::size_t newline = std::min(value.find('\n', at), value.size());
        const std::string_view part = std::string_view(value).substr(at, newline - at);
        if (!first)
            out += part.empty() ? std::string_view("  .") : std::string_view("  ");
        out += part;
        out += eol;
        first = false;
        at = newline + 1;
    }
    return out;
}

}  // namespace

GameInfoFile GameInfoFile::parse(std::string_view text)
{
    GameInfoFile file;
    // Room for every record at once: growing as they come costs more than the reading.
    std::size_t records = 1;
    // Counts a lower-case "file:" at the start of a line, the first line being the 1 above. It is
    // only an estimate: records spelt otherwise are still read, as game() grows the table.
    for (std::size_t at = text.find("\nfile:"); at != std::string_view::npos; at = text.find("\nfile:", at + 1))
        ++records;
    file.games_.reserve(records);
    std::size_t slots = 16;
    while (slots < records * 2)
        slots *= 2;
    file.slots_.assign(slots, 0);
    GameInfo* game = nullptr;  // the record being read
    const Field* field = nullptr;
    bool open = false;  // a key's value may go on
    std::size_t keyLine = 0;
    ValueBuilder value;
    // Ends the value being read. finish() comes first, since the checks look at the member it
    // fills. An empty year or player count is no problem.
    const auto close = [&] {
        value.finish();
        if (open && field && game) {
            const std::string& read = game->*field->member;
            if (field->member == &GameInfo::year && !read.empty() && !GameInfo::validYear(read))
                file.problems_.push_back({keyLine, Kind::BadYear, read});
            if (field->member == &GameInfo::players && !read.empty() && !GameInfo::validPlayers(read))
                file.problems_.push_back({keyLine, Kind::BadPlayers, read});
        }
        open = false;
        field = nullptr;
    };
    walk(text, [&](const Line& line, std::size_t number, const Shape& shape) {
        if (!validUtf8(line.body))
            file.problems_.push_back({number, Kind::NotUtf8, std::string(line.body)});
        switch (shape.kind) {
        case Shape::Kind::Blank:
        case Shape::Kind::Comment:
            close();
            return;
        case Shape::Kind::GoesOn:
            if (open)
                value.goOn(shape.value);
            else
                file.problems_.push_back({number, Kind::NoKey, std::string(line.body)});
            return;
        case Shape::Kind::Bad:
            close();
            file.problems_.push_back({number, Kind::NoColon, std::string(line.body)});
            return;
        case Shape::Kind::Key:
            break;
        }
        // Has to come before game() below: adding a record may move games_, and the builder may
        // still point into one of its members.
        close();
        if (sameKey(shape.key, "file")) {
            if (shape.value.empty()) {
                file.problems_.push_back({number, Kind::EmptyFileName, std::string(line.body)});
                return;
            }
            game = &file.game(ascii::toUpper(shape.value));
            return;
        }
        if (!game) {
            file.problems_.push_back({number, Kind::NoRecord, std::string(line.body)});
            return;
        }
        // Unknown keys are kept in the file, unread; their values go on all the same.
        field = fieldNamed(shape.key);
        open = true;
        keyLine = number;
        value.start(field ? &(game->*field->member) : nullptr, shape.value);
    });
    close();
    std::stable_sort(file.problems_.begin(), file.problems_.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return file;
}

// Probes onwards from the hash, wrapping round by the mask, which needs a power of two. The loop
// ends because game() keeps at least half the slots free. The table must not be empty: find()
// checks for that, and parse() fills slots_ first.
std::size_t GameInfoFile::slotOf(std::string_view upperName) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>{}(upperName)&mask;; slot = (slot + 1) & mask) {
        const std::uint32_t n = slots_[slot];
        if (n == 0 || games_[n - 1].upperName == upperName)
            return slot;
    }
}

GameInfo& GameInfoFile::game(std::string upperName)
{
    std::size_t slot = slotOf(upperName);
    if (slots_[slot] != 0)
        return games_[slots_[slot] - 1].info;
    // With 16 slots the ninth game asks for 18, so the table doubles to 32. The mask changes with
    // it, so every number is placed anew and the slot found above is looked up again.
    if ((games_.size() + 1) * 2 > slots_.size()) {
        slots_.assign(slots_.size() * 2, 0);
        for (std::size_t n = 0; n < games_.size(); ++n)
            slots_[slotOf(games_[n].upperName)] = static_cast<std::uint32_t>(n + 1);
        slot = slotOf(upperName);
    }
    games_.push_back({std::move(upperName), {}});
    slots_[slot] = static_cast<std::uint32_t>(games_.size());
    return games_.back().info;
}

const GameInfo* GameInfoFile::find(std::string_view fileName) const
{
    if (slots_.empty())
        return nullptr;
    const std::uint32_t n = slots_[slotOf(ascii::toUpper(fileName))];
    return n == 0 ? nullptr : &games_[n - 1].info;
}

std::string GameInfoFile::withRecord(std::string_view text, std::string_view fileName, const GameInfo& info)
{
    std::string_view eol = "\n";
    if (const std::size_t newline = text.find('\n');
        newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r')
        eol = "\r\n";
    const std::string upperName = ascii::toUpper(fileName);

    // The game's records, with the bytes each key's lines take.
    struct Entry {
        // Null for an unknown key, which is noted all the same so that added keys go after its
        // lines.
        const Field* field;
        std::size_t start;
        std::size_t end;
        std::string value;
    };
    struct Record {
        std::size_t end;  // past its last key's lines (or its "file:" line's)
        std::vector<Entry> entries;
    };
    std::vector<Record> records;
    bool inGame = false;  // the lines read belong to one of the game's records
    bool open = false;
    // True while only a value's next lines have followed the "file:" line. They belong to no key,
    // but a key added before them would take them as its own value, so the record's end moves past
    // them.
    bool opened = false;
    ValueBuilder value;
    bool lastBlank = true;
    const auto close = [&] {
        value.finish();
        open = false;
        opened = false;
    };
    walk(text, [&](const Line& line, std::size_t, const Shape& shape) {
        lastBlank = shape.kind == Shape::Kind::Blank;
        switch (shape.kind) {
        case Shape::Kind::Blank:
        case Shape::Kind::Comment:
        case Shape::Kind::Bad:
            close();
            return;
        case Shape::Kind::GoesOn:
            if (inGame && open) {
                value.goOn(shape.value);
                records.back().entries.back().end = line.end;
                records.back().end = line.end;
            } else if (inGame && opened) {
                // Keys added to the record go after these lines, not between.
                records.back().end = line.end;
            }
            return;
        case Shape::Kind::Key:
            break;
        }
        close();
        if (sameKey(shape.key, "file")) {
            if (shape.value.empty())
                return;
            inGame = ascii::iequals(shape.value, upperName);
            if (inGame) {
                records.push_back({line.end, {}});
                opened = true;
            }
            return;
        }
        if (!inGame)
            return;
        Record& record = records.back();
        record.entries.push_back({fieldNamed(shape.key), line.start, line.end, {}});
        record.end = line.end;
        open = true;
        value.start(&record.entries.back().value, shape.value);
    });
    close();

    if (records.empty()) {
        std::string added;
        for (const Field& field : kFields) {
            const std::string written = normalised(info.*field.member);
            if (!written.empty())
                added += formatted(field.key, written, eol);
        }
        if (added.empty())
            return std::string(text);
        std::string out(text);
        if (!text.empty()) {
            // The first line end finishes the last line, the second leaves a blank line before the
            // record. After "year: 1990" without a line end both go in; with one, only the second.
            if (text.back() != '\n')
                out += eol;
            if (!lastBlank)
                out += eol;
        }
        out += "file: ";
        out += fileName;
        out += eol;
        out += added;
        return out;
    }

    // Later entries overwrite earlier ones, as in parse(), so this holds what a reader of the text
    // gets now.
    GameInfo old;
    for (const Record& record : records)
        for (const Entry& entry : record.entries)
            if (entry.field)
                old.*entry.field->member = entry.value;

    // Byte ranges of the text replaced, in order: a key's lines by its new
    // ones (or nothing), and the keys the record lacks after its last.
    struct Edit {
        std::size_t start;
        std::size_t end;
        std::string text;
    };
    std::vector<Edit> edits;
    std::string added;
    for (const Field& field : kFields) {
        const std::string written = normalised(info.*field.member);
        // Both sides have the form the reader gives, so a value that differs only in blanks at its
        // ends counts as unchanged, and its lines keep their bytes.
        if (written == old.*field.member)
            continue;
        const Entry* last = nullptr;
        for (const Record& record : records) {
            for (const Entry& entry : record.entries) {
                if (entry.field != &field)
                    continue;
                // An earlier entry of the same key goes once a later one turns up. Left in place,
                // it would become the value again when the last one is removed.
                if (last)
                    edits.push_back({last->start, last->end, {}});
                last = &entry;
            }
        }
        if (last)
            edits.push_back(
                {last->start, last->end, written.empty() ? std::string() : formatted(field.key, written, eol)});
        else if (!written.empty())
            added += formatted(field.key, written, eol);
    }
    if (!added.empty()) {
        // These keys are in none of the game's records, so no later record overrides them. The
        // line at this place is never a value's next line, so the last added value takes in
        // nothing that follows.
        const std::size_t at = records.front().end;
        if (at == text.size() && !text.empty() && text.back() != '\n')
            added.insert(0, eol);
        edits.push_back({at, at, std::move(added)});
    }
    // Edits were gathered field by field, but the copy below only moves forward and needs rising
    // starts. The ranges never overlap, as a line belongs to one entry at most and the insertion
    // takes no bytes.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start < b.start; });
    std::string out;
    out.reserve(text.size() + 256);
    std::size_t copied = 0;
    for (const Edit& edit : edits) {
        out.append(text.substr(copied, edit.start - copied));
        out += edit.text;
        copied = edit.end;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace vdz
