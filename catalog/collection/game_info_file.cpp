#include "catalog/collection/game_info_file.h"

#include "platform/os/ascii.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace vdz {

namespace {

using Kind = GameInfoFile::Problem::Kind;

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

const Field* fieldOf(std::string_view key)
{
    for (const Field& field : kFields)
        if (field.key == key)
            return &field;
    return nullptr;
}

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

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool validUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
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

// The file taken apart into lines, records and their keys' lines, with the
// problems met on the way.
struct Layout {
    struct Line {
        std::string_view body;  // without the line end
        std::size_t start;
        std::size_t end;  // past the line end
        bool ended;       // has a line end
    };
    struct Entry {
        std::string key;  // lower-cased
        std::size_t first;
        std::size_t last;  // the value's last line
        std::string value;
    };
    struct Record {
        std::string upperName;
        std::size_t line;      // the "file:" line
        std::size_t fileLast;  // with the lines that go on from it, which mean nothing
        std::vector<Entry> entries;
        std::size_t lastLine() const { return entries.empty() ? fileLast : entries.back().last; }
    };
    std::vector<Line> lines;
    std::vector<Record> records;
    std::vector<GameInfoFile::Problem> problems;
};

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

Layout scan(std::string_view text)
{
    Layout layout;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        std::string_view body = text.substr(at, (newline == std::string_view::npos ? text.size() : newline) - at);
        if (!body.empty() && body.back() == '\r')
            body.remove_suffix(1);
        layout.lines.push_back({body, at, end, newline != std::string_view::npos});
        at = end;
    }
    if (!layout.lines.empty() && layout.lines[0].body.starts_with("\xEF\xBB\xBF"))
        layout.lines[0].body.remove_prefix(3);

    Layout::Entry* open = nullptr;  // the entry whose value may go on
    bool fileOpen = false;          // or the "file:" line of the last record
    std::vector<std::string_view> parts;
    const auto close = [&] {
        if (open)
            open->value = joined(parts);
        open = nullptr;
        fileOpen = false;
        parts.clear();
    };
    for (std::size_t n = 0; n < layout.lines.size(); ++n) {
        const std::string_view body = layout.lines[n].body;
        const std::size_t lineNumber = n + 1;
        if (!validUtf8(body))
            layout.problems.push_back({lineNumber, Kind::NotUtf8, std::string(body)});
        if (trimmed(body).empty() || body.front() == '#') {
            close();
            continue;
        }
        if (isBlank(body.front())) {
            if (!open) {
                layout.problems.push_back({lineNumber, Kind::NoKey, std::string(body)});
                // Keys added to the record go after these lines, not between.
                if (fileOpen)
                    layout.records.back().fileLast = n;
                continue;
            }
            const std::string_view content = trimmed(body);
            parts.push_back(content == "." ? std::string_view() : content);
            open->last = n;
            continue;
        }
        close();
        const std::size_t colon = body.find(':');
        const std::string key =
            colon == std::string_view::npos ? std::string() : lowered(trimmed(body.substr(0, colon)));
        if (key.empty() || std::any_of(key.begin(), key.end(), isBlank)) {
            layout.problems.push_back({lineNumber, Kind::NoColon, std::string(body)});
            continue;
        }
        const std::string_view value = trimmed(body.substr(colon + 1));
        if (key == "file") {
            if (value.empty()) {
                layout.problems.push_back({lineNumber, Kind::EmptyFileName, std::string(body)});
                continue;
            }
            layout.records.push_back({ascii::toUpper(value), n, n, {}});
            fileOpen = true;
            continue;
        }
        if (layout.records.empty()) {
            layout.problems.push_back({lineNumber, Kind::NoRecord, std::string(body)});
            continue;
        }
        layout.records.back().entries.push_back({key, n, n, {}});
        open = &layout.records.back().entries.back();
        parts.push_back(value);
    }
    close();
    return layout;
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
    Layout layout = scan(text);
    GameInfoFile file;
    file.problems_ = std::move(layout.problems);
    for (Layout::Record& record : layout.records) {
        GameInfo& info = file.games_[record.upperName];
        for (Layout::Entry& entry : record.entries) {
            const Field* field = fieldOf(entry.key);
            if (!field)
                continue;  // kept in the file, unread
            if (field->key == "year" && !entry.value.empty() && !GameInfo::validYear(entry.value))
                file.problems_.push_back({entry.first + 1, Kind::BadYear, entry.value});
            if (field->key == "players" && !entry.value.empty() && !GameInfo::validPlayers(entry.value))
                file.problems_.push_back({entry.first + 1, Kind::BadPlayers, entry.value});
            info.*field->member = std::move(entry.value);
        }
    }
    std::stable_sort(file.problems_.begin(), file.problems_.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return file;
}

const GameInfo* GameInfoFile::find(std::string_view fileName) const
{
    const auto found = games_.find(ascii::toUpper(fileName));
    return found == games_.end() ? nullptr : &found->second;
}

std::string GameInfoFile::withRecord(std::string_view text, std::string_view fileName, const GameInfo& info)
{
    const Layout layout = scan(text);
    std::string_view eol = "\n";
    for (const Layout::Line& line : layout.lines) {
        if (line.ended) {
            if (line.end >= 2 && text[line.end - 2] == '\r')
                eol = "\r\n";
            break;
        }
    }
    const std::string upperName = ascii::toUpper(fileName);
    std::vector<const Layout::Record*> records;
    GameInfo old;
    for (const Layout::Record& record : layout.records) {
        if (record.upperName != upperName)
            continue;
        records.push_back(&record);
        for (const Layout::Entry& entry : record.entries)
            if (const Field* field = fieldOf(entry.key))
                old.*field->member = entry.value;
    }

    if (records.empty()) {
        std::string added;
        for (const Field& field : kFields) {
            const std::string value = normalised(info.*field.member);
            if (!value.empty())
                added += formatted(field.key, value, eol);
        }
        if (added.empty())
            return std::string(text);
        std::string out(text);
        if (!layout.lines.empty()) {
            if (!layout.lines.back().ended)
                out += eol;
            if (!trimmed(layout.lines.back().body).empty())
                out += eol;
        }
        out += "file: ";
        out += fileName;
        out += eol;
        out += added;
        return out;
    }

    // Per line: dropped, or replaced by a key's new lines; and what goes after it.
    std::vector<bool> dropped(layout.lines.size(), false);
    std::map<std::size_t, std::string> replaced;
    std::map<std::size_t, std::string> after;
    for (const Field& field : kFields) {
        const std::string value = normalised(info.*field.member);
        if (value == old.*field.member)
            continue;
        const Layout::Entry* lastEntry = nullptr;
        for (const Layout::Record* record : records) {
            for (const Layout::Entry& entry : record->entries) {
                if (entry.key != field.key)
                    continue;
                for (std::size_t n = entry.first; n <= entry.last; ++n)
                    dropped[n] = true;
                lastEntry = &entry;
            }
        }
        if (value.empty())
            continue;
        if (lastEntry) {
            dropped[lastEntry->first] = false;
            replaced[lastEntry->first] = formatted(field.key, value, eol);
        } else {
            after[records.front()->lastLine()] += formatted(field.key, value, eol);
        }
    }

    std::string out;
    out.reserve(text.size() + 256);
    for (std::size_t n = 0; n < layout.lines.size(); ++n) {
        const Layout::Line& line = layout.lines[n];
        if (const auto replacement = replaced.find(n); replacement != replaced.end()) {
            out += replacement->second;
        } else if (!dropped[n]) {
            out += text.substr(line.start, line.end - line.start);
            if (!line.ended && after.contains(n))
                out += eol;
        }
        if (const auto added = after.find(n); added != after.end())
            out += added->second;
    }
    return out;
}

}  // namespace vdz
